/*
 * Turns the command line into options, finds the data and content folders, and owns the one world
 * the game runs in. ParseOptions fills an AppOptions, and the App constructor completes an empty
 * data directory but not an empty asset root, which the caller has to set first, as main does with
 * DefaultAssetRoot. Boot then copies the options into a WorldConfig, makes the world, registers
 * the component types, calls the front end's hook and loads the first scene, in that order.
 * Shutdown drops only the world, so Boot can run again with the same options on the same data
 * directory.
 */
#include "app/app.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/core/free_memory.h"
#include "platform/builtin_components.h"
#include "platform/core/application.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace kudak {

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument and moves the loop's own i past it, so that a value is not read
    // again as an option. Whatever comes next counts as the value: "--script --dev" names a script
    // called --dev.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--version") o.version = true;
    else if (a == "--dev") o.developmentKeys = true;
    else if (a == "--data-dir") { if (!value(o.dataDir)) return false; }
    else if (a == "--config") { if (!value(o.configFile)) return false; }
    else if (a == "--assets") { if (!value(o.assetRoot)) return false; }
    else if (a == "--script") { if (!value(o.script)) return false; }
    else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
    else if (a == "--scene") { if (!value(o.firstScene)) return false; }
    else if (a == "--seed") {
      std::string s;
      if (!value(s)) return false;
      char* end = nullptr;
      o.seed = std::strtoull(s.c_str(), &end, 10);
      // strtoull stops at the first character it cannot use, so "42" leaves end on the terminator
      // and "42x" leaves it on the x. Empty text leaves it on the terminator too and needs its own
      // test.
      if (s.empty() || *end != '\0') {
        error = "--seed needs a whole number";
        return false;
      }
      // Kept apart from the number, so that "--seed 0" is a chosen seed and not the same as none.
      o.seedSet = true;
    } else if (a == "--size") {
      std::string s;
      if (!value(s)) return false;
      // Both numbers have to be read: "800x600" gives 2, while "800" gives 1 and is refused, as is
      // "63x600" for being under 64.
      if (std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
        error = "--size needs WIDTHxHEIGHT";
        return false;
      }
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}

const char* Usage() {
  return "usage: kudak [OPTION]...\n"
         "Plays the game in a window; --headless plays it without one.\n"
         "\n"
         "  --headless         no window and no sound; driven by --script\n"
         "  --script FILE|-    play the scenario FILE, or commands from standard\n"
         "                     input (-), on simulated time, and exit with its result\n"
         "  --data-dir DIR     the child's data (default: $XDG_DATA_HOME/kudak,\n"
         "                     else ~/.local/share/kudak)\n"
         "  --config FILE      web-service settings, read over the installed\n"
         "                     services.json and the data folder's own\n"
         "  --assets DIR       the game's content (default: beside the program)\n"
         "  --scene NAME       the first scene (default: Intro)\n"
         "  --seed N           the random seed, for a repeatable run\n"
         "  --size WxH         the window's size (default: 1280x720)\n"
         "  --screenshot FILE  a PNG of the window at the end of the run\n"
         "  --dev              the development keys count (L, F, T, V, W, Space)\n"
         "  --version          print the version and stop\n"
         "  --help             print this and stop\n";
}

std::string StartHint(const AppOptions& o) {
  if (!o.headless || !o.script.empty()) return {};
  return "kudak: headless with no script: the game runs, but nothing plays it. Give --script FILE, or\n"
         "kudak: --script - and type commands (\"tap @/Canvas/PlayButton\", \"print @/Canvas.name\").\n";
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable the data goes to a
  // folder in the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return Files::Join(x, "kudak");
  if (const char* h = std::getenv("HOME"); h && *h) return Files::Join(h, ".local/share/kudak");
  return "kudak-data";
}

std::string DefaultAssetRoot(const char* argv0) {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so n has to bound the string; on failure n is -1 and
  // argv0 stands in.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
  // /opt/k/bin/kudak gives /opt/k/bin; a bare name without a slash gives an empty folder.
  return AssetRootFor(exe.substr(0, exe.rfind('/') == std::string::npos ? 0 : exe.rfind('/')));
}

std::string AssetRootFor(const std::string& exeDir) {
  // Installed first, so an unpacked package under any prefix finds its own
  // content; then the build tree, which keeps the executable at
  // <build>/src/app/kudak and the generated content at <build>/assets.
  for (const char* relative : {"../share/kudak/assets", "../../assets"}) {
    std::string root = Files::Join(exeDir, relative);
    // A candidate counts only with a scenes folder inside it, so a folder that merely has the
    // right name is passed over.
    if (Files::IsDirectory(Files::Join(root, "scenes"))) return root;
  }
  return "/usr/share/kudak/assets";
}

App::App(AppOptions options) : options_(std::move(options)) {
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  MapLargeBlocksApart();
}

App::~App() { Shutdown(); }

bool App::Boot() {
  // The old world has to go before the new one is made: assigning to world_ alone would build the
  // second while the first still had the data directory.
  Shutdown();
  // The child's own folder: its packs' and files' names are nobody else's
  // to list either. One made with a wider mode before is narrowed too.
  if (!Files::MakeDirectories(options_.dataDir)) {
    Log::Error("cannot create the data directory " + options_.dataDir + "; nothing will be kept");
  } else if (!Files::MakeUserOnly(options_.dataDir)) {
    Log::Warning("cannot make the data directory " + options_.dataDir + " private to this user");
  }
  WorldConfig cfg;
  cfg.assetRoot = options_.assetRoot;
  cfg.dataDir = options_.dataDir;
  cfg.configFile = options_.configFile;
  cfg.headless = options_.headless;
  cfg.developmentKeys = options_.developmentKeys;
  // The process id stays the same for the whole process, so a second Boot without --seed starts
  // from the same seed as the first.
  cfg.seed = options_.seedSet ? options_.seed : static_cast<uint64_t>(::getpid()) * 2654435761u;
  world_ = std::make_unique<World>(cfg);
  RegisterBuiltinComponents(*world_);
  RegisterGameComponents(*world_);
  if (onWorldCreated) onWorldCreated(*world_);
  if (!world_->System<SceneManager>().LoadSceneNow(options_.firstScene)) {
    // The world is kept on this path, so running() still says true after Boot has returned false.
    Log::Error("the first scene '" + options_.firstScene + "' could not be loaded from " + options_.assetRoot);
    return false;
  }
  return true;
}

void App::Shutdown() { world_.reset(); }

// Reads the scene file itself and needs no world, which lets RunDesktop call it before Boot.
// Pictures whose path SafeJoin does not accept are left out.
std::vector<std::string> App::FirstScenePictures() const {
  const std::string file = Files::Join(options_.assetRoot, "scenes/" + options_.firstScene + ".scene");
  auto text = Files::ReadText(file);
  if (!text) return {};
  auto doc = ParseScene(*text, file, nullptr);
  if (!doc) return {};
  std::vector<std::string> paths;
  for (const std::string& p : SceneAssetPaths(*doc, {".png"}))
    if (auto full = Files::SafeJoin(options_.assetRoot, p)) paths.push_back(*full);
  return paths;
}

}  // namespace kudak
