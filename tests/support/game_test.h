// Test support for game components: a world with every game component
// registered, scenes built from JSON text held in memory, and the scenario
// runner's commands (tap, drag, key, wait, expect) run in-process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/scene/asset_library.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"

namespace kudak::test {

// Scenes held in memory, found by name.
class MemoryScenes : public SceneSource {
 public:
  std::map<std::string, std::string> scenes;
  std::shared_ptr<const AssetSource> assets;  // what their asset paths refer to
  std::optional<FoundScene> Find(std::string_view name) const override {
    auto it = scenes.find(std::string(name));
    if (it == scenes.end()) return std::nullopt;
    return FoundScene{it->first, it->first + ".scene", it->second, assets};
  }
};

// A temporary directory removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// An app on a temporary data directory whose scenes come from memory.
class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;

  void AddScene(const std::string& name, const std::string& json) { scenes_->scenes[name] = json; }
  // Boots the app into `first` (a scene added with AddScene). The
  // development keys are on, as in the scenario runs, unless a test has
  // turned them off before.
  void Boot(const std::string& first);
  void SetDevelopmentKeys(bool on) { developmentKeys_ = on; }
  World& world() { return app_->world(); }
  App& app() { return *app_; }
  // Runs one scenario line; fails the test with the runner's message.
  void Run(const std::string& line);
  std::string Print(const std::string& fieldPath);
  // Steps frame by frame, as the runner's `until` does (a frame waits for
  // the network while a request is out), until `done` holds; false when it
  // still does not after `maxSeconds` of simulated time.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30);
  // Every object, field and sound of the game, without the clock: what a
  // stopped game keeps as it is.
  std::string StateWithoutClock();
  const std::string& dataDir() const { return data_.path(); }
  // The built-in asset folder of the app under test (starts empty).
  const std::string& assetDir() const { return assets_.path(); }

  LogCapture log;

 private:
  TempDir data_;
  TempDir assets_;
  std::shared_ptr<MemoryScenes> scenes_;
  std::unique_ptr<App> app_;
  std::ostringstream out_;
  std::unique_ptr<ScenarioRunner> runner_;
  bool developmentKeys_ = true;
};

}  // namespace kudak::test
