/*
 * Runs a game without a window inside a test, with temporary data and asset directories and scenes
 * served from memory. Construction prepares an app and a hook that adds the scene source to each
 * new world; Boot rebuilds the app with the chosen first scene, carries the hook over and attaches
 * the runner for scenario lines. Boot must therefore come before Run or Print.
 */
#include "support/game_test.h"

#include <cstdlib>
#include <filesystem>

#include "app/state_hash.h"
#include "platform/io/http.h"
#include "platform/core/log.h"

namespace kudak::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kudak-test-XXXXXX").string();
  // The call replaces the X characters in place, so it needs a writable string.
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
  // With an error code the removal reports failure without throwing, as a destructor must.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

GameTest::GameTest() : scenes_(std::make_shared<MemoryScenes>()) {
  Log::SetConsoleLevel(LogLevel::Error);
  AppOptions o;
  o.headless = true;
  o.dataDir = data_.path();
  o.assetRoot = assets_.path();
  o.seed = 1;
  o.seedSet = true;
  app_ = std::make_unique<App>(o);
  app_->onWorldCreated = [this](World& w) {
    scenes_->assets = w.System<AssetLibrary>().builtin();
    w.System<SceneManager>().AddSource(scenes_);
  };
}

GameTest::~GameTest() {
  // The runner refers to the app, so it goes first.
  runner_.reset();
  app_.reset();
}

void GameTest::Boot(const std::string& first) {
  AppOptions o = app_->options();
  o.firstScene = first;
  o.developmentKeys = developmentKeys_;
  auto hook = app_->onWorldCreated;
  app_ = std::make_unique<App>(o);
  app_->onWorldCreated = hook;
  ASSERT_TRUE(app_->Boot());
  runner_ = std::make_unique<ScenarioRunner>(*app_, out_);
}

void GameTest::Run(const std::string& line) {
  ASSERT_TRUE(runner_) << "Boot first";
  auto r = runner_->RunLine(line);
  ASSERT_TRUE(r.ok) << line << ": " << r.output;
}

std::string GameTest::Print(const std::string& fieldPath) {
  auto r = runner_->RunLine("print " + fieldPath);
  EXPECT_TRUE(r.ok) << fieldPath << ": " << r.output;
  return r.output;
}

bool GameTest::StepUntil(const std::function<bool()>& done, double maxSeconds) {
  const double start = world().time();
  while (!done()) {
    if (world().time() - start >= maxSeconds) return false;
    // Requests finish in real time, not in stepped frames, so the loop waits briefly for them.
    if (Http* http = world().FindSystem<Http>(); http && http->runningCount() > 0) http->Wait(16);
    world().Step();
  }
  return true;
}

std::string GameTest::StateWithoutClock() {
  std::string text = StateText(world());
  // Drops the first line. Without a newline, npos + 1 wraps to 0 and the whole text is kept.
  return text.substr(text.find('\n') + 1);
}

}  // namespace kudak::test
