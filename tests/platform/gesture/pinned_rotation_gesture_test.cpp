#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/gesture/pinned_rotation_gesture.h"
#include "platform/gesture/rotation_applier.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_renderer.h"
#include "support/case_name.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// Without a camera a world unit is 100 pixels and the origin is the
// screen's centre.
Vec2 ToScreen(Vec2 world) { return {960 + world.x * 100, 540 + world.y * 100}; }

// Where a finger `radius` units from the origin points, for a hand
// rotation of `r` degrees (0 = straight up, counter-clockwise positive).
Vec2 AtRotation(float r, float radius = 2.5f) {
  const float a = (90 + r) * std::numbers::pi_v<float> / 180;
  return ToScreen({radius * std::cos(a), radius * std::sin(a)});
}

class GestureTest : public ::testing::Test {
 protected:
  GestureTest() {
    world.System<Screen>().SetSize(1920, 1080);
    hand = &MakeHand("Hand", 3, 5);
    gesture = hand->GetComponent<PinnedRotationGesture>();
    turns += gesture->turnEnded.Add([this] { ++ended; });
  }
  // A hand pinned at the origin, pointing up, `length` long, its hit area
  // on a child as wide as a finger.
  Object& MakeHand(const char* name, float length, int order) {
    Object& o = world.CreateObject(name);
    Object& picture = world.CreateObject("Picture", &o);
    picture.SetLocalPosition(Vec2{0, length / 2});
    picture.AddComponent<SpriteRenderer>().sortingOrder = order;
    picture.AddComponent<BoxCollider2D>().size = {1, length};
    o.AddComponent<PinnedRotationGesture>();
    o.AddComponent<RotationApplier>();
    world.Step();
    return o;
  }
  Input& in() { return world.System<Input>(); }
  // The finger goes round from rotation `from` by `sweep` degrees in small
  // steps, a frame each.
  void Sweep(int finger, float from, float sweep) {
    const int steps = static_cast<int>(std::ceil(std::abs(sweep) / 10));
    for (int i = 1; i <= steps; ++i) {
      in().PointerMove(finger, AtRotation(from + sweep * static_cast<float>(i) / static_cast<float>(steps)));
      world.Step();
    }
  }
  void Press(int finger, Vec2 at) {
    in().PointerDown(finger, at);
    world.Step();
  }
  void Release(int finger, Vec2 at) {
    in().PointerUp(finger, at);
    world.Step();
  }

  test::TestWorld world;
  Object* hand;
  PinnedRotationGesture* gesture;
  Subscriptions turns;
  int ended = 0;
};

struct TurnCase {
  std::string name;
  float start;     // the hand's rotation before the turn
  float sweep;     // how far the finger goes round, counter-clockwise positive
  float expected;  // the hand's rotation after it
};

class GestureTurnTest : public GestureTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(GestureTurnTest, TheHandFollowsTheFingerAndWrapsIntoOneTurn) {
  const TurnCase& c = GetParam();
  hand->SetLocalRotation(c.start);
  Press(0, AtRotation(c.start));
  Sweep(0, c.start, c.sweep);
  EXPECT_TRUE(gesture->turning());
  EXPECT_NEAR(hand->localRotation(), c.expected, 0.05);
  Release(0, AtRotation(c.start + c.sweep));
  EXPECT_NEAR(hand->localRotation(), c.expected, 0.05);
  EXPECT_GE(hand->localRotation(), 0);
  EXPECT_LT(hand->localRotation(), 360);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(gesture->turning());
}

INSTANTIATE_TEST_SUITE_P(
    Angles, GestureTurnTest,
    ::testing::Values(TurnCase{"QuarterClockwiseToThree", 0, -90, 270},
                      TurnCase{"QuarterAnticlockwiseToNine", 0, 90, 90},
                      TurnCase{"SmallNudge", 180, -4, 176},
                      TurnCase{"ClockwisePastTwelve", 30, -60, 330},
                      TurnCase{"AnticlockwisePastTwelve", 330, 60, 30},
                      TurnCase{"OntoTwelveExactly", 90, -90, 0},
                      TurnCase{"WholeTurnClockwise", 0, -360, 0},
                      TurnCase{"OneAndAHalfTurns", 45, -540, 225},
                      TurnCase{"PressAndLetGo", 120, 0, 120}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(GestureTest, APressBesideTheHandTurnsNothing) {
  Press(0, AtRotation(90));  // pointing at nine; the hand points at twelve
  EXPECT_FALSE(gesture->turning());
  Sweep(0, 90, -60);
  Release(0, AtRotation(30));
  EXPECT_EQ(hand->localRotation(), 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(GestureTest, ASecondFingerNeitherTurnsNorJumpsTheHand) {
  Press(0, AtRotation(0));
  Sweep(0, 0, -30);
  // A second finger lands on the hand and sweeps the other way, and a
  // third lands far round the dial.
  Press(1, AtRotation(-30, 1.5f));
  Press(2, AtRotation(150));
  in().PointerMove(1, AtRotation(60, 1.5f));
  in().PointerMove(2, AtRotation(200));
  world.Step();
  EXPECT_NEAR(hand->localRotation(), 330, 0.05);
  EXPECT_EQ(gesture->finger(), 0);
  // Letting the second go does not end the turn; the first goes on.
  Release(1, AtRotation(60, 1.5f));
  EXPECT_EQ(ended, 0);
  Sweep(0, -30, -30);
  EXPECT_NEAR(hand->localRotation(), 300, 0.05);
  Release(0, AtRotation(-60));
  EXPECT_EQ(ended, 1);
  // The third finger, still down, does not take over.
  in().PointerMove(2, AtRotation(250));
  world.Step();
  EXPECT_NEAR(hand->localRotation(), 300, 0.05);
  EXPECT_EQ(ended, 1);
}

TEST_F(GestureTest, TwoFingersPressedInOneFrameTurnWithTheOneOnTheHand) {
  in().PointerDown(4, AtRotation(180));  // beside the hand
  in().PointerDown(5, AtRotation(0));
  world.Step();
  EXPECT_EQ(gesture->finger(), 5);
  Sweep(5, 0, -45);
  EXPECT_NEAR(hand->localRotation(), 315, 0.05);
}

TEST_F(GestureTest, AFingerOverThePivotDoesNotJumpTheHand) {
  Press(0, AtRotation(0, 0.6f));
  in().PointerMove(0, ToScreen({0.01f, -0.02f}));  // right on the pin
  world.Step();
  EXPECT_EQ(hand->localRotation(), 0);
  in().PointerMove(0, AtRotation(-20, 0.6f));
  world.Step();
  EXPECT_NEAR(hand->localRotation(), 340, 0.05);
}

TEST_F(GestureTest, SwitchedOffMidTurnTheTurnIsDroppedUnreported) {
  Press(0, AtRotation(0));
  Sweep(0, 0, -30);
  gesture->SetEnabled(false);
  hand->GetComponent<RotationApplier>()->SetEnabled(false);
  Sweep(0, -30, -30);
  Release(0, AtRotation(-60));
  EXPECT_NEAR(hand->localRotation(), 330, 0.05);
  EXPECT_EQ(ended, 0);
  // Back on, the finger still down is not picked up again; a new press is.
  gesture->SetEnabled(true);
  hand->GetComponent<RotationApplier>()->SetEnabled(true);
  world.Step();
  Press(1, AtRotation(-30));
  Sweep(1, -30, -60);
  Release(1, AtRotation(-90));
  EXPECT_NEAR(hand->localRotation(), 270, 0.05);
  EXPECT_EQ(ended, 1);
}

TEST_F(GestureTest, WhereTwoHandsLieOverEachOtherTheOneDrawnAboveTakesTheFinger) {
  Object& shorter = MakeHand("Short", 2, 9);  // drawn above the long hand
  int shortEnded = 0;
  Subscriptions s;
  s += shorter.GetComponent<PinnedRotationGesture>()->turnEnded.Add([&] { ++shortEnded; });
  Press(0, AtRotation(0, 1.5f));
  Sweep(0, 0, -90);
  Release(0, AtRotation(-90, 1.5f));
  EXPECT_NEAR(shorter.localRotation(), 270, 0.05);
  EXPECT_EQ(hand->localRotation(), 0);
  EXPECT_EQ(shortEnded, 1);
  EXPECT_EQ(ended, 0);
  // Beyond the short hand's tip the long one is still there to take.
  Press(0, AtRotation(0, 2.7f));
  Sweep(0, 0, 30);
  Release(0, AtRotation(30, 2.7f));
  EXPECT_NEAR(hand->localRotation(), 30, 0.05);
  EXPECT_EQ(ended, 1);
}

struct DeltaCase {
  std::string name;
  float from, to, expected;
};
class AngleDeltaTest : public ::testing::TestWithParam<DeltaCase> {};
TEST_P(AngleDeltaTest, TakesTheShorterWayRound) {
  EXPECT_NEAR(PinnedRotationGesture::AngleDelta(GetParam().from, GetParam().to), GetParam().expected, 1e-4);
}
INSTANTIATE_TEST_SUITE_P(Deltas, AngleDeltaTest,
                         ::testing::Values(DeltaCase{"Forward", 10, 40, 30}, DeltaCase{"Backward", 40, 10, -30},
                                           DeltaCase{"AcrossTheSeamForward", 170, -170, 20},
                                           DeltaCase{"AcrossTheSeamBackward", -170, 170, -20},
                                           DeltaCase{"HalfTurnIsPositive", 0, 180, 180},
                                           DeltaCase{"HalfTurnTheOtherWay", 180, 0, 180}),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

}  // namespace
}  // namespace kudak
