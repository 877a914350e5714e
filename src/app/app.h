// The application: options from the command line, one world at a time on
// a data directory, the game's component types registered, the first scene
// loaded. Front ends (headless, desktop) own an App and drive its world;
// the scenario runner restarts it on the same data directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace kudak {

struct AppOptions {
  bool headless = false;
  bool version = false;    // print the version and stop
  bool developmentKeys = false;  // --dev: the testing shortcuts on the keyboard count
  bool help = false;       // print the options (Usage) and stop
  std::string dataDir;     // default: $XDG_DATA_HOME/kudak or ~/.local/share/kudak
  std::string configFile;  // web service settings; default: the built-in one
  std::string assetRoot;   // default: DefaultAssetRoot
  std::string script;      // scenario file, or "-" for standard input
  std::string screenshot;  // saved after the run (desktop front end)
  std::string firstScene = "Intro";
  uint64_t seed = 0;
  bool seedSet = false;
  int width = 1280, height = 720;
};

// Parses the command line; returns false with `error` set on a bad option.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
// What --help prints: every option, one a line (the README's "Command line"
// shows the same text).
const char* Usage();
// A line for standard error before the run starts, or empty: the headless
// game with no script has nothing driving it and would sit silent.
std::string StartHint(const AppOptions& options);
std::string DefaultDataDir();
// The content for an executable in `exeDir`: the installed content
// (<prefix>/share/kudak/assets beside <prefix>/bin or <prefix>/games), else
// the generated assets of the build it sits in (<build>/src/app), else
// /usr/share/kudak/assets.
std::string AssetRootFor(const std::string& exeDir);
std::string DefaultAssetRoot(const char* argv0);

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Makes a new world (ending the previous one) and loads the first scene.
  bool Boot();
  // Ends the run as quitting would: the world and everything in it go.
  void Shutdown();

  World& world() { return *world_; }
  bool running() const { return world_ != nullptr; }
  const AppOptions& options() const { return options_; }
  // The picture files the first scene names, as paths in the asset folder
  // (none when it cannot be read: the load itself says why), for a front
  // end to decode while it starts.
  std::vector<std::string> FirstScenePictures() const;

  // Called on every new world before its first scene loads; front ends set
  // the screen size and plug in devices here.
  std::function<void(World&)> onWorldCreated;

 private:
  AppOptions options_;
  std::unique_ptr<World> world_;
};

void RegisterGameComponents(World& world);

}  // namespace kudak
