#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classic/hub_strip.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scrollbar.h"
#include "support/case_name.h"
#include "support/game_test.h"

namespace kudak {
namespace {

// A hub in small: a strip with one level button at world (-6, 2) (canvas
// point 360 740) that moves 10 world units over the bar, whose handle is
// half its track (canvas 460 .. 1460 at height 60: at value 0 the handle
// covers 460 .. 960, and 500 canvas units are the whole value). The sky at
// canvas 1400 300 is empty.
constexpr const char* kHub = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5.4}],
   "children": [
    {"name": "Strip", "position": [0, 0, 10],
     "components": [{"type": "HubStrip", "strip": "/Camera/Strip", "scroll": "/Canvas/Scroll", "travel": 10}],
     "children": [
      {"name": "Level", "position": [-6, 2, 0],
       "components": [{"type": "BoxCollider2D", "size": [2, 2]},
                      {"type": "LevelLoaderp", "sceneIndex": "Level", "animtime": 0.1, "valueOfBtn": 5,
                       "scroll": "/Canvas/Scroll"}]}]}]},
  {"name": "TouchRelay", "components": [{"type": "MyTouchManager"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Scroll", "position": [0, -480],
     "components": [{"type": "RectTransform", "size": [1000, 60]}, {"type": "Scrollbar", "size": 0.5}]},
    {"name": "Panel", "active": false,
     "components": [{"type": "RectTransform", "size": [1920, 1080]}, {"type": "Image"}]}]}]})";

class HubStripTest : public test::GameTest {
 protected:
  void SetUp() override {
    AddScene("Empty", R"({"objects": []})");
    AddScene("Level", R"({"objects": []})");
    AddScene("Hub", kHub);
    Boot("Empty");
  }
  void OpenHub() {
    world().System<SceneManager>().LoadScene("Hub");
    world().Step();
    world().Step();
    ASSERT_EQ(world().System<SceneManager>().activeSceneName(), "Hub");
    changes += bar().onValueChanged.Add([this](float v) { told.push_back(v); });
  }
  Scrollbar& bar() { return *world().FindComponent<Scrollbar>(); }
  float stripX() { return world().FindPath("/Camera/Strip")->localPosition().x; }
  // Screen pixels of a runner canvas point (origin bottom-left).
  Vec2 At(float x, float y) {
    return LetterboxToScreen(world().System<Screen>().size()).Apply(Vec2{x, y} - kReferenceResolution * 0.5f);
  }
  Prefs& prefs() { return world().System<Prefs>(); }

  std::vector<float> told;  // each value onValueChanged told
  Subscriptions changes;
};

struct FollowCase {
  const char* name;
  float value;
  float stripX;
};

class StripFollowsTheBar : public HubStripTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(StripFollowsTheBar, WhereverItsValueWasPut) {
  OpenHub();
  bar().value = GetParam().value;
  world().Step();
  EXPECT_NEAR(stripX(), GetParam().stripX, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Values, StripFollowsTheBar,
                         ::testing::Values(FollowCase{"start", 0, 0}, FollowCase{"middle", 0.5f, -5},
                                           FollowCase{"end", 1, -10}, FollowCase{"beyond_the_end", 3, -10},
                                           FollowCase{"before_the_start", -1, 0}),
                         [](const ::testing::TestParamInfo<FollowCase>& c) { return test::CaseName(c.param.name); });

TEST_F(HubStripTest, TheBarDraggedMovesTheStripAndNoSwipeAddsToIt) {
  OpenHub();
  Run("drag 700 60 900 60");
  EXPECT_NEAR(bar().value, 0.4f, 1e-4);
  EXPECT_NEAR(stripX(), -4, 1e-3);
  // Only the bar moved it, on its way right: a swipe taking the same
  // finger would pull it back a little each frame.
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_FALSE(told.empty());
}

TEST_F(HubStripTest, ASwipeOverTheEmptyHubMovesTheStripWithTheFingerAndTheBarAlong) {
  OpenHub();
  Run("drag 1400 300 900 300");
  EXPECT_NEAR(bar().value, 0.5f, 1e-3);
  EXPECT_NEAR(stripX(), -5, 1e-3);
  EXPECT_FALSE(told.empty());
  // Back past the start: the strip stops at its beginning.
  Run("drag 200 300 1700 300");
  EXPECT_FLOAT_EQ(bar().value, 0);
  EXPECT_FLOAT_EQ(stripX(), 0);
}

TEST_F(HubStripTest, APressUnderAPanelSwipesNothing) {
  OpenHub();
  world().FindPath("/Canvas/Panel")->SetActive(true);
  Run("drag 1400 300 900 300");
  EXPECT_FLOAT_EQ(bar().value, 0);
  EXPECT_FLOAT_EQ(stripX(), 0);
}

TEST_F(HubStripTest, ASwipeFromALevelButtonIsItsPressNotAScroll) {
  OpenHub();
  Run("drag 360 740 100 740 0.05");
  EXPECT_FLOAT_EQ(bar().value, 0);
  world().Advance(0.5);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Level");
}

TEST_F(HubStripTest, ButtonsTouchedDuringASwipeStartNoLevel) {
  OpenHub();
  auto& in = world().System<Input>();
  in.PointerDown(0, At(1400, 300));
  world().Step();
  in.PointerMove(0, At(1300, 300));
  world().Step();
  // The strip moved the button by one world unit, to canvas 260 740.
  // A second finger lands on it and lifts; the first passes over it and
  // lifts there.
  in.PointerDown(1, At(260, 740));
  world().Step();
  in.PointerUp(1, At(260, 740));
  world().Step();
  in.PointerMove(0, At(260, 740));
  world().Step();
  in.PointerUp(0, At(260, 740));
  world().Step();
  world().Advance(1);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Hub");
  EXPECT_FALSE(prefs().HasKey("scrollbar"));
  EXPECT_GT(bar().value, 0);
}

TEST_F(HubStripTest, ComingBackTheStripStandsWhereTheChildLeftIt) {
  OpenHub();
  Run("drag 1400 300 1000 300");
  ASSERT_NEAR(bar().value, 0.4f, 1e-3);
  // The button moved 4 units left with the strip, off the screen; back a
  // little to bring it into view.
  Run("drag 1000 300 1100 300");
  Run("tap @/Camera/Strip/Level");
  world().Advance(0.5);
  ASSERT_EQ(world().System<SceneManager>().activeSceneName(), "Level");
  EXPECT_NEAR(prefs().GetFloat("scrollbar"), 0.3f, 1e-3);
  world().System<SceneManager>().LoadScene("Hub");
  world().Step();
  world().Step();
  EXPECT_NEAR(bar().value, 0.3f, 1e-3);
  EXPECT_NEAR(stripX(), -3, 1e-3);
}

}  // namespace
}  // namespace kudak
