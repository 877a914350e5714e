/*
 * Exercises skeletal animation in three layers: reading rigs from JSON, turning a motion and a
 * time into a pose, and playing named animations on tracks of a component inside a stepped world.
 * Most playback checks follow one path: a rig is parsed, a component holding it is attached to an
 * object, an animation is set or queued, and the returned entry is watched while the world
 * advances at 60 frames per second. Entries distinguish completing, which means a pass reached its
 * end, from ending, which means the entry left its track. The last group goes through real files
 * in a temporary folder, so that asset loading and scene parsing are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/asset_library.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/anim/motion.h"
#include "platform/anim/rig.h"
#include "platform/scene/scene_file.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/core/world.h"
#include "support/local_server.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// The durations are picked to land on whole frames at 60 per second: 2.0 s is 120, 1.0 s is 60 and
// 0.5 s is 30. Many expected frame numbers below rest on them, so a changed duration shifts those
// tests. Only "play" gives the tail its own motion, and only the tail has an explicit draw order.
constexpr const char* kRigText = R"({
  "default": "idle",
  "animations": {
    "idle": {"duration": 2.0, "motion": "sway", "amplitude": 1.0},
    "play": {"duration": 1.0, "motion": "bounce",
             "parts": {"tail": {"motion": "sway", "amplitude": 2}}},
    "short": {"duration": 0.5, "motion": "pulse"},
    "appear": {"duration": 0.5, "motion": "pop"}
  },
  "parts": [
    {"name": "body", "offset": [0, 0], "size": [2, 2]},
    {"name": "tail", "offset": [1, 0.5], "size": [1, 0.5], "drawOrder": 3}
  ]
})";

Rig ParseRig(const char* text, const char* path = "rigs/fox.rig") {
  return Rig(RigAsset::ParseText(text, path));
}

// Frame numbers are world.frameCount() values: frame 60 is the one whose
// clock reaches 1 s.
class SkeletalTest : public ::testing::Test {
 protected:
  // Many tests provoke warnings on purpose. Raising the console level keeps them out of the test
  // output, while LogCapture still sees them.
  SkeletalTest() { Log::SetConsoleLevel(LogLevel::Error); }

  // Fields are filled in before the component is attached, because attaching wakes it and starts
  // its first animation at once; tests read the current entry without a step in between. An empty
  // starting name leaves the choice to the rig's default.
  SkeletalAnimation& Make(Rig rig, std::string starting = "", bool startingLoop = true) {
    auto c = std::make_unique<SkeletalAnimation>();
    c->skeletonData = std::move(rig);
    c->startingAnimation = std::move(starting);
    c->startingLoop = startingLoop;
    return static_cast<SkeletalAnimation&>(world.CreateObject("Fox").AttachComponent(std::move(c)));
  }

  // Steps until `done` holds; the frame it first held, or -1.
  template <class F>
  int64_t StepUntil(F done, int maxFrames = 1000) {
    // Each round steps before it asks, so a condition that already holds is reported one frame
    // later, not at the current frame.
    for (int i = 0; i < maxFrames; ++i) {
      world.Step();
      if (done()) return world.frameCount();
    }
    // No test expects -1, so a condition that never comes true shows up as a failed comparison
    // instead of an endless loop.
    return -1;
  }

  World world;
  Rig rig = ParseRig(kRigText);
};

// ------------------------------------------------------------ rig files

TEST(RigFile, ReadsDurationsMotionsPartsAndDefault) {
  Rig rig = ParseRig(kRigText);
  ASSERT_TRUE(rig);
  EXPECT_EQ(rig->defaultAnimation, "idle");
  ASSERT_EQ(rig->animations.size(), 4u);
  EXPECT_EQ(rig->animations[0].name, "idle");  // file order
  EXPECT_FLOAT_EQ(rig->FindAnimation("idle")->duration, 2.0f);
  EXPECT_FLOAT_EQ(rig->FindAnimation("play")->duration, 1.0f);
  EXPECT_EQ(rig->FindAnimation("play")->motion.motion, Motion::Bounce);
  ASSERT_NE(rig->FindAnimation("play")->PartMotion("tail"), nullptr);
  EXPECT_FLOAT_EQ(rig->FindAnimation("play")->PartMotion("tail")->amplitude, 2.0f);
  ASSERT_EQ(rig->parts.size(), 2u);
  EXPECT_EQ(rig->parts[0].drawOrder, 0);  // its place in the list
  EXPECT_EQ(rig->parts[1].drawOrder, 3);
  EXPECT_EQ(rig->parts[1].offset, Vec2(1, 0.5f));
}

// Damage to the overall structure yields no asset at all: unreadable text, a top level that is not
// an object, animations given as a list, or no animations. The log has to name the path, since the
// caller gets nothing else to identify the file by.
TEST(RigFile, DamagedFileIsAnErrorAndReadsAsNone) {
  const char* cases[] = {"", "not json", "[1, 2]", R"({"animations": [1]})", R"({"parts": []})"};
  for (const char* text : cases) {
    // A fresh capture for each case keeps one case's message from satisfying the check of the
    // next.
    LogCapture log;
    EXPECT_FALSE(RigAsset::ParseText(text, "rigs/broken.rig")) << text;
    EXPECT_TRUE(log.Contains("rigs/broken.rig")) << text;
  }
}

// One wrong value inside an otherwise readable rig, with what the animation should hold afterwards
// and a piece of text the log must contain.
struct BadValueCase {
  const char* animation;   // the JSON of one animation named "a"
  float duration;
  Motion motion;
  const char* logged;
};

// In contrast to structural damage, a bad value costs only itself. With duration 0 and motion
// "bounce", the duration becomes 1.0 while Bounce is kept; with duration 0.4 and an unknown
// motion, 0.4 stays and the motion becomes None.
TEST(RigFile, BadValuesAreWarningsAndTakeDefaults) {
  const BadValueCase cases[] = {
      {R"({"duration": 0, "motion": "bounce"})", 1.0f, Motion::Bounce, "duration"},
      {R"({"duration": -2})", 1.0f, Motion::None, "duration"},
      {R"({"duration": "long"})", 1.0f, Motion::None, "duration"},
      {R"({"motion": "wiggle"})", 1.0f, Motion::None, "no duration"},
      {R"({"duration": 0.4, "motion": "wiggle"})", 0.4f, Motion::None, "wiggle"},
      {R"({"duration": 0.4, "motion": 3})", 0.4f, Motion::None, "motion"},
      {R"(7)", 1.0f, Motion::None, "expected an object"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    // Wraps the fragment into a whole rig; the last case, for example, becomes {"animations":
    // {"a": 7}}.
    std::string text = std::string(R"({"animations": {"a": )") + c.animation + "}}";
    auto rig = RigAsset::ParseText(text, "rigs/odd.rig");
    ASSERT_TRUE(rig) << c.animation;
    EXPECT_FLOAT_EQ(rig->FindAnimation("a")->duration, c.duration) << c.animation;
    EXPECT_EQ(rig->FindAnimation("a")->motion.motion, c.motion) << c.animation;
    EXPECT_TRUE(log.Contains(c.logged)) << c.animation;
    EXPECT_TRUE(log.Contains("rigs/odd.rig")) << c.animation;
  }
}

// "b" stands before "a" in the text, so the result tells file order apart from alphabetical order.
TEST(RigFile, UnknownDefaultFallsBackToTheFirstAnimation) {
  LogCapture log;
  auto rig = RigAsset::ParseText(R"({"default": "dance", "animations": {"b": {"duration": 1}, "a": {"duration": 1}}})",
                                 "rigs/x.rig");
  ASSERT_TRUE(rig);
  EXPECT_EQ(rig->defaultAnimation, "b");
  EXPECT_TRUE(log.Contains("dance"));
}

// ------------------------------------------------------------ motions

struct PoseCase {
  Motion motion;
  float amplitude;
  float t;
  int pass;
  Pose expected;
};

// Amplitude scales the motion: a bounce peaks at 0.25 halfway through, or at 0.5 with amplitude 2.
// Pop and Fade act on pass 0 only and rest afterwards, while Bounce and Sway repeat on later
// passes. For Pour and Fill, amplitude 0 means nothing shows at all, even at times when amplitude
// 1 gives the rest pose.
TEST(Motions, PosesAtKnownTimes) {
  const PoseCase cases[] = {
      {Motion::None, 1, 0.3f, 0, {}},
      {Motion::Bounce, 1, 0.5f, 0, {{0, 0.25f}, 0, {1, 1}, 1}},
      {Motion::Bounce, 2, 0.5f, 3, {{0, 0.5f}, 0, {1, 1}, 1}},
      {Motion::Bounce, 1, 1.0f, 0, {}},
      {Motion::Sway, 1, 0.25f, 0, {{0, 0}, 6, {1, 1}, 1}},
      {Motion::Sway, 1, 0.75f, 1, {{0, 0}, -6, {1, 1}, 1}},
      {Motion::Shake, 1, 1.0f / 16, 0, {{0.06f, 0}, 0, {1, 1}, 1}},
      {Motion::Pulse, 1, 0.5f, 0, {{0, 0}, 0, {1.1f, 1.1f}, 1}},
      {Motion::Walk, 1, 0.25f, 0, {{0, 0.08f}, 3, {1, 1}, 1}},
      {Motion::Spin, 1, 0.5f, 0, {{0, 0}, 180, {1, 1}, 1}},
      {Motion::Pop, 1, 0.0f, 0, {{0, 0}, 0, {0, 0}, 1}},
      {Motion::Pop, 1, 1.0f, 0, {}},
      {Motion::Pop, 1, 0.1f, 2, {}},  // only the first pass grows
      {Motion::Fade, 1, 0.25f, 0, {{0, 0}, 0, {1, 1}, 0.25f}},
      {Motion::Fade, 1, 0.25f, 1, {}},
      {Motion::FadeOut, 1, 0.25f, 0, {{0, 0}, 0, {1, 1}, 0.75f}},
      {Motion::Tilt, 1, 0.5f, 0, {{0, 0}, -75, {1, 1}, 1}},
      {Motion::Tilt, 1, 1.0f, 0, {}},
      {Motion::Pour, 1, 0.1f, 0, {{0, 0}, 0, {1, 1}, 0}},
      {Motion::Pour, 1, 0.5f, 0, {}},
      {Motion::Pour, 1, 0.9f, 0, {{0, 0}, 0, {1, 1}, 0}},
      {Motion::Pour, 0, 0.5f, 0, {{0, 0}, 0, {1, 1}, 0}},
      {Motion::Fill, 1, 0.5f, 0, {{0, 0}, 0, {1, 0.5f}, 1}},
      {Motion::Fill, 1, 0.1f, 0, {{0, 0}, 0, {1, 0}, 1}},
      {Motion::Fill, 1, 0.25f, 1, {}},  // full once the first pass is over
      {Motion::Fill, 0, 0.75f, 2, {{0, 0}, 0, {1, 0}, 1}},
  };
  for (const auto& c : cases) {
    Pose p = MotionPose(c.motion, c.amplitude, c.t, c.pass);
    SCOPED_TRACE(std::string(MotionName(c.motion)) + " t=" + std::to_string(c.t));
    EXPECT_NEAR(p.offset.x, c.expected.offset.x, 1e-5);
    EXPECT_NEAR(p.offset.y, c.expected.offset.y, 1e-5);
    // Rotation gets a wider tolerance because its values are larger: near 180, neighbouring floats
    // are already about 1.5e-5 apart, more than the 1e-5 used for the other fields.
    EXPECT_NEAR(p.rotation, c.expected.rotation, 1e-4);
    EXPECT_NEAR(p.scale.x, c.expected.scale.x, 1e-5);
    EXPECT_NEAR(p.scale.y, c.expected.scale.y, 1e-5);
    EXPECT_NEAR(p.alpha, c.expected.alpha, 1e-5);
  }
}

// The table above fixes only the two ends of the pop, 0 and 1, so this samples 101 points between
// them to make sure the scale rises past full size before settling.
TEST(Motions, PopOvershootsOnTheWayUp) {
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, MotionPose(Motion::Pop, 1, i / 100.0f, 0).scale.x);
  EXPECT_GT(peak, 1.05f);
}

// The list is written out by hand, so a newly added motion is not covered until it is named here.
TEST(Motions, EveryNameReadsBack) {
  for (auto m : {Motion::None, Motion::Bounce, Motion::Sway, Motion::Shake, Motion::Pulse, Motion::Walk, Motion::Spin,
                 Motion::Pop, Motion::Fade, Motion::FadeOut, Motion::Tilt, Motion::Pour, Motion::Fill})
    EXPECT_EQ(MotionFromName(MotionName(m)), m);
  EXPECT_FALSE(MotionFromName("wiggle"));
}

// ------------------------------------------------------------ playing

TEST_F(SkeletalTest, DefaultAnimationStartsLoopingOnAwake) {
  auto& anim = Make(rig);
  EXPECT_EQ(anim.CurrentAnimationName(0), "idle");
  EXPECT_TRUE(anim.GetCurrent(0).loop());
}

TEST_F(SkeletalTest, StartingAnimationOverridesTheDefault) {
  auto& anim = Make(rig, "play", false);
  EXPECT_EQ(anim.CurrentAnimationName(0), "play");
  EXPECT_FALSE(anim.GetCurrent(0).loop());
}

// The cases share one world and run back to back, each replacing the entry before it. Frames are
// therefore counted from the moment of setting: "play" completes at frame 60, "short" at 90 and
// "idle" at 210, which gives 60, 30 and 120.
TEST_F(SkeletalTest, DurationsComeFromTheRig) {
  auto& anim = Make(rig);
  struct Case {
    const char* name;
    int64_t completesAt;
  } cases[] = {{"play", 60}, {"short", 30}, {"idle", 120}};
  for (const auto& c : cases) {
    TrackEntry e = anim.SetAnimation(0, c.name, false);
    int64_t from = world.frameCount();
    EXPECT_EQ(StepUntil([&] { return e.IsComplete(); }) - from, c.completesAt) << c.name;
    EXPECT_FLOAT_EQ(e.duration(), anim.AnimationDuration(c.name));
  }
}

// Seven seconds are 420 frames, enough for passes ending at 120, 240 and 360 but not for the
// fourth at 480. The entry's own callback and the component-wide signal must fire in the same
// frames, and a looping entry does not end by completing.
TEST_F(SkeletalTest, LoopingEntryCompletesOnceEveryPass) {
  auto& anim = Make(rig);
  TrackEntry idle = anim.SetAnimation(0, "idle", true);
  std::vector<int64_t> own, all;
  idle.OnComplete([&] { own.push_back(world.frameCount()); });
  Subscription seenAll = anim.Completed().Add([&](const TrackEntry& e) {
    EXPECT_EQ(e, idle);
    all.push_back(world.frameCount());
  });
  world.Advance(7.0);
  EXPECT_EQ(own, (std::vector<int64_t>{120, 240, 360}));
  EXPECT_EQ(all, own);
  EXPECT_EQ(idle.CompletedPasses(), 3);
  EXPECT_FALSE(idle.HasEnded());
}

// A finished one-shot stays current, so it is complete without having ended. Its time for posing
// stops at the end of the pass: after 3.5 s the pose equals the motion at t = 1 of pass 0, and no
// second completion is reported.
TEST_F(SkeletalTest, OneShotCompletesOnceAndHoldsItsLastPose) {
  auto& anim = Make(rig);
  TrackEntry play = anim.SetAnimation(0, "play", false);
  int completions = 0;
  play.OnComplete([&] { ++completions; });
  world.Advance(0.5);
  EXPECT_NEAR(anim.CurrentPose().offset.y, 0.25f, 1e-3);  // top of the bounce
  world.Advance(3.0);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(play.IsComplete());
  EXPECT_FALSE(play.HasEnded());
  EXPECT_EQ(anim.CurrentAnimationName(), "play");
  EXPECT_EQ(anim.CurrentPose(), MotionPose(Motion::Bounce, 1, 1, 0));
}

// The handover happens in the very frame the one-shot completes, with no idle frame between. The
// queued entry counts from there, so its 2 s pass ends at frame 60 + 120 = 180.
TEST_F(SkeletalTest, PlayThenQueuedIdle) {
  auto& anim = Make(rig);
  TrackEntry play = anim.SetAnimation(0, "play", false);
  TrackEntry idle = anim.AddAnimation(0, "idle", true);
  EXPECT_FALSE(idle.HasStarted());
  world.Advance(59.0 / 60);
  EXPECT_EQ(anim.CurrentAnimationName(), "play");
  world.Step();
  EXPECT_EQ(anim.CurrentAnimationName(), "idle");
  EXPECT_TRUE(play.IsComplete());  // its pass ended where the queued one took over
  EXPECT_TRUE(play.HasEnded());
  EXPECT_TRUE(idle.HasStarted());
  EXPECT_TRUE(anim.GetCurrent(0).loop());
  EXPECT_EQ(StepUntil([&] { return idle.IsComplete(); }), 60 + 120);
}

// The label becomes the test's name, so it must be unique and made of letters, digits or
// underscores only.
struct QueueCase {
  const char* label;
  const char* current;
  bool loop;
  double playedBefore;  // seconds of the current entry before queueing
  float delay;
  int64_t takesOverAt;  // frame
};

class QueueTable : public SkeletalTest, public ::testing::WithParamInterface<QueueCase> {};

// A queued entry waits for the end of the pass now playing, plus the delay. Half a second into the
// 2 s loop with a 0.5 s delay gives 2.0 + 0.5 = 2.5 s, frame 150; queued at 2.5 s without a delay,
// it waits for the second pass to end at 4.0 s, frame 240. If the one-shot has long completed, the
// change comes with the next step.
TEST_P(QueueTable, QueuedEntryTakesOverWhereItShould) {
  const QueueCase& c = GetParam();
  auto& anim = Make(rig);
  anim.SetAnimation(0, c.current, c.loop);
  world.Advance(c.playedBefore);
  TrackEntry queued = anim.AddAnimation(0, "short", false, c.delay);
  EXPECT_EQ(StepUntil([&] { return anim.CurrentAnimationName() == "short"; }), c.takesOverAt);
  EXPECT_TRUE(queued.HasStarted());
}

INSTANTIATE_TEST_SUITE_P(
    Queueing, QueueTable,
    ::testing::Values(QueueCase{"AfterTheLoopPassItIsIn", "idle", true, 0.5, 0, 120},
                      QueueCase{"AfterTheSecondLoopPass", "idle", true, 2.5, 0, 240},
                      QueueCase{"AfterTheLoopPassPlusDelay", "idle", true, 0.5, 0.5f, 150},
                      QueueCase{"AfterTheOneShotCompletes", "play", false, 0.25, 0, 60},
                      QueueCase{"AfterTheOneShotPlusDelay", "play", false, 0.25, 0.25f, 75},
                      QueueCase{"NextFrameAfterACompletedOneShot", "play", false, 2.0, 0, 121}),
    [](const auto& p) { return std::string(p.param.label); });

// With nothing to wait for, the entry becomes current at once, but its motion holds off for the
// delay: 30 frames of waiting plus 60 of playing give frame 90.
TEST_F(SkeletalTest, QueueOnAnEmptyTrackStartsAfterTheDelay) {
  auto& anim = Make(rig);
  anim.ClearTracks();
  TrackEntry e = anim.AddAnimation(0, "play", false, 0.5f);
  EXPECT_EQ(anim.CurrentAnimationName(), "play");
  EXPECT_EQ(anim.CurrentPose(), Pose{});  // still at rest during the delay
  EXPECT_EQ(StepUntil([&] { return e.IsComplete(); }), 90);
}

// Each queued entry is timed from the one queued before it, not from the one playing. "play" ends
// at 60, "short" at 90, the delay lasts until 105 and the last entry completes at 165.
TEST_F(SkeletalTest, EntriesQueuedInARowPlayInTurn) {
  auto& anim = Make(rig);
  anim.SetAnimation(0, "play", false);
  anim.AddAnimation(0, "short", false);
  TrackEntry last = anim.AddAnimation(0, "play", false, 0.25f);
  std::vector<std::string> seen;
  Subscription seenAll = anim.Completed().Add([&](const TrackEntry& e) { seen.push_back(e.name()); });
  EXPECT_EQ(StepUntil([&] { return last.IsComplete(); }), 60 + 30 + 15 + 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"play", "short", "play"}));
}

TEST_F(SkeletalTest, LoopQueuedOnceMoreAfterTheCurrentLoop) {
  // Loop "play", queue a single "play" after the loop, then idle.
  auto& anim = Make(rig);
  // Queued at 0.3 s, the single pass takes over at frame 60, so the loop completes only once. The
  // single pass completes at frame 120 and is still held when the test looks at frame 180.
  TrackEntry looping = anim.SetAnimation(0, "play", true);
  world.Advance(0.3);
  TrackEntry once = anim.AddAnimation(0, "play", false);
  world.Advance(2.7);
  EXPECT_EQ(looping.CompletedPasses(), 1);
  EXPECT_TRUE(looping.HasEnded());
  EXPECT_EQ(once.CompletedPasses(), 1);
  EXPECT_EQ(anim.GetCurrent(0), once);  // holding its last pose
}

// Being replaced halfway ends an entry without completing it, so its callback must stay silent. An
// entry still waiting in the queue ends too, although it never started.
TEST_F(SkeletalTest, SetAnimationReplacesWithoutCompletingTheOldEntry) {
  auto& anim = Make(rig);
  TrackEntry play = anim.SetAnimation(0, "play", false);
  TrackEntry queued = anim.AddAnimation(0, "short", false);
  int completions = 0;
  play.OnComplete([&] { ++completions; });
  world.Advance(0.5);
  TrackEntry idle = anim.SetAnimation(0, "idle", true);
  world.Advance(3.0);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(play.IsComplete());
  EXPECT_TRUE(play.HasEnded());
  EXPECT_TRUE(queued.HasEnded());  // the queue went with it
  EXPECT_FALSE(queued.HasStarted());
  EXPECT_EQ(anim.GetCurrent(0), idle);
}

// Covers a playing entry, a queued one and one on a second track. Three more seconds are played
// after clearing to show that no completion arrives late.
TEST_F(SkeletalTest, ClearTracksEndsEverything) {
  auto& anim = Make(rig);
  TrackEntry play = anim.SetAnimation(0, "play", false);
  TrackEntry idle = anim.AddAnimation(0, "idle", true);
  TrackEntry upper = anim.SetAnimation(1, "short", true);
  int completions = 0;
  Subscription seenAll = anim.Completed().Add([&](const TrackEntry&) { ++completions; });
  anim.ClearTracks();
  for (const TrackEntry* e : {&play, &idle, &upper}) EXPECT_TRUE(e->HasEnded()) << e->name();
  EXPECT_TRUE(anim.GetCurrent(0).IsEmpty());
  EXPECT_EQ(anim.CurrentAnimationName(0), "");
  world.Advance(3.0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(anim.CurrentPose(), Pose{});
}

TEST_F(SkeletalTest, ClearTrackLeavesTheOthers) {
  auto& anim = Make(rig);
  TrackEntry upper = anim.SetAnimation(1, "short", true);
  anim.ClearTrack(0);
  EXPECT_EQ(anim.CurrentAnimationName(0), "");
  EXPECT_EQ(anim.GetCurrent(1), upper);
  EXPECT_FALSE(upper.HasEnded());
}

// Both ways of adding an animation must refuse an unknown name in the same manner: one log line
// naming the rig and the animation, and an empty entry that can still be asked for its state.
TEST_F(SkeletalTest, UnknownNameIsOneLogLineAndNoEntry) {
  auto& anim = Make(rig);
  TrackEntry idle = anim.GetCurrent(0);
  for (bool queue : {false, true}) {
    LogCapture log;
    TrackEntry e = queue ? anim.AddAnimation(0, "dance", false) : anim.SetAnimation(0, "dance", false);
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_FALSE(e.IsComplete());
    EXPECT_EQ(e.name(), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("rigs/fox.rig"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("'dance'"), std::string::npos);
  }
  EXPECT_EQ(anim.GetCurrent(0), idle);  // what played goes on
  EXPECT_FALSE(idle.HasEnded());
}

// Tracks run from 0 to kMaxTracks - 1, so the limit itself is already out of range. The count of
// three covers the two failed sets and the clear; the query comes after it.
TEST_F(SkeletalTest, BadTrackIsLoggedAndIgnored) {
  auto& anim = Make(rig);
  LogCapture log;
  EXPECT_TRUE(anim.SetAnimation(-1, "play", false).IsEmpty());
  EXPECT_TRUE(anim.SetAnimation(SkeletalAnimation::kMaxTracks, "play", false).IsEmpty());
  anim.ClearTrack(99);
  EXPECT_EQ(log.Count("no track"), 3u);
  EXPECT_TRUE(anim.GetCurrent(-1).IsEmpty());
}

// ------------------------------------------------------------ sequences

Sequence PlayAndWait(SkeletalAnimation& anim, World& w, std::string name, int64_t& resumedAt, bool& complete) {
  TrackEntry e = anim.SetAnimation(0, name, false);
  co_await e;
  resumedAt = w.frameCount();
  complete = e.IsComplete();
}

TEST_F(SkeletalTest, SequenceResumesAfterTheEntryCompletes) {
  auto& anim = Make(rig);
  int64_t resumedAt = -1;
  bool complete = false;
  world.StartSequence(PlayAndWait(anim, world, "play", resumedAt, complete));
  world.Advance(59.0 / 60);
  EXPECT_EQ(resumedAt, -1);
  world.Advance(2.0 / 60);
  // Completed in frame 60's animation pass; sequences run before it, so
  // the sequence goes on in frame 61.
  EXPECT_EQ(resumedAt, 61);
  EXPECT_TRUE(complete);
}

// The entry is replaced after frame 30, and the sequence goes on in the next one. The flag starts
// as true so that reading false proves the sequence really wrote it.
TEST_F(SkeletalTest, SequenceAwaitingAReplacedEntryResumes) {
  auto& anim = Make(rig);
  int64_t resumedAt = -1;
  bool complete = true;
  world.StartSequence(PlayAndWait(anim, world, "play", resumedAt, complete));
  world.Advance(0.5);
  anim.SetAnimation(0, "idle", true);
  world.Step();
  EXPECT_EQ(resumedAt, 31);
  EXPECT_FALSE(complete);
}

// An empty entry has nothing to wait for, so the sequence runs to its end inside StartSequence,
// while the frame count is still 0.
TEST_F(SkeletalTest, SequenceAwaitingAnUnknownNameDoesNotWait) {
  auto& anim = Make(rig);
  int64_t resumedAt = -1;
  bool complete = true;
  LogCapture log;
  world.StartSequence(PlayAndWait(anim, world, "dance", resumedAt, complete));
  EXPECT_EQ(resumedAt, 0);  // ran on at once
  EXPECT_FALSE(complete);
}

// The entry handle stays usable after its component is gone and reports that it ended. The
// component reference does not, so nothing touches it after the step.
TEST_F(SkeletalTest, DestroyedComponentEndsItsEntries) {
  auto& anim = Make(rig);
  TrackEntry play = anim.SetAnimation(0, "play", false);
  world.Destroy(anim.object());
  world.Step();
  EXPECT_TRUE(play.HasEnded());
  EXPECT_FALSE(play.IsComplete());
}

// ------------------------------------------------------------ time

TEST_F(SkeletalTest, TimeScaleSpeedsUpAndZeroPauses) {
  auto& anim = Make(rig);
  anim.timeScale = 2;
  TrackEntry play = anim.SetAnimation(0, "play", false);
  EXPECT_EQ(StepUntil([&] { return play.IsComplete(); }), 30);
  anim.timeScale = 0;
  TrackEntry again = anim.SetAnimation(0, "play", false);
  world.Advance(3.0);
  EXPECT_EQ(again.trackTime(), 0);
}

// Time spent hidden does not count: 30 frames before, 120 hidden and 30 after make a track time of
// 1.0 s, not 3.0.
TEST_F(SkeletalTest, HiddenAnimationPauses) {
  auto& anim = Make(rig);
  TrackEntry play = anim.SetAnimation(0, "play", false);
  world.Advance(0.5);
  anim.object().SetActive(false);
  world.Advance(2.0);
  EXPECT_FALSE(play.IsComplete());
  anim.object().SetActive(true);
  int64_t shownAt = world.frameCount();
  EXPECT_EQ(StepUntil([&] { return play.IsComplete(); }) - shownAt, 30);
  EXPECT_NEAR(play.trackTime(), 1.0, 1e-6);
}

// Lets a test run code from inside a frame's Update, which it cannot do from between steps.
struct Setter : Component {
  KUDAK_COMPONENT(Setter)
  std::function<void()> onUpdate;
  void Update() override {
    // The stored function is taken out before it is called, so it runs once and may itself store
    // another one for a later update.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

// The frame in which an entry is set adds nothing to its time. Set during frame 2, it still reads
// 0 when that frame is over and completes at 2 + 60 = 62.
TEST_F(SkeletalTest, EntrySetDuringAFrameStartsCountingNextFrame) {
  auto& anim = Make(rig);
  TrackEntry e;
  auto& setter = anim.object().AddComponent<Setter>();
  world.Step();
  setter.onUpdate = [&] { e = anim.SetAnimation(0, "play", false); };
  world.Step();  // frame 2: set during Update
  EXPECT_EQ(e.trackTime(), 0);
  EXPECT_EQ(StepUntil([&] { return e.IsComplete(); }), 62);
}

// ------------------------------------------------------------ no rig

TEST_F(SkeletalTest, WithoutARigNamesPlayOneSecondWithNoMotion) {
  // The capture has to exist before Make, because the message is logged while the component wakes.
  LogCapture log;
  auto& anim = Make({}, "hello", false);
  EXPECT_TRUE(log.Contains("no rig"));
  EXPECT_EQ(anim.CurrentAnimationName(), "hello");
  TrackEntry e = anim.SetAnimation(0, "anything", false);
  EXPECT_FLOAT_EQ(e.duration(), 1.0f);
  EXPECT_EQ(StepUntil([&] { return e.IsComplete(); }), 60);
  EXPECT_EQ(anim.CurrentPose(), Pose{});
  EXPECT_TRUE(anim.Parts().empty());
}

// Assigning a new rig does not disturb what is playing. Only a forced Initialize ends the old
// entries, takes parts and names from the new rig and starts its default; the new rig lists no
// parts, so the old two must be gone.
TEST_F(SkeletalTest, InitializeReadsANewRigAndItsDefaultTakesOver) {
  auto& anim = Make(rig);
  TrackEntry old = anim.SetAnimation(0, "play", false);
  anim.skeletonData = ParseRig(R"({"default": "wave", "animations": {"wave": {"duration": 0.5, "motion": "shake"}}})",
                               "rigs/owl.rig");
  anim.Initialize(false);  // already initialised: nothing changes
  EXPECT_EQ(anim.GetCurrent(0), old);
  anim.Initialize(true);
  EXPECT_TRUE(old.HasEnded());
  EXPECT_EQ(anim.CurrentAnimationName(), "wave");
  EXPECT_TRUE(anim.GetCurrent(0).loop());
  EXPECT_TRUE(anim.Parts().empty());
  LogCapture log;
  EXPECT_TRUE(anim.SetAnimation(0, "play", false).IsEmpty());  // the old rig's name
  EXPECT_TRUE(log.Contains("rigs/owl.rig"));
}

// ------------------------------------------------------------ drawing

TEST_F(SkeletalTest, PosesFollowTheCurrentEntry) {
  auto& anim = Make(rig);
  anim.SetAnimation(0, "idle", true);
  world.Advance(0.5);  // a quarter of the sway
  EXPECT_NEAR(anim.CurrentPose().rotation, 6, 1e-3);
  world.Advance(2.0);  // a quarter into the second pass
  EXPECT_NEAR(anim.CurrentPose().rotation, 6, 1e-3);
  EXPECT_EQ(anim.PartPose("tail"), Pose{});  // idle gives the tail no motion of its own

  anim.SetAnimation(0, "play", false);
  world.Advance(0.25);
  EXPECT_NEAR(anim.CurrentPose().offset.y, 0.25f * std::sin(3.14159265f * 0.25f), 1e-4);
  EXPECT_NEAR(anim.PartPose("tail").rotation, 12, 1e-3);
  EXPECT_EQ(anim.PartPose("body"), Pose{});
  EXPECT_EQ(anim.PartPose("wing"), Pose{});
}

// The animation lasts 0.5 s, so 0.1 s is t = 0.2 of the first pass and 0.6 s is t = 0.2 of the
// second, where the scale must already be full.
TEST_F(SkeletalTest, LoopingPopGrowsOnItsFirstPassOnly) {
  auto& anim = Make(rig);
  anim.SetAnimation(0, "appear", true);
  world.Advance(0.1);
  EXPECT_NEAR(anim.CurrentPose().scale.x, MotionPose(Motion::Pop, 1, 0.2f, 0).scale.x, 1e-4);
  EXPECT_LT(anim.CurrentPose().scale.x, 0.9f);
  world.Advance(0.5);  // the same place in the second pass
  EXPECT_EQ(anim.CurrentPose().scale, Vec2(1, 1));
}

// Sway only turns and bounce only moves, so when the two tracks are combined each contribution
// shows in full: t = 0.25 of "idle" and t = 0.5 of "play".
TEST_F(SkeletalTest, TracksLayerTheirPoses) {
  auto& anim = Make(rig);
  anim.SetAnimation(0, "idle", true);
  anim.SetAnimation(1, "play", true);
  world.Advance(0.5);
  Pose p = anim.CurrentPose();
  EXPECT_NEAR(p.rotation, 6, 1e-3);
  EXPECT_NEAR(p.offset.y, 0.25f, 1e-3);
}

// A part's order is added to the component's: the tail's 3 from the rig gives 4 + 3 = 7. Setting a
// part's order replaces the rig's value instead of adding to it, hence 4 + 8 = 12. With two parts,
// index 2 is the first invalid one.
TEST_F(SkeletalTest, PartsAndSortKeys) {
  auto& anim = Make(rig);
  anim.sortingLayer = "Foreground";
  anim.sortingOrder = 4;
  ASSERT_EQ(anim.Parts().size(), 2u);
  EXPECT_EQ(anim.FindPart("tail"), 1);
  EXPECT_EQ(anim.Parts()[1].size, Vec2(1, 0.5f));
  EXPECT_FALSE(anim.Parts()[1].sprite);  // the rig names no picture
  int layer = world.SortingLayerIndex("Foreground");
  EXPECT_EQ(anim.GetSortKey(), (SortKey{layer, 4}));
  EXPECT_EQ(anim.PartSortKey(0), (SortKey{layer, 4}));
  EXPECT_EQ(anim.PartSortKey(1), (SortKey{layer, 7}));
  anim.SetPartSortingOrder(1, 8);
  EXPECT_EQ(anim.PartSortKey(1), (SortKey{layer, 12}));
  EXPECT_EQ(SortKeyOf(anim.object()), (SortKey{layer, 4}));
  LogCapture log;
  anim.SetPartSortingOrder(2, 1);
  EXPECT_TRUE(log.Contains("no render part 2"));
}

// The copy shares the rig but gets an entry of its own, started from the copied starting
// animation. Hiding the template first means that only the copy's time runs once it is shown.
TEST_F(SkeletalTest, TemplateCopyPlaysOnItsOwn) {
  auto& anim = Make(rig, "play", false);
  anim.object().SetActive(false);
  TrackEntry original = anim.GetCurrent(0);
  Object& copy = world.Instantiate(anim.object());
  copy.SetActive(true);
  auto* copied = copy.GetComponent<SkeletalAnimation>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->skeletonData, anim.skeletonData);
  EXPECT_EQ(copied->CurrentAnimationName(), "play");
  EXPECT_FALSE(copied->GetCurrent(0) == original);
  world.Advance(1.0);
  EXPECT_TRUE(copied->GetCurrent(0).IsComplete());
  EXPECT_FALSE(original.IsComplete());  // the hidden template stays paused
}

// ------------------------------------------------------------ from files

class RigFromFiles : public ::testing::Test {
 protected:
  RigFromFiles() : root(folder.path()), world(WorldConfig{root, "", 1, true}) {
    Log::SetConsoleLevel(LogLevel::Error);
  }
  // ASSERT_TRUE leaves only this helper when it fails, not the calling test, which goes on and
  // fails at its own checks.
  static void Write(const std::string& path, const std::string& bytes) {
    Files::MakeDirectories(std::filesystem::path(path).parent_path().string());
    ASSERT_TRUE(Files::WriteAtomic(path, std::string_view(bytes)));
  }
  // Builds just the start of a PNG, enough to carry a width and height, with no pixel data. The
  // explicit length of 16 is needed because the literal contains zero bytes that would otherwise
  // cut the string short.
  static std::string Png(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first, so 240 is written as 0, 0, 0, 240.
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((v >> s) & 0xff));
    b.append(std::string(13, '\0'));
    return b;
  }
  // The order of these members matters: root is read from folder and world is built from root.
  // They are destroyed in reverse, so the world is gone before its folder is removed.
  testing::TempDir folder;  // each test's own, removed with it
  std::string root;
  test::TestWorld world;
};

// Sizes follow from the pictures at 100 pixels per unit: 240 by 120 becomes 2.4 by 1.2. The part
// gives no size, so it takes that of its 50 by 100 sprite. The rig also names no default, so its
// first animation plays.
TEST_F(RigFromFiles, LoadsThroughTheAssetLibraryWithPartPictures) {
  Write(root + "/rigs/cat.rig", R"({"picture": "pictures/cat.png", "animations": {"idle": {"duration": 1.5}},
    "parts": [{"name": "body", "sprite": "pictures/cat_body.png"}]})");
  Write(root + "/pictures/cat.png", Png(240, 120));
  Write(root + "/pictures/cat_body.png", Png(50, 100));
  Rig rig = world.System<AssetLibrary>().Load<RigAsset>("rigs/cat.rig");
  ASSERT_TRUE(rig);
  auto c = std::make_unique<SkeletalAnimation>();
  c->skeletonData = rig;
  auto& anim = static_cast<SkeletalAnimation&>(world.CreateObject("Cat").AttachComponent(std::move(c)));
  EXPECT_FLOAT_EQ(anim.GetCurrent(0).duration(), 1.5f);
  ASSERT_TRUE(anim.Picture());
  EXPECT_EQ(anim.PictureSize(), Vec2(2.4f, 1.2f));
  ASSERT_EQ(anim.Parts().size(), 1u);
  EXPECT_EQ(anim.Parts()[0].size, Vec2(0.5f, 1.0f));
}

// Checks that each field written in the scene text reaches the component before its first
// animation starts: "play" must run instead of the rig's first entry, "idle", and without looping.
TEST_F(RigFromFiles, SceneFileNamesTheRigAndTheStartingAnimation) {
  Write(root + "/rigs/dog.rig", R"({"animations": {"idle": {"duration": 2}, "play": {"duration": 0.75}}})");
  std::string error;
  auto doc = ParseScene(R"({"objects": [{"name": "Dog", "components": [{"type": "SkeletalAnimation",
      "skeletonData": "rigs/dog.rig", "startingAnimation": "play", "startingLoop": false,
      "timeScale": 1.5, "sortingLayer": "Front", "sortingOrder": 3, "color": [1, 1, 1, 0.5]}]}]})",
                        "dog.scene", &error);
  ASSERT_TRUE(doc) << error;
  world.BeginBatch();
  ASSERT_TRUE(InstantiateScene(world, *doc, world.System<AssetLibrary>().builtin(), &error)) << error;
  world.EndBatch();
  auto* anim = world.Find("Dog")->GetComponent<SkeletalAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->skeletonData.path(), "rigs/dog.rig");
  EXPECT_EQ(anim->CurrentAnimationName(), "play");
  EXPECT_FALSE(anim->GetCurrent(0).loop());
  EXPECT_EQ(anim->GetSortKey(), (SortKey{world.SortingLayerIndex("Front"), 3}));
  EXPECT_FLOAT_EQ(anim->color.a, 0.5f);
  world.Advance(0.5);  // 0.75 s at 1.5 times
  EXPECT_TRUE(anim->GetCurrent(0).IsComplete());
}

// The text breaks off in the middle of the object. Loading through the library must give the same
// result as parsing directly: no asset, and a log line with the path.
TEST_F(RigFromFiles, DamagedRigFileReadsAsNone) {
  Write(root + "/rigs/broken.rig", "{\"animations\": ");
  LogCapture log;
  EXPECT_FALSE(world.System<AssetLibrary>().Load<RigAsset>("rigs/broken.rig"));
  EXPECT_TRUE(log.Contains("rigs/broken.rig"));
}

}  // namespace
}  // namespace kudak
