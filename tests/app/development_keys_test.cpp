// The development keys count only in a game started with --dev. Each key
// is pressed where it acts, in the shipped scenes and packs, three times
// from the same seed on fresh data: with the option and no key, with the
// key and no option, and with both. A moment later the game's whole state
// (objects, fields, sounds) is the same in the first two runs: without the
// option the key changed nothing; and it differs in the third, so the key
// was pressed where it does act.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "app/state_hash.h"
#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/pack/pack.h"
#include "platform/scene/asset_library.h"
#include "platform/scene/scene_manager.h"
#include "support/case_name.h"
#include "support/game_test.h"

namespace kudak {
namespace {

struct KeyCase {
  const char* name;
  const char* key;
  const char* pack;  // the pack that holds the scene, or "" for a built-in one
  std::vector<std::string> way;  // runner lines up to where the key acts
};

// A scene of its own for the test loader, which no shipped scene holds.
constexpr const char* kLoaderScene = R"({"objects": [
  {"name": "Loader", "components": [{"type": "SceneLoader", "scene": "Main_Menu"}]}]})";

class DevelopmentKeys : public ::testing::TestWithParam<KeyCase> {
 protected:
  static void SetUpTestSuite() { Log::SetConsoleLevel(LogLevel::Error); }

  // The state text one second after the key (or after as many frames
  // without it); empty when the way was not found.
  std::string Play(bool option, bool press) {
    const KeyCase& c = GetParam();
    test::TempDir data;
    // Addresses that are no web addresses: every request fails at once,
    // in the frame that makes it, so the runs are alike frame for frame.
    Files::WriteAtomic(data.path() + "/services.json",
                       std::string_view(R"({"updateService": "none", "timeService": "none", "clipTimeUrl": "none",
                           "scoreService": "none", "packServer": "none", "probeUrl": "none"})"));
    AppOptions o;
    o.headless = true;
    o.dataDir = data.path();
    o.assetRoot = KUDAK_ASSETS_BUILT;
    o.seed = 7;
    o.seedSet = true;
    o.developmentKeys = option;
    App app(o);
    auto scenes = std::make_shared<test::MemoryScenes>();
    scenes->scenes["Loader"] = kLoaderScene;
    app.onWorldCreated = [scenes](World& w) {
      scenes->assets = w.System<AssetLibrary>().builtin();
      w.System<SceneManager>().AddSource(scenes);
    };
    if (!app.Boot()) {
      ADD_FAILURE() << "the app did not start";
      return "";
    }
    if (*c.pack && !app.world().System<Packs>().OpenFile(std::string(KUDAK_PACKS_BUILT) + "/" + c.pack + ".pack")) {
      ADD_FAILURE() << "pack " << c.pack << " did not open";
      return "";
    }
    std::ostringstream out;
    ScenarioRunner runner(app, out);
    std::vector<std::string> lines = c.way;
    // A key press takes two frames (down, up); the same two frames without it.
    lines.push_back(press ? std::string("key ") + c.key : "wait 0.0334");
    lines.push_back("wait 1");
    for (const std::string& line : lines) {
      if (auto r = runner.RunLine(line); !r.ok) {
        ADD_FAILURE() << line << ": " << r.output;
        return "";
      }
    }
    return StateText(app.world());
  }
};

TEST(DevelopmentOption, IsOffUnlessGivenAndTheHelpNamesIt) {
  const char* plain[] = {"kudak", "--headless"};
  const char* dev[] = {"kudak", "--dev", "--headless"};
  const char* help[] = {"kudak", "--help"};
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions(2, const_cast<char**>(plain), o, error)) << error;
  EXPECT_FALSE(o.developmentKeys);
  ASSERT_TRUE(ParseOptions(3, const_cast<char**>(dev), o, error)) << error;
  EXPECT_TRUE(o.developmentKeys);
  ASSERT_TRUE(ParseOptions(2, const_cast<char**>(help), o, error)) << error;
  EXPECT_TRUE(o.help);
  EXPECT_NE(std::string(Usage()).find("--dev"), std::string::npos) << Usage();
}

// The first line of `b` that differs from `a`'s, to say what the key changed.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  while (true) {
    const bool more = static_cast<bool>(std::getline(x, l)), moreToo = static_cast<bool>(std::getline(y, m));
    if (!more && !moreToo) return "";
    if (l != m || more != moreToo) return "was: " + l + "\nnow: " + m;
  }
}

TEST_P(DevelopmentKeys, DoNothingWithoutTheOption) {
  const std::string untouched = Play(true, false);
  ASSERT_FALSE(untouched.empty());
  const std::string without = Play(false, true);
  EXPECT_EQ(StateHash(without), StateHash(untouched))
      << "without the option, key " << GetParam().key << " changed the game:\n" << FirstDifference(untouched, without);
  EXPECT_NE(StateHash(Play(true, true)), StateHash(untouched))
      << "key " << GetParam().key << " did nothing here even with the option";
}

const std::vector<std::string> kBallons = {"load Ballons", "until field @Ballons_GamePlay.canDrag true 10"};
const std::vector<std::string> kBubbles = {"load Bubbles", "until field @Bubbles_GamePlay.canDrag true 12"};
const std::vector<std::string> kCards = {"load Cards", "until field @Cards_GamePlay.canDrag true 10"};
const std::vector<std::string> kShapes = {"load 2_Shapes", "until field @Tarkib_GamePlay.myPosDic[0].isPositionEmpty false 4",
                                          "wait 0.5"};

INSTANTIATE_TEST_SUITE_P(
    Keys, DevelopmentKeys,
    ::testing::Values(
        KeyCase{"loading_overlay", "l", "", {"wait 0.5"}},
        KeyCase{"fading_screen", "f", "", {"wait 0.5"}},
        KeyCase{"scene_loader", "space", "", {"load Loader"}},
        KeyCase{"animals_tutorial", "t", "", {"load 1_Animals", "until shown @AnimalsPuzzle_GamePlay.menuRoot 6",
                                              "wait 0.6"}},
        KeyCase{"shapes_composite", "v", "2_Shapes", kShapes},
        KeyCase{"shapes_win", "w", "2_Shapes", kShapes},
        KeyCase{"alphabet_letter", "v", "7_Alphabet",
                {"load 7_Alphabet", "until shown @/MenuCanvas/MenuRoot 2", "wait 3", "tap @ListView.ItemList[3].cell",
                 "until field @AlphabetTarkib_GamePlay.myPosDic[0].isPositionEmpty false 6", "wait 0.5"}},
        KeyCase{"balloons_turn", "v", "Ballons", kBallons},
        KeyCase{"bubbles_turn", "v", "Bubbles", kBubbles},
        KeyCase{"cards_turn", "v", "Cards", kCards}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

}  // namespace
}  // namespace kudak
