/*
 * Checks a clock game at two levels. The first tables feed rotations and tick counts straight into
 * static functions, without a scene. The other tests boot a scene built as JSON text, turn the
 * hands with simulated fingers, and then look at the snapped hands, the log, the animations and
 * the clips heard. Load comes first in each of them, since the accessors look things up in the
 * booted world. A turn that is told locks the hands, so UntilFree has to pass before the next turn
 * can work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "games/clocks/clock_gameplay.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/io/files.h"
#include "kit/audio_controller.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

// ---------------------------------------------------------------- the dial

struct TickCase {
  std::string name;
  float rotation;
  int ticks;
};
class ClockTicksTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(ClockTicksTest, ARotationReadsAsMinuteTicksClockwiseFromTwelve) {
  EXPECT_EQ(Clock_GamePlay::Ticks(GetParam().rotation), GetParam().ticks);
}

// The expected value is (360 - rotation) / 6 once the rotation is wrapped into one turn: 270 gives
// 90 / 6 = 15, and 450 wraps to 90, which gives 45. Twelve reads as 60 and not as 0. Of the
// halves, 345 gives 2.5 and goes down to 2, while 339 gives 3.5 and goes up to 4.
INSTANTIATE_TEST_SUITE_P(
    Rotations, ClockTicksTest,
    ::testing::Values(TickCase{"StraightUpIsSixty", 0, 60}, TickCase{"AFullTurnIsStraightUp", 360, 60},
                      TickCase{"OneTick", 354, 1}, TickCase{"Quarter", 270, 15}, TickCase{"Half", 180, 30},
                      // Halves go to the even tick.
                      TickCase{"HalfPastTwoDown", 345, 2}, TickCase{"HalfPastThreeUp", 339, 4},
                      TickCase{"HalfPastSevenUp", 315, 8}, TickCase{"HalfPastTwelveDown", 285, 12},
                      TickCase{"HalfPastFiftySevenUp", 15, 58}, TickCase{"HalfPastFiftyEightDown", 9, 58},
                      TickCase{"HalfPastFiftyNineUp", 3, 60},
                      TickCase{"NegativeWrapsRound", -6, 1}, TickCase{"PastAFullTurnWrapsRound", 450, 45}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

struct BucketCase {
  int ticks, minutes, hour;
};
class ClockBucketsTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(ClockBucketsTest, TicksReadAsTheNearestMark) {
  EXPECT_EQ(Clock_GamePlay::GetBigNeedleAmount(GetParam().ticks), GetParam().minutes);
  EXPECT_EQ(Clock_GamePlay::GetSmallNeedleAmount(GetParam().ticks), GetParam().hour);
}

// Every boundary of every bucket, twelve at both ends.
std::vector<BucketCase> Buckets() {
  std::vector<BucketCase> cases = {{0, 0, 0}, {2, 0, 0}};
  for (int mark = 1; mark < 12; ++mark) {
    // A mark owns the two ticks on either side of it. Mark 3 has 13 to 17 and mark 4 starts at 18,
    // so the buckets meet without a gap.
    cases.push_back({5 * mark - 2, 5 * mark, mark});
    cases.push_back({5 * mark + 2, 5 * mark, mark});
  }
  for (int t : {58, 59, 60}) cases.push_back({t, 0, 0});
  return cases;
}

// The names are built from the ticks, and GoogleTest wants them unique within a suite, so a tick
// value may appear just once in Buckets().
INSTANTIATE_TEST_SUITE_P(Boundaries, ClockBucketsTest, ::testing::ValuesIn(Buckets()),
                         [](const auto& tc) { return "ticks_" + std::to_string(tc.param.ticks); });

// ---------------------------------------------------------------- the game

// Each hour says "exact_H" alone and "with_H" before its minutes ("min_M").
struct Clips {
  std::vector<int> missingHours;    // hours whose two clips the scene leaves out
  std::vector<int> missingMinutes;  // minute marks (minutes / 5) left out
};

std::string Scene(const Clips& c, float minuteRotation, float hourRotation) {
  auto missing = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
  std::string hours, minutes;
  for (int h = 0; h < 12; ++h) {
    const std::string n = std::to_string(h);
    // A left-out hour becomes an empty object and does not vanish, because the hour is the index:
    // dropping entry 3 would move the clips of hour 4 into its place.
    hours += std::string(h ? ", " : "") +
             (missing(c.missingHours, h) ? "{}"
                                         : R"({"exactAmountAudio": "voices/exact_)" + n +
                                               R"(.wav", "otherAmountAudio": "voices/with_)" + n + R"(.wav"})");
    minutes += std::string(h ? ", " : "") +
               (h == 0 || missing(c.missingMinutes, h) ? "null" : "\"voices/min_" + std::to_string(5 * h) + ".wav\"");
  }
  test::ServicesScene services;
  services.sfxMusics = {"sounds/click.wav", "sounds/click.wav", "sounds/click.wav", "sounds/click.wav"};
  // A hand turns about its own origin, the pin. Picture and collider sit on a child moved out by
  // half the length, so they reach from the pin to the tip. The collider is 1.2 wide against the
  // picture's 0.5, so a press slightly beside the hand still hits it.
  auto hand = [](const std::string& name, float rotation, double length, int order) {
    return R"({"name": ")" + name + R"(", "rotation": )" + std::to_string(rotation) +
           R"(, "components": [{"type": "PinnedRotationGesture"}, {"type": "RotationApplier"}],
        "children": [{"name": "Picture", "position": [0, )" + std::to_string(length / 2) + R"(],
          "components": [{"type": "SpriteRenderer", "size": [0.5, )" + std::to_string(length) +
           R"(], "sortingOrder": )" + std::to_string(order) + R"(},
                         {"type": "BoxCollider2D", "size": [1.2, )" + std::to_string(length) + R"(]}]}]})";
  };
  return R"({"objects": [)" + services.Objects() + R"(
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Clock", "children": [)" + hand("MinuteHand", minuteRotation, 3.2, 3) + ", " +
         hand("HourHand", hourRotation, 2.0, 4) + R"(]},
    {"name": "Owl", "components": [{"type": "SkeletalAnimation", "skeletonData": "rigs/owl.rig"}]},
    {"name": "Game", "components": [{"type": "Clock_GamePlay",
        "bigNeedleGesture": "/Clock/MinuteHand", "smallNeedleGesture": "/Clock/HourHand",
        "bigNeedleTransformer": "/Clock/MinuteHand", "smallNeedleTransformer": "/Clock/HourHand",
        "skelAnim": "/Owl", "clockSmallNeedleAudios": [)" + hours + R"(],
        "clockBigNeedleAudios": [)" + minutes + R"(]}]}]})";
}

constexpr double kClip = 0.5;  // every clip's length

class ClocksTest : public test::GameTest {
 protected:
  // The hands start at `minutes` and `hour` as rotations.
  void Load(const Clips& clips = {}, float minuteRotation = 0, float hourRotation = 270) {
    // The assets are on disk before Boot. A failed ASSERT in this helper returns from Load alone;
    // the test body would go on.
    ASSERT_TRUE(test::WriteWav(assetDir() + "/sounds/click.wav", 0.1));
    Files::MakeDirectories(assetDir() + "/rigs");
    ASSERT_TRUE(Files::WriteAtomic(assetDir() + "/rigs/owl.rig", std::string_view(R"({"size": [2, 2], "default": "idle",
        "animations": {"idle": {"duration": 2}, "idle-to-play": {"duration": 0.333}, "play": {"duration": 0.6},
                       "play-to-idle": {"duration": 0.233}}})")));
    // All the clips are written even when Clips leaves some out, so a missing clip is one the
    // scene does not name, not a file that fails to open.
    for (int h = 0; h < 12; ++h) {
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/exact_" + std::to_string(h) + ".wav", kClip));
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/with_" + std::to_string(h) + ".wav", kClip));
      ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/min_" + std::to_string(5 * h) + ".wav", kClip));
    }
    AddScene("5_Clocks", Scene(clips, minuteRotation, hourRotation));
    AddScene("Main_Menu", R"({"objects": [{"name": "Menu"}]})");
    Boot("5_Clocks");
    world().Advance(0.1);
  }
  Clock_GamePlay& game() { return *world().FindComponent<Clock_GamePlay>(); }
  Object& minuteHand() { return *world().FindPath("/Clock/MinuteHand"); }
  Object& hourHand() { return *world().FindPath("/Clock/HourHand"); }
  // A canvas point `radius` units from the pin, `theta` degrees clockwise
  // from twelve (the clock stands at the screen's centre).
  static Vec2 Point(double theta, double radius) {
    // The centre is (960, 540), a world unit is 100 canvas units and y grows upwards. Point(90,
    // 1.5), on an hour hand that shows three, is (1110, 540).
    const double t = theta * std::numbers::pi / 180;
    return {static_cast<float>(960 + 100 * radius * std::sin(t)), static_cast<float>(540 + 100 * radius * std::cos(t))};
  }
  static std::string At(double theta, double radius) {
    const Vec2 p = Point(theta, radius);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
  // A second finger, straight to the input (the runner plays one finger).
  void Finger(InputEvent::Type phase, double theta, double radius) {
    // The event needs a later step to reach the game, so callers follow this with Step or with a
    // runner command.
    world().System<Input>().Push({phase, 1, Point(theta, radius)});
  }
  // One finger turns a hand from `from` to `to` degrees clockwise, in
  // steps of at most 10 degrees, and lets go.
  void Turn(double from, double to, double radius) {
    Run("press " + At(from, radius));
    // From 0 to 93 this makes 10 moves of 9.3 degrees. The sign of to - from gives the direction,
    // so -30 goes backwards past twelve. The last move lands on `to`, where the finger is then
    // lifted.
    const int steps = static_cast<int>(std::ceil(std::abs(to - from) / 10));
    for (int i = 1; i <= steps; ++i) Run("move " + At(from + (to - from) * i / steps, radius));
    Run("release " + At(to, radius));
  }
  // At 2.8 units the finger is past the tip of the hour hand (2.0) and still on the minute hand
  // (3.2), so it can take hold of just the one.
  void TurnMinutes(double from, double to) { Turn(from, to, 2.8); }
  // At 1.5 units the finger is on the hour hand, but the minute hand covers that point too when
  // both show the same mark.
  void TurnHours(double from, double to) { Turn(from, to, 1.5); }
  void UntilFree() { ASSERT_TRUE(StepUntil([&] { return game().CanDragNeedles(); }, 5)); }
};

TEST_F(ClocksTest, StartsOnTheMarksTheHandsAreNearestAndSaysNothing) {
  // 16 ticks is rotation 264; the nearest mark is 15, so the hand moves to 270. 44 ticks is
  // rotation 96, nearest to 45, which is hour 9 at rotation 90.
  Load({}, 360 - 16 * 6, 360 - 44 * 6);  // 16 ticks and 44 ticks
  EXPECT_EQ(game().bigNeedleAmount, 15);
  EXPECT_EQ(game().smallNeedleAmount, 9);
  EXPECT_FLOAT_EQ(minuteHand().localRotation(), 270);
  EXPECT_FLOAT_EQ(hourHand().localRotation(), 90);
  EXPECT_TRUE(game().CanDragNeedles());
  Run("expect no sound exact_9");
  Run("expect no sound with_9");
}

// A turn of one hand and what is said after it; the clock starts at 3:00.
struct TellCase {
  std::string name;
  bool minuteHand;
  double from, to;  // degrees clockwise from twelve
  int minutes, hour;
  std::vector<std::string> said;  // in order
};
class ClocksTellTest : public ClocksTest, public ::testing::WithParamInterface<TellCase> {};

TEST_P(ClocksTellTest, TheHandSnapsAndTheTimeIsTold) {
  const TellCase& c = GetParam();
  Load();
  if (c.minuteHand) TurnMinutes(c.from, c.to);
  else TurnHours(c.from, c.to);
  EXPECT_EQ(game().bigNeedleAmount, c.minutes);
  EXPECT_EQ(game().smallNeedleAmount, c.hour);
  // Twelve is compared as 360 and not as 0, because 0 minutes gives 360 - 0. The hand that was not
  // turned is checked too and must still stand on its mark.
  EXPECT_FLOAT_EQ(minuteHand().localRotation(), static_cast<float>(360 - 6 * c.minutes));
  EXPECT_FLOAT_EQ(hourHand().localRotation(), static_cast<float>(360 - 30 * c.hour));
  EXPECT_FALSE(game().CanDragNeedles());
  EXPECT_TRUE(log.Contains(c.minuteHand ? "B_ " + std::to_string(c.minutes) : "S_ " + std::to_string(c.hour)));
  const double released = world().time();
  UntilFree();
  // The clips follow one another, so one clip frees the hands after 0.5 s and two after 1 s.
  EXPECT_NEAR(world().time() - released, kClip * static_cast<double>(c.said.size()), 0.05);
  for (const std::string& clip : c.said) Run("expect sound " + clip);
  // On the hour the hour's other clip is not heard, nor is any minute.
  if (c.minutes == 0) {
    Run("expect no sound with_" + std::to_string(c.hour));
    for (int m = 5; m < 60; m += 5) Run("expect no sound min_" + std::to_string(m));
  }
}

// Several turns stop between marks: 93 degrees is 15.5 ticks, rounds to 16 and falls to mark 15.
// For the hour hand 282 degrees is 47 ticks, nearest to nine, and 288 is 48, nearest to ten.
INSTANTIATE_TEST_SUITE_P(
    Turns, ClocksTellTest,
    ::testing::Values(
        TellCase{"MinuteJustPastTwelveSaysTheHourAlone", true, 0, 12, 0, 3, {"exact_3"}},
        TellCase{"MinuteAt58TicksIsTwelveNotFiftyFive", true, 0, -12, 0, 3, {"exact_3"}},
        TellCase{"MinuteAt59TicksIsTwelve", true, 0, -6, 0, 3, {"exact_3"}},
        TellCase{"MinuteToTheQuarter", true, 0, 93, 15, 3, {"with_3", "min_15"}},
        TellCase{"MinuteToTheHalf", true, 0, 182, 30, 3, {"with_3", "min_30"}},
        TellCase{"MinuteBackwardsPastTwelveTo55", true, 0, -30, 55, 3, {"with_3", "min_55"}},
        TellCase{"HourNearerNine", false, 90, 282, 0, 9, {"exact_9"}},
        TellCase{"HourNearerTen", false, 90, 288, 0, 10, {"exact_10"}},
        TellCase{"HourToTwelve", false, 90, 358, 0, 0, {"exact_0"}}),
    [](const auto& tc) { return test::CaseName(tc.param.name); });

TEST_F(ClocksTest, HalfPastFourSaysFourWithMinutesAndThenTheHalf) {
  Load({}, 180, 270);
  TurnHours(90, 118);
  UntilFree();
  Run("expect sound with_4");
  Run("expect sound min_30");
  EXPECT_EQ(game().smallNeedleAmount, 4);
  EXPECT_EQ(game().bigNeedleAmount, 30);
}

TEST_F(ClocksTest, TheOwlSpeaksWhileTheTimeIsToldAndRestsAfter) {
  Load();
  TurnMinutes(0, 90);
  Run("expect anim @/Owl idle-to-play");
  // Past the 0.333 s of idle-to-play and still inside the 1 s that two clips take.
  world().Advance(0.4);
  Run("expect anim @/Owl play");
  UntilFree();
  world().Advance(0.3);
  Run("expect anim @/Owl idle");
}

TEST_F(ClocksTest, WhileTheOwlSpeaksNeitherHandTurns) {
  Load();
  TurnMinutes(0, 90);
  ASSERT_FALSE(game().CanDragNeedles());
  TurnMinutes(90, 150);
  TurnHours(90, 200);
  EXPECT_FLOAT_EQ(minuteHand().localRotation(), 270);
  EXPECT_FLOAT_EQ(hourHand().localRotation(), 270);
  EXPECT_EQ(log.Count("S_ "), 0);
  EXPECT_EQ(log.Count("B_ "), 1);
  UntilFree();
  // 122 degrees is 20.33 ticks, which is hour 4. Both hands stand at 90 degrees here, so the press
  // lies on both and has to take the hour hand.
  TurnHours(90, 122);
  EXPECT_EQ(game().smallNeedleAmount, 4);
}

TEST_F(ClocksTest, TwoFingersOnTheTwoHandsTellOneTimeTheDialShows) {
  Load();
  Run("press " + At(0, 2.8));   // the minute hand
  Finger(InputEvent::Type::PointerDown, 90, 1.5);  // the hour hand, with a second finger
  world().Step();
  for (int a = 10; a <= 60; a += 10) {
    Finger(InputEvent::Type::PointerMove, 90 + a, 1.5);
    Run("move " + At(a, 2.8));
  }
  EXPECT_NEAR(hourHand().localRotation(), 210, 0.1);  // both hands turn
  // One release settles both hands: the minutes snap to 10 and the lock comes down while the
  // second finger is still on the hour hand.
  Run("release " + At(60, 2.8));
  EXPECT_EQ(game().bigNeedleAmount, 10);
  // The hour hand's turn is dropped with the lock: it is back on three,
  // which is what is said.
  EXPECT_FLOAT_EQ(hourHand().localRotation(), 270);
  // The second finger moves on and lifts under the lock. If either event turned the hour hand, the
  // dial would no longer show the time being told.
  Finger(InputEvent::Type::PointerMove, 200, 1.5);
  Finger(InputEvent::Type::PointerUp, 200, 1.5);
  world().Step();
  EXPECT_FLOAT_EQ(hourHand().localRotation(), 270);
  EXPECT_EQ(log.Count("S_ "), 0);
  UntilFree();
  Run("expect sound with_3");
  Run("expect sound min_10");
}

TEST_F(ClocksTest, SpeechIsHeardWithTheEffectsOff) {
  Load();
  AudioController::instance->UpdateSfxAudio(false);
  TurnMinutes(0, 90);
  UntilFree();
  Run("expect sound with_3");
  Run("expect sound min_15");
}

TEST_F(ClocksTest, AMissingHourClipSaysNothingAndFreesTheHandsAtOnce) {
  // With the minute hand on 15 the game needs the otherAmountAudio of hour 3, and that entry is
  // empty. The hand still snaps, but with nothing to say the lock is not kept.
  Load({.missingHours = {3}});
  TurnMinutes(0, 90);
  EXPECT_EQ(game().bigNeedleAmount, 15);
  EXPECT_FLOAT_EQ(minuteHand().localRotation(), 270);
  EXPECT_TRUE(game().CanDragNeedles());
  EXPECT_TRUE(log.Contains("clockSmallNeedleAudios[3].otherAmountAudio"));
  // Longer than both clips together, so a minute clip said late or on its own would have been
  // heard by now.
  world().Advance(1);
  Run("expect no sound min_15");
  // The clock goes on: another hour is said.
  TurnHours(90, 120);
  UntilFree();
  Run("expect sound with_4");
  Run("expect sound min_15");
}

TEST_F(ClocksTest, AMissingMinuteClipSaysTheHourAlone) {
  // 3 is the mark, which means 15 minutes. After with_3 the sentence would break off without its
  // minutes, so exact_3 is expected in its place.
  Load({.missingMinutes = {3}});
  TurnMinutes(0, 90);
  EXPECT_TRUE(log.Contains("clockBigNeedleAudios[3]"));
  UntilFree();
  Run("expect sound exact_3");
  Run("expect no sound with_3");
}

TEST_F(ClocksTest, FewerClipsThanHoursIsMissingClipsNotACrash) {
  Load();
  // The lists are cut after the start, so the game meets them short at the moment of telling.
  // Hours 0 and 1 remain: hour 3 is past the end and leaves the hands free, while hour 1 can still
  // be said, alone, as 15 minutes has no clip.
  game().clockSmallNeedleAudios.resize(2);
  game().clockBigNeedleAudios.clear();
  TurnMinutes(0, 90);
  EXPECT_TRUE(game().CanDragNeedles());
  EXPECT_EQ(game().bigNeedleAmount, 15);
  TurnHours(90, 30);
  UntilFree();
  Run("expect sound exact_1");
}

TEST_F(ClocksTest, TheBackKeyLeavesForTheMainMenu) {
  Load();
  TurnMinutes(0, 90);  // even while the owl speaks
  Run("key escape");
  Run("until scene Main_Menu 5");
}

}  // namespace
}  // namespace kudak
