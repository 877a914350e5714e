/*
 * Checks the covering overlay and the intro scene by stepping a test world and reading its clock.
 * The fixture boots into Intro, whose services include LoadingScreen; these outlive the scene, so
 * a test can change scenes under the overlay and still ask whether it is up. A cover runs its
 * action one second after it is shown and lifts two seconds later, or more with a delay. Other
 * tests open scenes that are missing or broken and check where the player ends up. The last one
 * reads the shipped Intro scene as JSON and needs no world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/anim/skeletal_animation.h"
#include "shell/loading_screen.h"
#include "support/game_test.h"
#include "support/services_scene.h"

namespace kudak {
namespace {

// The start-up scene: the services, with the overlay's mascot, and the intro.
std::string Startup() {
  test::ServicesScene services;
  services.loadingMascot = true;
  return services.Scene(R"(
  {"name": "Intro", "components": [{"type": "IntroScene", "mascot": "/Canvas/Mascot", "playButton": "/Canvas/Play"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Mascot", "components": [{"type": "SkeletalAnimation"}, {"type": "Character"}]},
    {"name": "Play", "position": [0, -300], "components": [{"type": "RectTransform", "size": [300, 300]},
                                                         {"type": "Image"}, {"type": "Button"}]}]})");
}

// A game scene whose controller lacks a reference it cannot do without.
const char* kBroken = R"({"objects": [
  {"name": "Game", "components": [{"type": "IntroScene", "mascot": "/Game/Mascot"}],
   "children": [{"name": "Mascot", "components": [{"type": "SkeletalAnimation"}]}]}]})";

// Broken fails to open because its IntroScene has no playButton. Main_Menu, Game and Broken have
// differently named roots, so a test can tell by path which scene is really in the world.
class Covers : public test::GameTest {
 protected:
  void SetUp() override {
    // Boot opens Intro by name, so the scenes are added before it. A test may add a name again
    // later to change what the next load finds.
    AddScene("Intro", Startup());
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    AddScene("Game", R"({"objects": [{"name": "GameRoot"}]})");
    AddScene("Broken", kBroken);
    Boot("Intro");
  }
  bool Up() { return world().FindPath("/LoadingScreen/Overlay")->activeSelf(); }
};

// The delay lengthens the time after the switch and not the time before it. With delay 0 the scene
// changes at 1.0 s and the overlay goes at 3.0 s; with delay 1 the change is still at 1.0 s and
// the overlay goes at 4.0 s.
TEST_F(Covers, OverlayCoversASceneChangeForThreeSecondsPlusTheDelay) {
  struct Case {
    float delay;
    double goneAt;
  } cases[] = {{0, 3.0}, {1, 4.0}};
  for (auto c : cases) {
    // -1 stands for not seen yet, so each time is taken at the first frame that shows the change.
    double start = world().time(), switchedAt = -1, goneAt = -1;
    LoadingScreen::instance->ShowLoadingScreen([this] { world().System<SceneManager>().LoadScene("Game"); }, c.delay);
    EXPECT_TRUE(Up());
    EXPECT_EQ(LoadingScreen::instance->nimboraAnimation->CurrentAnimationName(0), "animation");
    // Runs half a second past the expected end, so an overlay that lifts slightly late is reported
    // with its time and not as -1.
    while (world().time() - start < c.goneAt + 0.5) {
      world().Step();
      if (switchedAt < 0 && world().System<SceneManager>().activeSceneName() == "Game") switchedAt = world().time() - start;
      if (goneAt < 0 && !Up()) goneAt = world().time() - start;
    }
    EXPECT_NEAR(switchedAt, 1.0, 0.02) << c.delay;
    EXPECT_NEAR(goneAt, c.goneAt, 0.02) << c.delay;
    // The next case watches for Game to become active, so the world must leave it first; otherwise
    // the switch would be seen in the first frame. The step lets the load take effect.
    world().System<SceneManager>().LoadScene("Main_Menu");
    world().Step();
  }
}

// The second cover starts at 0.5 s, so its action runs at 1.5 s. The overlay is shared: it goes at
// 3.0 s, when the first cover ends, and not at 3.5 s, when the second would. The loop runs to 4 s
// to pass both.
TEST_F(Covers, OverlappingCoversRunTheirOwnActionsAndTheFirstEndUncovers) {
  std::vector<double> actions;
  double start = world().time();
  LoadingScreen::instance->ShowLoadingScreen([&] { actions.push_back(world().time() - start); }, 0);
  world().Advance(0.5);
  LoadingScreen::instance->ShowLoadingScreen([&] { actions.push_back(world().time() - start); }, 0);
  double goneAt = -1;
  while (world().time() - start < 4) {
    world().Step();
    if (goneAt < 0 && !Up()) goneAt = world().time() - start;
  }
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_NEAR(actions[0], 1.0, 0.02);
  EXPECT_NEAR(actions[1], 1.5, 0.02);
  EXPECT_NEAR(goneAt, 3.0, 0.02);
}

TEST_F(Covers, AMissingSceneStillUncoversAndLeadsToTheMenu) {
  LoadingScreen::instance->ShowLoadingScreen([this] { world().System<SceneManager>().LoadScene("NoSuchScene"); }, 0);
  world().Advance(3.1);
  EXPECT_FALSE(Up());
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Main_Menu");
  EXPECT_TRUE(log.Contains("Scene 'NoSuchScene' couldn't be loaded: no scene of that name or path"));
}

TEST_F(Covers, ABrokenGameChosenInTheMenuKeepsTheMenuAsItWas) {
  world().System<SceneManager>().LoadScene("Main_Menu");
  world().Step();
  // The reference turns false when its object is destroyed. A reloaded menu would have the same
  // name and path, so only this tells the kept menu from a new one.
  Ref<Object> menu = world().FindPath("/Menu");
  LoadingScreen::LoadSceneCovered("Broken", 0);
  world().Advance(3.1);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Main_Menu");
  EXPECT_TRUE(menu);  // not reloaded
  EXPECT_FALSE(world().FindPath("/Game"));
  EXPECT_FALSE(Up());
  EXPECT_TRUE(log.Contains("Broken.scene: object /Game, field IntroScene.playButton: a required reference is not set"));
  EXPECT_TRUE(log.Contains("'Broken' did not open; staying in Main_Menu"));
}

TEST_F(Covers, ABrokenSceneOpenedFromAnotherGameReturnsToTheMenu) {
  world().System<SceneManager>().LoadScene("Game");
  world().Step();
  LoadingScreen::LoadSceneCovered("Broken", 0);
  // Just past the switch at 1.0 s: the menu is already back while the cover still has about two
  // seconds to run. The two further seconds below bring it past 3.0 s.
  world().Advance(1.1);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Main_Menu");
  EXPECT_TRUE(world().FindPath("/Menu"));
  EXPECT_FALSE(world().FindPath("/GameRoot"));
  EXPECT_TRUE(log.Contains("'Broken' did not open; back to Main_Menu"));
  world().Advance(2);
  EXPECT_FALSE(Up());
}

TEST_F(Covers, AMenuThatDoesNotLoadLeavesThePlayButtonLiveForAnotherTry) {
  // Replaces the good menu from SetUp. The failed opening must not use the play button up, because
  // the second tap, after the menu is mended, has to work in the same Intro.
  AddScene("Main_Menu", kBroken);
  Run("wait 0.2");  // the play button hides at the first frame
  Run("until shown @/Canvas/Play 3");
  Run("tap @/Canvas/Play");
  Run("wait 0.5");
  Run("expect scene Intro");
  EXPECT_TRUE(log.Contains("'Main_Menu' did not open; staying in Intro"));
  AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
  Run("tap @/Canvas/Play");
  Run("until scene Main_Menu 1");
}

// Checks both sides of the moment: after the first step and the two waits the clock is near 1.5 s
// and the button is still hidden, and it must show near 1.6 s.
TEST_F(Covers, PlayButtonAppearsHalfASecondAfterTheWelcomeAndOpensTheMenu) {
  // Without a rig "play" is a 1 s pass: shown at 0.1 s, complete at 1.1 s.
  world().Step();
  Run("expect hidden @/Canvas/Play");
  Run("expect hidden @/Canvas/Mascot");
  Run("wait 0.2");
  Run("expect anim @/Canvas/Mascot play");
  Run("wait 1.3");
  Run("expect hidden @/Canvas/Play");
  Run("until shown @/Canvas/Play 1");
  EXPECT_NEAR(world().time(), 1.1 + 0.5, 0.05);
  Run("tap @/Canvas/Play");
  Run("until scene Main_Menu 1");
  Run("expect shown @/LoadingScreen");  // the services live on
}

TEST_F(Covers, CharacterPlaysOnceThenIdles) {
  world().Advance(2);
  Run("expect anim @/Canvas/Mascot play");
  // The track still holds "play" from the welcome. Putting another animation there first proves
  // that the "play" seen below comes from the invoked method.
  world().FindPath("/Canvas/Mascot")->GetComponent<SkeletalAnimation>()->SetAnimation(0, "other", false);
  world().FindPath("/Canvas/Mascot")->GetComponent<Component>();
  auto* c = world().FindPath("/Canvas/Mascot")->GetComponentByType("Character");
  ASSERT_TRUE(c);
  c->InvokeMethod("PlayCharacterAnim");
  Run("expect anim @/Canvas/Mascot play");
  // Longer than the 1 s pass, so the single "play" is over and "idle" has followed.
  Run("wait 1.1");
  Run("expect anim @/Canvas/Mascot idle");
}

// The shipped intro: the quit hint (shown after a first back press) stands
// clear of the mascot and the play button, inside the reference canvas.
TEST(IntroScene, TheQuitHintStandsClearOfTheMascotAndThePlayButton) {
  std::ifstream file(std::string(KUDAK_SOURCE_DIR) + "/assets/scenes/Intro.scene");
  ASSERT_TRUE(file);
  nlohmann::json scene = nlohmann::json::parse(file);
  // The scene stores a centre and a size, while Rect starts at the lowest x and y: position (0,
  // -300) with size (300, 300) gives x -150, y -450. It looks at direct children of Canvas. A
  // missing name fails the test by itself, since the empty Rect returned could pass the overlap
  // checks.
  auto rectOf = [&](const std::string& name) {
    for (auto& root : scene["objects"])
      if (root["name"] == "Canvas")
        for (auto& o : root["children"])
          if (o["name"] == name)
            for (auto& c : o["components"])
              if (c["type"] == "RectTransform") {
                float w = c["size"][0], h = c["size"][1], x = o["position"][0], y = o["position"][1];
                return Rect{x - w / 2, y - h / 2, w, h};
              }
    ADD_FAILURE() << "no " << name;
    return Rect{};
  };
  // The comparisons are strict, so rectangles that merely share an edge do not overlap.
  auto overlap = [](Rect a, Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  Rect hint = rectOf("QuitHint");
  EXPECT_FALSE(overlap(hint, rectOf("Mascot")));
  EXPECT_FALSE(overlap(hint, rectOf("PlayButton")));
  // The canvas is 1920 by 1080 with its origin in the middle, so x runs from -960 to 960 and y
  // from -540 to 540.
  EXPECT_GE(hint.x, -960);
  EXPECT_LE(hint.x + hint.width, 960);
  EXPECT_GE(hint.y, -540);
  EXPECT_LE(hint.y + hint.height, 540);
}

}  // namespace
}  // namespace kudak
