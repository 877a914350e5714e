/*
 * Checks the small screen and input components by running them in tiny scenes: the touch relay,
 * the 16:9 letterbox, the two back-key behaviours and the text placeholders. Most tests add their
 * scenes, boot one, feed input directly or through scenario lines, and then look at the world.
 * Input given directly takes effect only once the world steps, so those tests step before they
 * check.
 */
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/render/text_mesh.h"
#include "kit/back_keys.h"
#include "kit/my_touch_manager.h"
#include "kit/screen_helpers.h"
#include "support/game_test.h"

namespace kudak {
namespace {

using test::GameTest;

class TouchRelay : public GameTest {};

TEST_F(TouchRelay, OneCallPerEventWithTheFirstFinger) {
  AddScene("S", R"({"objects": [{"name": "Relay", "components": [{"type": "MyTouchManager"}]}]})");
  Boot("S");
  ASSERT_TRUE(MyTouchManager::Instance);
  std::vector<Vec2> presses, releases;
  Subscription pressed = MyTouchManager::Instance->onPressed.Add([&](Vec2 p) { presses.push_back(p); });
  Subscription released = MyTouchManager::Instance->onReleased.Add([&](Vec2 p) { releases.push_back(p); });
  auto& in = world().System<Input>();
  // Both fingers go down before the same step, and only finger 3 may be reported. Finger 4 stays
  // down to the end, so the single release must come from finger 3 at its new position.
  in.PointerDown(3, {100, 200});
  in.PointerDown(4, {500, 600});
  world().Step();
  in.PointerUp(3, {110, 210});
  world().Step();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0], Vec2(100, 200));
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0], Vec2(110, 210));
}

TEST_F(TouchRelay, DisabledRelayStopsCallingAndAnUnloadedOneReadsEmpty) {
  AddScene("S", R"({"objects": [{"name": "Relay", "components": [{"type": "MyTouchManager"}]}]})");
  AddScene("Other", R"({"objects": [{"name": "Nothing"}]})");
  Boot("S");
  int calls = 0;
  Subscription counted = MyTouchManager::Instance->onPressed.Add([&](Vec2) { ++calls; });
  // Turning off the object, not the component, must be enough to silence the relay while the
  // subscription still stands.
  world().FindPath("/Relay")->SetActive(false);
  world().System<Input>().PointerDown(0, {1, 1});
  world().Step();
  EXPECT_EQ(calls, 0);
  // The load is carried out by the following step. The relay's object goes with its scene, and
  // Instance must then read as empty rather than point at it.
  world().System<SceneManager>().LoadScene("Other");
  world().Step();
  EXPECT_FALSE(MyTouchManager::Instance);
}

struct AspectCase {
  int width, height;
  Rect viewport;
};

class Letterbox : public GameTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(Letterbox, KeepsSixteenByNineWithEqualBars) {
  AddScene("S", R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "DifferentAspectRatio"}]}]})");
  // The capture copies the old hook before the assignment replaces it, so the new one can still
  // call it. The size is set when the world is created, so the scene starts on the screen under
  // test.
  app().onWorldCreated = [hook = app().onWorldCreated, p = GetParam()](World& w) {
    hook(w);
    w.System<Screen>().SetSize(p.width, p.height);
  };
  Boot("S");
  world().Step();
  Rect v = world().FindPath("/Cam")->GetComponent<Camera>()->viewport;
  Rect e = GetParam().viewport;
  EXPECT_NEAR(v.x, e.x, 1e-4);
  EXPECT_NEAR(v.y, e.y, 1e-4);
  EXPECT_NEAR(v.width, e.width, 1e-4);
  EXPECT_NEAR(v.height, e.height, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, Letterbox,
                         ::testing::Values(AspectCase{1024, 768, {0, 0.125f, 1, 0.75f}},   // 4:3
                                           AspectCase{2000, 1000, {0, 0, 1, 1}},           // 2:1: no bars
                                           AspectCase{1920, 1080, {0, 0, 1, 1}}),
                         [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

class BackGuard : public GameTest {
 protected:
  // The hint starts inactive, so seeing it shown proves that the key press did it.
  void SetUp() override {
    AddScene("S", R"({"objects": [{"name": "Guard", "components": [{"type": "ClickAgainForExit", "quitobject": "/Hint"}]},
                                  {"name": "Hint", "active": false}]})");
    Boot("S");
  }
  bool Quit() { return world().System<Application>().quitRequested(); }
};

// The first press only shows the hint; the second comes about 1 s later, inside the window, and
// asks to quit.
TEST_F(BackGuard, SecondPressWithinThreeSecondsQuits) {
  Run("key escape");
  Run("expect shown @/Hint");
  Run("wait 1");
  EXPECT_FALSE(Quit());
  Run("key escape");
  EXPECT_TRUE(Quit());
  EXPECT_TRUE(log.Contains("Back Button pressed for the second time. EXITING....."));
}

TEST_F(BackGuard, HintGoesAfterThreeSecondsAndTheNextPressOpensANewWindow) {
  Run("key escape");
  Run("wait 3.1");
  Run("expect hidden @/Hint");
  EXPECT_TRUE(log.Contains("Back Button was NOT pressed for the second time within: '3' seconds"));
  // This brings the next press to about 4 s after the first. It must count as a new first press,
  // showing the hint again, and only the one half a second later quits.
  Run("wait 0.9");
  Run("key escape");
  EXPECT_FALSE(Quit());
  Run("expect shown @/Hint");
  Run("wait 0.5");
  Run("key escape");
  EXPECT_TRUE(Quit());
}

// The runner's canvas points land where the canvas draws, letterbox and all.
TEST_F(GameTest, ScenarioCanvasPointsFollowTheLetterboxOnA43Screen) {
  // Canvas points run from the bottom left of a 1920 x 1080 area, so the button's centre is 960 +
  // 300 = 1260 across and 540 - 200 = 340 up. At 100 units a side it covers 1210 to 1310 and 290
  // to 390.
  AddScene("S", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "B", "position": [300, -200], "components": [{"type": "RectTransform", "size": [100, 100]},
      {"type": "Image"}, {"type": "exitapp"},
      {"type": "Button", "onClick": [{"target": "/Canvas/B", "type": "exitapp", "method": "exit"}]}]}]}]})");
  Boot("S");
  world().System<Screen>().SetSize(1024, 768);
  Run("tap 1200 340");  // 10 canvas units left of the button
  Run("wait 0.1");
  EXPECT_FALSE(world().System<Application>().quitRequested());
  Run("tap 1300 300");  // inside, near its bottom-right corner
  Run("wait 0.1");
  EXPECT_TRUE(world().System<Application>().quitRequested());
}

// Unlike the guard above, this component acts on the first press, loading the scene named in its
// MySceneName field.
TEST_F(GameTest, BackAndroidOpensItsScene) {
  AddScene("S", R"({"objects": [{"name": "B", "components": [{"type": "BackAndroid", "MySceneName": "T"}]}]})");
  AddScene("T", R"({"objects": [{"name": "InT"}]})");
  Boot("S");
  Run("key escape");
  Run("expect scene T");
}

TEST(SpriteText, FillsTheTwoPlaceholders) {
  EXPECT_EQ(SpriteText::Format("x={0} y={1}", 1.5f, -2), "x=1.5 y=-2");
  // Placeholders are filled by number, not by position, and one with no matching value stays in
  // the text as written.
  EXPECT_EQ(SpriteText::Format("{1}{0}{2}", 3, 4), "43{2}");
}

}  // namespace
}  // namespace kudak
