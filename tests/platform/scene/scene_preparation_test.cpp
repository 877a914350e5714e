// A front end that prepares coming scenes: each load is announced with the
// pictures its file names, and the switch waits while the front end is
// busy, never longer than kMaxPrepareFrames. Without one nothing waits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/builtin_components.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/asset_library.h"
#include "support/memory_scenes.h"
#include "platform/scene/scene_manager.h"

namespace kudak {
namespace {

struct Pictured : Component {
  KUDAK_COMPONENT(Pictured)
  std::string sprite;
  void Fields(FieldVisitor& v) override { v("sprite", sprite); }
};

struct Way {
  const char* name;
  bool background;
};

class Preparation : public ::testing::TestWithParam<Way> {
 protected:
  void SetUp() override {
    world.Registry().Register<Pictured>();
    auto src = std::make_shared<test::MemoryScenes>();
    src->scenes["A"] = R"({"objects": [{"name": "InA"}]})";
    src->scenes["B"] = R"({"objects": [
      {"name": "Back", "components": [{"type": "Pictured", "sprite": "pictures/b.png"}]},
      {"name": "Front", "components": [{"type": "Pictured", "sprite": "pictures/c.jpg"}],
       "children": [{"name": "Again", "components": [{"type": "Pictured", "sprite": "pictures/b.png"}]}]}]})";
    world.System<SceneManager>().AddSource(src);
    ASSERT_TRUE(world.System<SceneManager>().LoadSceneNow("A"));
    announced = world.System<SceneManager>().scenePreparing.Add([this](const ScenePreparing& s) { told.push_back(s); });
  }
  void Load() {
    if (GetParam().background) op = world.System<SceneManager>().LoadSceneAsync("B");
    else world.System<SceneManager>().LoadScene("B");
  }
  bool SwitchedAfter(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
    return world.FindPath("/Back") != nullptr;
  }

  World world;
  std::vector<ScenePreparing> told;
  Subscription announced;
  LoadOperation op;
};

TEST_P(Preparation, WithoutAFrontEndTheSceneSwitchesAsBeforeAndIsStillAnnounced) {
  Load();
  EXPECT_TRUE(SwitchedAfter(GetParam().background ? 2 : 1));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].name, "B");
  EXPECT_EQ(told[0].pictures, (std::vector<std::string>{"pictures/b.png", "pictures/c.jpg"}));
}

TEST_P(Preparation, TheSwitchWaitsForTheFrontEndThenComesTheFrameAfter) {
  int busyFrames = 5;
  world.System<SceneManager>().preparationPending = [&] { return busyFrames-- > 0; };
  Load();
  EXPECT_FALSE(SwitchedAfter(5));
  EXPECT_TRUE(world.FindPath("/InA")) << "the old scene runs on meanwhile";
  EXPECT_TRUE(SwitchedAfter(3));
  EXPECT_EQ(told.size(), 1u) << "announced once";
}

TEST_P(Preparation, AFrontEndThatNeverFinishesHoldsTheSwitchOnlySoLong) {
  world.System<SceneManager>().preparationPending = [] { return true; };
  Load();
  EXPECT_FALSE(SwitchedAfter(SceneManager::kMaxPrepareFrames - 1));
  EXPECT_TRUE(SwitchedAfter(3));
  if (op) {
    EXPECT_TRUE(op.isDone());
  }
}

// A PNG's signature and header are all a sprite asset reads.
void WritePngHeader(const std::string& path) {
  const uint8_t png[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                           0,    0,   0,   8,   0,    0,    0,    8,    8, 6, 0, 0,  0,   0,   0,   0, 0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
}

// While it waits, the scene's pictures, clips and rigs go into the asset cache,
// so the switch itself reads none of them (from a pack, each read inflates
// and checks a file).
TEST(PreparationLoadsAhead, TheScenesPicturesClipsAndRigsAreCachedBeforeTheSwitch) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("kudak-ahead-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir + "/pictures");
  WritePngHeader(dir + "/pictures/b.png");
  std::filesystem::create_directories(dir + "/rigs");
  std::ofstream(dir + "/rigs/b.rig") << R"({"default": "idle", "animations": {"idle": {"duration": 1.0, "motion": "sway"}},
    "parts": [{"name": "body", "offset": [0, 0], "size": [1, 1]}]})";
  World world;
  RegisterBuiltinComponents(world);  // the rig kind's picture namer
  world.Registry().Register<Pictured>();
  auto assets = std::make_shared<DirectorySource>(dir);
  auto src = std::make_shared<test::MemoryScenes>();
  src->scenes["B"] = R"({"objects": [{"name": "Back", "components": [
    {"type": "Pictured", "sprite": "pictures/b.png"}, {"type": "Pictured", "sprite": "voices/b.wav"},
    {"type": "Pictured", "sprite": "rigs/b.rig"}]}]})";
  src->assets = assets;
  world.System<SceneManager>().AddSource(src);
  world.System<SceneManager>().preparationPending = [] { return false; };
  world.System<SceneManager>().LoadScene("B");
  world.Step();
  auto& cache = world.System<AssetLibrary>().cache();
  EXPECT_FALSE(cache.Find(assets.get(), "sprite", "pictures/b.png")) << "not before the switch is asked";
  world.Step();
  EXPECT_TRUE(cache.Find(assets.get(), "sprite", "pictures/b.png"));
  EXPECT_TRUE(cache.Find(assets.get(), "rig", "rigs/b.rig")) << "a pack scene's rigs cost as much as its pictures";
  EXPECT_TRUE(world.FindPath("/Back"));
  std::filesystem::remove_all(dir);
}

// A rig names pictures the scene file does not: they are read ahead after
// the rig, and the front end hears of them in a second announcement (the
// scene's own pictures first, each once), before the switch, which waits
// a frame so that the front end is told before it is asked whether it is
// done.
TEST(PreparationLoadsAhead, ARigsPicturesAreReadAheadAndAnnouncedBeforeTheSwitch) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("kudak-rigpics-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir + "/pictures");
  std::filesystem::create_directories(dir + "/rigs");
  for (const char* name : {"b", "fox", "tail"}) WritePngHeader(dir + "/pictures/" + name + ".png");
  std::ofstream(dir + "/rigs/fox.rig") << R"({"picture": "pictures/fox.png",
    "animations": {"idle": {"duration": 1.0, "motion": "sway"}},
    "parts": [{"name": "tail", "sprite": "pictures/tail.png"}, {"name": "again", "sprite": "pictures/b.png"},
              {"name": "gone", "sprite": "pictures/gone.png"}, {"name": "bare"}]})";
  World world;
  LogCapture log;
  RegisterBuiltinComponents(world);  // the rig kind's picture namer
  world.Registry().Register<Pictured>();
  auto assets = std::make_shared<DirectorySource>(dir);
  auto src = std::make_shared<test::MemoryScenes>();
  src->scenes["B"] = R"({"objects": [{"name": "Back", "components": [
    {"type": "Pictured", "sprite": "pictures/b.png"}, {"type": "Pictured", "sprite": "rigs/fox.rig"}]}]})";
  src->assets = assets;
  world.System<SceneManager>().AddSource(src);
  std::vector<ScenePreparing> told;
  Subscription announced = world.System<SceneManager>().scenePreparing.Add([&](const ScenePreparing& s) { told.push_back(s); });
  world.System<SceneManager>().preparationPending = [] { return false; };
  world.System<SceneManager>().LoadScene("B");
  world.Step();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].pictures, (std::vector<std::string>{"pictures/b.png"}));
  world.Step();
  auto& cache = world.System<AssetLibrary>().cache();
  EXPECT_TRUE(cache.Find(assets.get(), "sprite", "pictures/fox.png"));
  EXPECT_TRUE(cache.Find(assets.get(), "sprite", "pictures/tail.png"));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].name, "B");
  EXPECT_EQ(told[1].pictures, (std::vector<std::string>{"pictures/b.png", "pictures/fox.png", "pictures/tail.png"}));
  EXPECT_FALSE(world.FindPath("/Back")) << "switched before the front end heard of the rig's pictures";
  world.Step();
  EXPECT_TRUE(world.FindPath("/Back"));
  EXPECT_EQ(told.size(), 2u);
  EXPECT_FALSE(log.Contains("gone.png")) << "only a real load may call a picture missing";
  std::filesystem::remove_all(dir);
}

// A scene's strings may name pictures that are no asset (a file the game
// saves in its data directory): reading ahead leaves them out and says
// nothing, since only a real load may call a picture missing.
TEST(PreparationLoadsAhead, NamesThatAreNoAssetAreNeitherAnnouncedNorReportedMissing) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("kudak-noasset-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  World world;
  LogCapture log;
  world.Registry().Register<Pictured>();
  auto src = std::make_shared<test::MemoryScenes>();
  src->scenes["B"] = R"({"objects": [{"name": "Back", "components": [{"type": "Pictured", "sprite": "gift.png"}]}]})";
  src->assets = std::make_shared<DirectorySource>(dir);
  world.System<SceneManager>().AddSource(src);
  std::vector<ScenePreparing> told;
  Subscription announced = world.System<SceneManager>().scenePreparing.Add([&](const ScenePreparing& s) { told.push_back(s); });
  world.System<SceneManager>().preparationPending = [] { return false; };
  world.System<SceneManager>().LoadScene("B");
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_TRUE(world.FindPath("/Back"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].pictures.empty());
  EXPECT_FALSE(log.Contains("gift.png"));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Loads, Preparation, ::testing::Values(Way{"ByName", false}, Way{"InTheBackground", true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kudak
