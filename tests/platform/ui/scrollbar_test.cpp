#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "support/case_name.h"

namespace kudak {
namespace {

// A bar 1000 wide in the canvas' middle with a handle of a fifth: at value
// 0 the handle spans canvas x -500 .. -300, and each canvas unit the handle
// moves is 1/800 of the value.
class ScrollbarTest : public ::testing::Test {
 protected:
  ScrollbarTest() {
    world.System<Screen>().SetSize(1920, 1080);
    Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& bar = world.CreateObject("Bar", &canvas);
    bar.AddComponent<RectTransform>().size = {1000, 50};
    scrollbar = &bar.AddComponent<Scrollbar>();
    scrollbar->size = 0.2f;
    changes += scrollbar->onValueChanged.Add([this](float v) { told.push_back(v); });
    world.Step();
  }
  // Screen pixels of a canvas point (scale 1, origin in the middle).
  static Vec2 At(float x, float y = 0) { return {960 + x, 540 + y}; }

  World world;
  Scrollbar* scrollbar = nullptr;
  std::vector<float> told;
  Subscriptions changes;
};

struct Touch {
  enum Phase { Down, Move, Up } phase;
  int finger;
  float x, y = 0;
};

struct BarCase {
  const char* name;
  float start;
  bool interactable;
  std::vector<Touch> touches;  // one frame each
  float expected;
};

class ScrollbarTouches : public ScrollbarTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ScrollbarTouches, MoveTheValue) {
  const BarCase& c = GetParam();
  scrollbar->value = c.start;
  scrollbar->interactable = c.interactable;
  auto& in = world.System<Input>();
  for (const Touch& t : c.touches) {
    if (t.phase == Touch::Down) in.PointerDown(t.finger, At(t.x, t.y));
    if (t.phase == Touch::Move) in.PointerMove(t.finger, At(t.x, t.y));
    if (t.phase == Touch::Up) in.PointerUp(t.finger, At(t.x, t.y));
    world.Step();
  }
  EXPECT_NEAR(scrollbar->value, c.expected, 1e-4);
  // Every change was told, with the value it left.
  if (c.expected != c.start) {
    ASSERT_FALSE(told.empty());
    EXPECT_NEAR(told.back(), c.expected, 1e-4);
  } else {
    EXPECT_TRUE(told.empty());
  }
  EXPECT_FALSE(scrollbar->isDragging());
}

using T = Touch;
INSTANTIATE_TEST_SUITE_P(
    Bars, ScrollbarTouches,
    ::testing::Values(
        // Held at its middle, the handle's middle follows the finger.
        BarCase{"drag from the handle", 0, true, {{T::Down, 0, -400}, {T::Move, 0, -200}, {T::Move, 0, 0}, {T::Up, 0, 0}}, 0.5f},
        // Held near its left edge, the handle keeps that grip.
        BarCase{"drag keeps the grip", 0, true, {{T::Down, 0, -450}, {T::Move, 0, 150}, {T::Up, 0, 150}}, 0.75f},
        BarCase{"drag off the bar's height", 0, true, {{T::Down, 0, -400}, {T::Move, 0, 0, 300}, {T::Up, 0, 0, 300}}, 0.5f},
        BarCase{"a still press on the handle", 0.25f, true, {{T::Down, 0, -200}, {T::Up, 0, -200}}, 0.25f},
        // A tap beside the handle centres it there.
        BarCase{"tap on the track", 0, true, {{T::Down, 0, 200}, {T::Up, 0, 200}}, 0.75f},
        BarCase{"tap left of the handle", 1, true, {{T::Down, 0, -300}, {T::Up, 0, -300}}, 0.125f},
        BarCase{"tap then drag on", 0, true, {{T::Down, 0, 200}, {T::Move, 0, -200}, {T::Up, 0, -200}}, 0.25f},
        BarCase{"tap at the far end", 0, true, {{T::Down, 0, 495}, {T::Up, 0, 495}}, 1},
        BarCase{"past the right end", 0, true, {{T::Down, 0, -400}, {T::Move, 0, 900}, {T::Up, 0, 900}}, 1},
        BarCase{"past the left end", 1, true, {{T::Down, 0, 400}, {T::Move, 0, -900}, {T::Up, 0, -900}}, 0},
        BarCase{"above the bar", 0, true, {{T::Down, 0, 200, 60}, {T::Move, 0, 400, 0}, {T::Up, 0, 400}}, 0},
        // A second finger neither jumps nor drags the bar the first holds.
        BarCase{"second finger",
                0,
                true,
                {{T::Down, 0, -400}, {T::Down, 1, 300}, {T::Move, 1, 450}, {T::Move, 0, -300}, {T::Up, 1, 450},
                 {T::Up, 0, -300}},
                0.125f},
        // After the first finger let go, the next press drives it again.
        BarCase{"next finger after the first",
                0,
                true,
                {{T::Down, 0, -400}, {T::Up, 0, -400}, {T::Down, 1, 200}, {T::Up, 1, 200}},
                0.75f},
        BarCase{"not interactable", 0, false, {{T::Down, 0, 200}, {T::Move, 0, 400}, {T::Up, 0, 400}}, 0}),
    [](const ::testing::TestParamInfo<BarCase>& c) { return test::CaseName(c.param.name); });

TEST_F(ScrollbarTest, SetValueClampsAndTellsOnlyChanges) {
  scrollbar->SetValue(3);
  scrollbar->SetValue(1);
  scrollbar->SetValue(-2);
  EXPECT_EQ(told, (std::vector<float>{1, 0}));
}

TEST_F(ScrollbarTest, APanelAboveKeepsThePressAndTheBarKeepsItFromWhatIsBelow) {
  // A button under the bar, and a dim drawn above it.
  Object& canvas = *world.Find("Canvas");
  Object& below = world.CreateObject("Below", &canvas);
  below.SetSiblingIndex(0);
  below.AddComponent<RectTransform>().size = {1200, 200};
  below.AddComponent<Image>();
  int clicks = 0;
  below.AddComponent<Button>().onClick.Add([&] { ++clicks; });
  auto& in = world.System<Input>();
  in.PointerDown(0, At(200));
  world.Step();
  in.PointerUp(0, At(200));
  world.Step();
  EXPECT_NEAR(scrollbar->value, 0.75f, 1e-4);
  EXPECT_EQ(clicks, 0);

  Object& dim = world.CreateObject("Dim", &canvas);
  dim.AddComponent<RectTransform>().size = {1920, 1080};
  dim.AddComponent<Image>();
  in.PointerDown(0, At(-400));
  world.Step();
  in.PointerUp(0, At(-400));
  world.Step();
  EXPECT_NEAR(scrollbar->value, 0.75f, 1e-4);
}

TEST_F(ScrollbarTest, ADisabledBarLetsGoOfItsFinger) {
  auto& in = world.System<Input>();
  in.PointerDown(0, At(-400));
  world.Step();
  EXPECT_TRUE(scrollbar->isDragging());
  scrollbar->SetEnabled(false);
  world.Step();
  EXPECT_FALSE(scrollbar->isDragging());
  scrollbar->SetEnabled(true);
  in.PointerMove(0, At(0));
  world.Step();
  EXPECT_FLOAT_EQ(scrollbar->value, 0);
}

}  // namespace
}  // namespace kudak
