/*
 * Checks tweens by stepping a world frame by frame and comparing values and callback frames with
 * exact expectations. A creator such as TweenLocalMoveX registers a tween with the world's manager
 * and returns a handle; the handle's chained setters configure it before the next frame advances
 * it. With 60 frames a second the usual 0.5 second tween takes 30 frames, and most expected
 * numbers follow from that. The cases go from timing and loops through completion, killing and
 * destroyed targets to sequences, punches, callbacks that alter the tween list, the creators and
 * bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/anim/tween.h"
#include "platform/anim/detail/tween_manager.h"  // ActiveCount
#include "platform/core/world.h"

namespace kudak {
namespace {

// Stand-ins for the image and alpha-group widgets.
struct Picture : Component {
  KUDAK_COMPONENT(Picture)
  Color color;
  float fillAmount = 1;
};
struct Group : Component {
  KUDAK_COMPONENT(Group)
  float alpha = 1;
};
struct Plain : Component {
  KUDAK_COMPONENT(Plain)
};

static_assert(TweenColorTarget<Picture> && TweenFillTarget<Picture> && !TweenAlphaTarget<Picture>);
static_assert(TweenAlphaTarget<Group> && !TweenColorTarget<Group> && !TweenFillTarget<Group>);
static_assert(!TweenColorTarget<Plain> && !TweenAlphaTarget<Plain> && !TweenFillTarget<Plain>);

class TweenTest : public ::testing::Test {
 protected:
  // Each step is one frame of 1/60 second, and frameCount reads 1 during the first, so after n
  // steps in a new world it equals n.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  float X() const { return obj.localPosition().x; }

  World world;
  Object& obj = world.CreateObject("mover");
};

// --- timing

struct FrameCase {
  // A row gives the curve, the number of frames after creation and the x expected for a move from
  // 0 to 10 over 30 frames.
  Ease ease;
  int steps;
  float expectedX;
};

class MoveFrames : public TweenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(MoveFrames, ValueAtKnownFrames) {
  TweenLocalMoveX(obj, 10, 0.5f).SetEase(GetParam().ease);
  Steps(GetParam().steps);
  EXPECT_NEAR(X(), GetParam().expectedX, 1e-4f);
}

// Builds names such as Linear_15frames. GoogleTest needs parameter names to be unique and made of
// letters, digits and underscores, so two rows with the same curve and step count would clash.
std::string FrameCaseName(const ::testing::TestParamInfo<FrameCase>& row) {
  return std::string(EaseName(row.param.ease)) + "_" + std::to_string(row.param.steps) + "frames";
}

// Linear adds a thirtieth of 10 per frame and stays at 10 after frame 30. OutQuad half way gives 1
// - 0.5 * 0.5 = 0.75, hence 7.5. InBack at 6 of 30 frames, t = 0.2, gives 2.70158 * 0.008 -
// 1.70158 * 0.04, about -0.04645, which times 10 is the value in the row.
INSTANTIATE_TEST_SUITE_P(Frames, MoveFrames,
                         ::testing::Values(FrameCase{Ease::Linear, 0, 0},  // nothing before the next frame
                                           FrameCase{Ease::Linear, 1, 10.0f / 30},
                                           FrameCase{Ease::Linear, 15, 5}, FrameCase{Ease::Linear, 29, 10.0f * 29 / 30},
                                           FrameCase{Ease::Linear, 30, 10}, FrameCase{Ease::Linear, 45, 10},
                                           FrameCase{Ease::OutQuad, 15, 7.5f},  // the default curve
                                           FrameCase{Ease::InBack, 6, -0.464506f}),  // dips below the start
                         FrameCaseName);

// Sets no curve. Half way, a linear move would be at 5, so 7.5 tells the two apart.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  TweenLocalMoveX(obj, 10, 0.5f);
  Steps(15);
  EXPECT_NEAR(X(), 7.5f, 1e-4f);
}

// A component that starts a tween in its Update of a chosen frame.
struct Starter : Component {
  KUDAK_COMPONENT(Starter)
  int64_t atFrame = 0;
  // Stays -1 until the completion callback runs, which lets the test tell "not yet" from any real
  // frame number.
  int64_t completedFrame = -1;
  // The tween is made before the tween phase of the same frame, yet it must not advance in it; its
  // first step belongs to the following frame. The callback writes through this component, so the
  // component has to live until the tween ends.
  void Update() override {
    if (world().frameCount() != atFrame) return;
    TweenLocalMoveX(object(), 10, 0.5f).OnComplete([this] { completedFrame = world().frameCount(); });
  }
};

TEST_F(TweenTest, TweenMadeInFrameNEndsInFrameNPlus30) {
  auto& starter = obj.AddComponent<Starter>();
  starter.atFrame = 5;
  // Made in frame 5, the tween ends in frame 35. After 34 steps it is one frame short, so both the
  // callback and the end value must still be missing.
  Steps(34);
  EXPECT_EQ(starter.completedFrame, -1);
  EXPECT_LT(X(), 10);
  Steps(1);
  EXPECT_EQ(starter.completedFrame, 35);
  EXPECT_EQ(X(), 10);
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadAfterIt) {
  int startedAt = -1;
  // One second of delay is 60 frames. OnStart marks the end of the delay, not the creation of the
  // tween.
  auto h = TweenLocalMoveX(obj, 10, 0.5f).SetEase(Ease::Linear).SetDelay(1).OnStart([&] {
    startedAt = static_cast<int>(world.frameCount());
  });
  Steps(30);
  obj.SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  Steps(29);
  EXPECT_EQ(X(), 4);
  EXPECT_EQ(startedAt, -1);
  // A tween that is waiting out its delay already counts as playing.
  EXPECT_TRUE(h.IsPlaying());
  Steps(1);
  EXPECT_EQ(startedAt, 60);
  Steps(15);
  // Half way from the start value 4 to 10 is 7; had the start been read at creation, x would be 5.
  EXPECT_NEAR(X(), 7, 1e-4f);
  Steps(15);
  EXPECT_EQ(X(), 10);
  EXPECT_FALSE(h.IsActive());
}

// --- loops

struct LoopCase {
  LoopType type;
  // Total number of passes, not extra repeats. A negative count loops without end, and 0 gives a
  // single pass like 1.
  int count;
  int steps;
  float expectedX;
  bool stillActive;
};

// Combines the shared world and object with one LoopCase per run.
class Loops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, ValueAfterSteps) {
  const LoopCase& c = GetParam();
  auto h = TweenLocalMoveX(obj, 10, 0.5f).SetEase(Ease::Linear).SetLoops(c.count, c.type);
  Steps(c.steps);
  EXPECT_NEAR(X(), c.expectedX, 1e-3f);
  EXPECT_EQ(h.IsActive(), c.stillActive);
}

std::string LoopCaseName(const ::testing::TestParamInfo<LoopCase>& row) {
  // Indexed by the enum's numeric value, so the order must follow LoopType. A negative count is
  // spelled Endless because a minus sign is not allowed in a test name.
  const char* type[] = {"Restart", "Yoyo", "Incremental"};
  const LoopCase& c = row.param;
  return std::string(type[static_cast<int>(c.type)]) + (c.count < 0 ? "Endless" : std::to_string(c.count)) + "_" +
         std::to_string(c.steps) + "frames";
}

// A finished pass moves on at once to the start of the next, so Restart shows 0 at frame 30, but
// after the last pass it stays at 10. Yoyo ends at 0 after an even number of passes and at 10
// after an odd one. Incremental adds 10 per pass: frame 45 gives 10 + 5 = 15. Endless yoyo at
// frame 645 has done 21 passes and is half way back, at 5.
INSTANTIATE_TEST_SUITE_P(
    Passes, Loops,
    ::testing::Values(LoopCase{LoopType::Restart, 2, 15, 5, true}, LoopCase{LoopType::Restart, 2, 30, 0, true},
                      LoopCase{LoopType::Restart, 2, 45, 5, true}, LoopCase{LoopType::Restart, 2, 60, 10, false},
                      LoopCase{LoopType::Yoyo, 2, 45, 5, true}, LoopCase{LoopType::Yoyo, 2, 60, 0, false},
                      LoopCase{LoopType::Yoyo, 3, 90, 10, false},
                      LoopCase{LoopType::Incremental, 3, 45, 15, true},
                      LoopCase{LoopType::Incremental, 3, 90, 30, false},
                      LoopCase{LoopType::Restart, 1, 30, 10, false}, LoopCase{LoopType::Restart, 0, 30, 10, false},
                      LoopCase{LoopType::Restart, -1, 615, 5, true}, LoopCase{LoopType::Yoyo, -1, 645, 5, true},
                      LoopCase{LoopType::Yoyo, -1, 660, 0, true}),
    LoopCaseName);

TEST_F(TweenTest, StepCallbacksEveryPassAndCompleteOnceAfterTheLast) {
  std::vector<int64_t> steps, completes;
  TweenLocalMoveX(obj, 10, 0.5f)
      .SetLoops(3, LoopType::Restart)
      .OnStepComplete([&] { steps.push_back(world.frameCount()); })
      .OnComplete([&] { completes.push_back(world.frameCount()); });
  Steps(200);
  // Three passes of 30 frames. The last one reports both its own end and the completion, in the
  // same frame.
  EXPECT_EQ(steps, (std::vector<int64_t>{30, 60, 90}));
  EXPECT_EQ(completes, (std::vector<int64_t>{90}));
}

TEST_F(TweenTest, EndlessLoopNeverCompletesUntilKilled) {
  int stepCount = 0;
  bool completed = false;
  auto h = TweenLocalMoveX(obj, 10, 0.5f)
               .SetLoops(-1, LoopType::Restart)
               .SetAutoKill(false)
               .OnStepComplete([&] { ++stepCount; })
               .OnComplete([&] { completed = true; });
  Steps(600);
  // 600 frames hold 20 passes of 30.
  EXPECT_EQ(stepCount, 20);
  EXPECT_TRUE(h.IsPlaying());
  // A plain Kill drops the tween without running OnComplete, and turning auto-kill off does not
  // keep it alive either.
  h.Kill();
  Steps(30);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(stepCount, 20);
}

// --- completion

TEST_F(TweenTest, OnCompleteRunsOnceAfterTheEndValueIsSet) {
  int calls = 0;
  float seen = -1;
  // Position is read inside the callback, so seeing 10 shows that the end value is written before
  // the callback runs.
  auto h = TweenLocalMoveX(obj, 10, 0.5f).SetAutoKill(false).OnComplete([&] {
    ++calls;
    seen = X();
  });
  Steps(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 10);
  EXPECT_TRUE(h.IsActive());  // kept: complete and idle
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(h.IsPlaying());
  obj.SetLocalPosition({3, 0, 0});
  Steps(30);
  EXPECT_EQ(X(), 3);  // a kept tween no longer writes
  // Asking for completion again must not repeat the callback; for a tween already complete this
  // just removes it.
  h.Kill(true);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, AutoKilledTweenIsGoneAfterCompleting) {
  auto h = TweenLocalMoveX(obj, 10, 0.5f);
  Steps(30);
  EXPECT_FALSE(h.IsActive());
  // A handle to a removed tween reports not complete, even though it ran to its end. Code that
  // needs to ask later has to turn auto-kill off or use OnComplete.
  EXPECT_FALSE(h.IsComplete());
  EXPECT_EQ(world.System<TweenManager>().ActiveCount(), 0u);
}

// --- kill

TEST_F(TweenTest, KillByHandleStopsWhereItIs) {
  bool completed = false;
  auto h = TweenLocalMoveX(obj, 10, 0.5f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  Steps(15);
  h.Kill();
  Steps(30);
  // 15 of 30 linear frames leave x at 5, and the kill neither rewinds nor finishes the move.
  EXPECT_NEAR(X(), 5, 1e-4f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheFinalValue) {
  struct Case {
    int loops;
    LoopType type;
    float expected;
  };
  // The final value is where the last pass would end: two yoyo passes return to 0, three
  // incremental ones reach 30. An endless tween has no last pass, so it takes the end of a single
  // one, 10.
  for (Case c : {Case{1, LoopType::Restart, 10}, Case{2, LoopType::Yoyo, 0}, Case{3, LoopType::Incremental, 30},
                 Case{-1, LoopType::Restart, 10}}) {
    // Each tween reads its start from the object, so the position left by the previous case must
    // be cleared.
    obj.SetLocalPosition({});
    std::string order;
    auto h = TweenLocalMoveX(obj, 10, 0.5f)
                 .SetLoops(c.loops, c.type)
                 .OnStart([&] { order += "start "; })
                 .OnComplete([&] { order += "complete@" + std::to_string(static_cast<int>(X())); });
    Steps(10);
    h.Kill(true);
    EXPECT_EQ(X(), c.expected) << c.loops;
    // OnStart already ran in the first frames and must not run again. The number after the @ is
    // read in the callback, so it also shows that the jump came first.
    EXPECT_EQ(order, "start complete@" + std::to_string(static_cast<int>(c.expected)));
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TweenTest, KillWithCompleteDuringTheDelayStartsFromTheCurrentValue) {
  obj.SetLocalPosition({2, 0, 0});
  int starts = 0, completes = 0;
  // Killed after 3 of 300 delay frames. The tween still has to go through its start, reading x = 2
  // and running OnStart once, before it can work out its final value.
  auto h = TweenLocalMoveX(obj, 10, 0.5f).SetDelay(5).SetLoops(2, LoopType::Yoyo).OnStart([&] { ++starts; }).OnComplete([&] {
    ++completes;
  });
  Steps(3);
  h.Kill(true);
  EXPECT_EQ(X(), 2);  // a yoyo of two passes ends where it began
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillTweensOfAnObjectIncludesItsComponentsButNotOthers) {
  Object& other = world.CreateObject("other");
  auto& picture = obj.AddComponent<Picture>();
  auto move = TweenLocalMoveX(obj, 10, 0.5f);
  auto color = TweenColor(picture, Color::Red(), 0.5f);
  auto scale = TweenScale(obj, 2, 0.5f);
  auto elsewhere = TweenLocalMoveX(other, 10, 0.5f);
  Steps(5);
  // Naming a component kills the tweens on that component and leaves those of its object running.
  EXPECT_EQ(KillTweensOf(picture), 1);
  EXPECT_FALSE(color.IsActive());
  EXPECT_TRUE(move.IsActive());
  auto color2 = TweenColor(picture, Color::Red(), 0.5f);
  // Naming the object takes in its components: the move, the scale and the new colour tween make
  // 3. The first colour tween is already gone and is not counted.
  EXPECT_EQ(KillTweensOf(obj, true), 3);
  EXPECT_EQ(X(), 10);
  EXPECT_EQ(obj.localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(picture.color, Color::Red());
  EXPECT_FALSE(move.IsActive() || scale.IsActive() || color2.IsActive());
  EXPECT_TRUE(elsewhere.IsPlaying());
  EXPECT_EQ(KillTweensOf(obj), 0);
}

// --- target lifetime

TEST_F(TweenTest, DestroyedTargetKillsItsTweensSilently) {
  Object& doomed = world.CreateObject("doomed");
  auto& picture = doomed.AddComponent<Picture>();
  int callbacks = 0;
  // Ten frames pass before the object is destroyed, short of the first pass end at 30, so any
  // callback counted later would have come from the destruction or from a tween that ran on.
  auto move = TweenLocalMoveX(doomed, 10, 0.5f).SetLoops(-1).OnStepComplete([&] { ++callbacks; });
  auto fade = TweenFade(picture, 0, 0.5f).OnComplete([&] { ++callbacks; });
  TweenLocalMoveX(obj, 10, 0.5f);  // unrelated: runs on
  Steps(10);
  world.Destroy(doomed);
  // Destroy takes effect with the frame, so the handles are checked after one more step.
  Steps(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  fade.Kill(true);  // a dead handle does nothing
  Steps(60);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(X(), 10);
  EXPECT_EQ(world.System<TweenManager>().ActiveCount(), 0u);
}

TEST_F(TweenTest, DestroyedComponentKillsOnlyItsOwnTweens) {
  auto& picture = obj.AddComponent<Picture>();
  auto fill = TweenFill(picture, 0, 0.5f);
  auto move = TweenLocalMoveX(obj, 10, 0.5f);
  Steps(5);
  // The object stays alive, so the move on it must go on while the fill tween ends with its
  // component.
  world.Destroy(picture);
  Steps(1);
  EXPECT_FALSE(fill.IsActive());
  EXPECT_TRUE(move.IsPlaying());
}

TEST_F(TweenTest, TargetDestroyedByAnEarlierTweensCallbackIsNotWritten) {
  Object& victim = world.CreateObject("victim");
  bool wrote = false;
  // Completes in frame 30 and removes the victim at once, in the middle of the tween phase. The
  // victim's tween was made later and has its turn after this one in the same frame.
  TweenLocalMoveX(obj, 10, 0.5f).OnComplete([&] { world.DestroyImmediate(victim); });
  TweenTo(victim, std::function<float()>([] { return 0.0f; }), std::function<void(float)>([&](float) { wrote = true; }),
          1.0f, 1.0f);
  Steps(29);
  // Writes during the first 29 frames are expected and are cleared here; what counts is frames 30
  // and 31.
  wrote = false;
  Steps(2);
  EXPECT_FALSE(wrote);
}

TEST_F(TweenTest, TweenOnAnAlreadyDestroyedTargetIsNotStarted) {
  Object& gone = world.CreateObject("gone");
  // The Ref is taken while the object exists and stays usable as an argument afterwards, which is
  // how a tween can be asked for on a target that is gone.
  Ref<Object> ref(gone);
  world.DestroyImmediate(gone);
  LogCapture log;
  auto h = TweenTo(ref, std::function<float()>([] { return 0.0f; }), std::function<void(float)>([](float) {}), 1.0f, 1.0f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(log.Contains("already destroyed"));
}

// --- sequences

Sequence AwaitTween(TweenHandle h, int64_t& resumedAt, float& xAtResume, Object& o) {
  // The handle is taken by value, so the coroutine keeps its own copy across the wait. The other
  // parameters are references, so the caller's variables and the object must outlive the sequence.
  co_await h;
  resumedAt = o.world().frameCount();
  xAtResume = o.localPosition().x;
}

TEST_F(TweenTest, SequenceResumesAfterTheTweenCompletes) {
  int64_t resumedAt = -1;
  float x = -1;
  auto seq = world.StartSequence(AwaitTween(TweenLocalMoveX(obj, 10, 0.5f), resumedAt, x, obj));
  Steps(30);
  // In each frame sequences run before tweens. The tween completes in frame 30 after the sequence
  // had its turn, so the sequence goes on in frame 31.
  EXPECT_EQ(resumedAt, -1);  // completed in the tween phase, after the sequence phase
  Steps(1);
  EXPECT_EQ(resumedAt, 31);
  EXPECT_EQ(x, 10);
  EXPECT_FALSE(seq.IsRunning());
}

TEST_F(TweenTest, SequenceResumesWhenAnEndlessTweenIsKilledOrKeptOneCompletes) {
  int64_t resumedAt = -1;
  float x = -1;
  auto endless = TweenLocalMoveX(obj, 10, 0.5f).SetLoops(-1);
  world.StartSequence(AwaitTween(endless, resumedAt, x, obj));
  Steps(100);
  EXPECT_EQ(resumedAt, -1);
  endless.Kill();
  // The kill happens after frame 100, and the waiting sequence notices it in its next turn, frame
  // 101.
  Steps(1);
  EXPECT_EQ(resumedAt, 101);

  int64_t keptAt = -1;
  auto kept = TweenLocalMoveX(obj, 0, 0.5f).SetAutoKill(false);
  world.StartSequence(AwaitTween(kept, keptAt, x, obj));
  // Made after frame 101, the kept tween completes in frame 131 and the sequence resumes in 132.
  // The tween remains active, so the wait must end on completion and not just on removal.
  Steps(31);
  EXPECT_EQ(keptAt, 132);
  EXPECT_TRUE(kept.IsComplete());
}

TEST_F(TweenTest, AwaitingANamelessHandleDoesNotWait) {
  int64_t resumedAt = -1;
  float x = -1;
  world.StartSequence(AwaitTween(TweenHandle(), resumedAt, x, obj));
  // Checked without a single step: StartSequence runs the body at once up to its first real wait,
  // and an empty handle is none.
  EXPECT_EQ(resumedAt, 0);
}

// --- punch

TEST_F(TweenTest, PunchSwingsAndReturnsExactlyToTheStart) {
  struct Case {
    float elasticity;
    bool goesBelowStart;
  };
  // Full elasticity lets the value swing to the far side of the start; with none it stays on the
  // side of the punch.
  for (Case c : {Case{1, true}, Case{0, false}}) {
    obj.SetLocalScale({1.5f, 1.5f, 1});
    obj.SetLocalPosition({3, -2, 0});
    auto scale = TweenPunchScale(obj, {0.5f, 0.5f, 0}, 1, 4, c.elasticity);
    TweenPunchPosition(obj, {0, 1, 0}, 1, 4, c.elasticity).SetEase(Ease::Linear);
    // Starting values lie outside the range the object can reach, so the first frame replaces
    // them.
    float maxScale = 0, minScale = 10, maxY = -10;
    for (int i = 0; i < 59; ++i) {
      world.Step();
      maxScale = std::max(maxScale, obj.localScale().x);
      minScale = std::min(minScale, obj.localScale().x);
      maxY = std::max(maxY, obj.localPosition().y);
    }
    // The peak would be 1.5 + 0.5 = 2 at full strength; 1.85 allows for the swing fading and for
    // frames missing the exact top.
    EXPECT_GT(maxScale, 1.85f);
    EXPECT_GT(maxY, -1.2f);
    EXPECT_EQ(minScale < 1.45f, c.goesBelowStart) << c.elasticity;
    // Even the backward swing may not go further than the punch itself, so 1.0 is the floor.
    EXPECT_GE(minScale, 1.5f - 0.5f - 1e-4f);
    world.Step();
    // Compared for equality, not nearness: the 60th frame must put back the start value itself, or
    // repeated punches would let the object drift.
    EXPECT_EQ(obj.localScale(), (Vec3{1.5f, 1.5f, 1}));
    EXPECT_EQ(obj.localPosition(), (Vec3{3, -2, 0}));
    EXPECT_FALSE(scale.IsActive());
  }
}

// --- callbacks that change the tween list

TEST_F(TweenTest, CompletionCallbackStartsTheNextTweenOnTheNextFrame) {
  int64_t secondDone = -1;
  TweenLocalMoveX(obj, 10, 0.5f).OnComplete([&] {
    // Made when x is already 10, in frame 30. Like a tween made in Update it first advances in the
    // next frame, so it ends in frame 60.
    TweenLocalMoveX(obj, 20, 0.5f).SetEase(Ease::Linear).OnComplete([&] { secondDone = world.frameCount(); });
  });
  Steps(31);
  EXPECT_NEAR(X(), 10 + 10.0f / 30, 1e-4f);  // the second one advanced once, in frame 31
  Steps(29);
  EXPECT_EQ(secondDone, 60);
  EXPECT_EQ(X(), 20);
}

TEST_F(TweenTest, CallbacksMayFloodTheListAndKillTheirOwnTween) {
  std::vector<Object*> extras;
  for (int i = 0; i < 20; ++i) extras.push_back(&world.CreateObject("extra"));
  // Declared ahead of the tween so that the callback can capture it by reference; it is assigned
  // before any frame runs the callback.
  TweenHandle self;
  int passes = 0;
  self = TweenLocalMoveX(obj, 10, 0.1f).SetLoops(-1).OnStepComplete([&] {
    // A pass is 6 frames, so the second ends in frame 12. At that moment 200 tweens join the list
    // and the tween kills itself from inside its own callback.
    if (++passes == 2) {
      for (Object* e : extras)
        for (int k = 0; k < 10; ++k) TweenLocalMoveY(*e, 5, 0.5f);  // grows the list under the pass
      self.Kill();
    }
  });
  // Later in the list than the flooding tween: still advanced correctly.
  TweenLocalMoveY(obj, 10, 0.5f).SetEase(Ease::Linear);
  Steps(12);
  EXPECT_EQ(passes, 2);
  EXPECT_FALSE(self.IsActive());
  // 12 of 30 linear frames give 4. A wrong value would mean that the growing list made the manager
  // skip or repeat this tween.
  EXPECT_NEAR(obj.localPosition().y, 10.0f * 12 / 30, 1e-4f);
  // 20 objects times 10 tweens, plus the one on y that is still running.
  EXPECT_EQ(world.System<TweenManager>().ActiveCount(), 201u);
  Steps(30);
  EXPECT_EQ(extras[7]->localPosition().y, 5);
  EXPECT_EQ(world.System<TweenManager>().ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbackMayReplaceItsOwnCallbacks) {
  int first = 0, second = 0;
  TweenHandle h;
  h = TweenLocalMoveX(obj, 10, 0.1f).SetLoops(4).OnStepComplete([&] {
    ++first;
    // Replaces the callback while it is running, so the manager must not depend on the stored one
    // until the call returns. Of the 4 passes the first counts in first and the other three in
    // second.
    h.OnStepComplete([&] { ++second; });
  });
  Steps(60);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
}

// --- creators

struct CreatorCase {
  const char* name;
  // Starts the tween under test, while read picks the values to compare, so one loop can check
  // world and local properties alike.
  std::function<TweenHandle(Object&)> start;
  std::function<Vec3(const Object&)> read;
  Vec3 expected;
};

TEST_F(TweenTest, CreatorsReachTheirEndValues) {
  Object& parent = world.CreateObject("parent");
  // The offset makes world and local positions differ. World (10, 20) is local (5, 19), and moving
  // world x alone leaves world y at 1 + 2 = 3. The rotation row packs world and local angle into x
  // and y; both are 90, as the parent is not turned.
  parent.SetLocalPosition({5, 1, 0});
  obj.SetParent(&parent);
  obj.SetLocalPosition({1, 2, 0});
  const CreatorCase cases[] = {
      {"move", [](Object& o) { return TweenMove(o, {10, 20, 0}, 0.5f); }, [](const Object& o) { return o.localPosition(); },
       {5, 19, 0}},
      {"moveX", [](Object& o) { return TweenMoveX(o, 10, 0.5f); }, [](const Object& o) { return o.position(); }, {10, 3, 0}},
      {"moveY", [](Object& o) { return TweenMoveY(o, 10, 0.5f); }, [](const Object& o) { return o.position(); }, {6, 10, 0}},
      {"localMove", [](Object& o) { return TweenLocalMove(o, {7, 8, 9}, 0.5f); },
       [](const Object& o) { return o.localPosition(); }, {7, 8, 9}},
      {"localX", [](Object& o) { return TweenLocalMoveX(o, 7, 0.5f); }, [](const Object& o) { return o.localPosition(); },
       {7, 2, 0}},
      {"localY", [](Object& o) { return TweenLocalMoveY(o, 7, 0.5f); }, [](const Object& o) { return o.localPosition(); },
       {1, 7, 0}},
      {"scale", [](Object& o) { return TweenScale(o, {2, 3, 1}, 0.5f); }, [](const Object& o) { return o.localScale(); },
       {2, 3, 1}},
      {"uniform", [](Object& o) { return TweenScale(o, 0.5f, 0.5f); }, [](const Object& o) { return o.localScale(); },
       {0.5f, 0.5f, 0.5f}},
      {"rotate", [](Object& o) { return TweenRotateZ(o, 90, 0.5f); },
       [](const Object& o) { return Vec3{o.rotation(), o.localRotation(), 0}; }, {90, 90, 0}},
  };
  for (const CreatorCase& c : cases) {
    // Every case starts from the same pose, so the axes a creator must leave alone have known
    // values.
    obj.SetLocalPosition({1, 2, 0});
    obj.SetLocalScale({1, 1, 1});
    obj.SetLocalRotation(0);
    auto h = c.start(obj);
    Steps(30);
    Vec3 v = c.read(obj);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.name;
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, ColourFadeFillAndAlphaGroupTweens) {
  auto& picture = obj.AddComponent<Picture>();
  auto& group = obj.AddComponent<Group>();
  picture.color = {0.2f, 0.4f, 0.6f, 0};
  TweenFade(picture, 1, 0.5f).SetEase(Ease::Linear);
  TweenFill(picture, 0, 0.5f).SetEase(Ease::Linear);
  TweenFade(group, 0, 0.5f).SetEase(Ease::Linear);
  Steps(15);
  // Changed half way through the fade and still there at the end, which shows that the fade writes
  // alpha and does not put back a colour stored at its start.
  picture.color.r = 0.9f;  // a fade leaves the other channels to their owner
  EXPECT_NEAR(picture.color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(picture.fillAmount, 0.5f, 1e-4f);
  EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
  Steps(15);
  EXPECT_EQ(picture.color, (Color{0.9f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(picture.fillAmount, 0);
  EXPECT_EQ(group.alpha, 0);

  TweenColor(picture, Color{0, 0, 0, 0}, 0.5f).SetEase(Ease::Linear);
  Steps(15);
  // A colour tween moves all channels: red goes from 0.9 to 0 and is at 0.45 half way.
  EXPECT_NEAR(picture.color.r, 0.45f, 1e-4f);
  EXPECT_NEAR(picture.color.a, 0.5f, 1e-4f);
  Steps(15);
  EXPECT_EQ(picture.color, (Color{0, 0, 0, 0}));
}

// --- handles and bad input

TEST_F(TweenTest, HandleFromAnEarlierWorldNamesNothingLater) {
  // Outlives the world its tween belongs to. Asking it anything afterwards must neither reach into
  // the destroyed manager nor match the new tween that takes the same slot.
  TweenHandle old;
  {
    World earlier;
    Object& o = earlier.CreateObject("o");
    old = TweenLocalMoveX(o, 1, 1);
    EXPECT_TRUE(old.IsActive());
  }
  Object& o = world.CreateObject("o");
  auto fresh = TweenLocalMoveX(o, 1, 1);  // the same slot, in a new manager
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, DeadAndEmptyHandlesIgnoreEverything) {
  TweenHandle none;
  EXPECT_FALSE(none.IsActive() || none.IsComplete() || none.IsPlaying());
  // Setters on an empty handle still return a handle, so a chain needs no check in between. FAIL
  // in the callback proves that Kill(true) completes nothing.
  none.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); }).Kill(true);
  auto h = TweenLocalMoveX(obj, 10, 0.5f);
  h.Kill();
  // Same rules for a handle whose tween was killed before its first frame: x stays at 0.
  h.SetDelay(1).OnComplete([] { FAIL(); }).Kill(true);
  Steps(40);
  EXPECT_EQ(X(), 0);
}

TEST_F(TweenTest, BadTimesAreLoggedAndTreatedAsZero) {
  LogCapture log;
  auto h = TweenLocalMoveX(obj, 10, -1).SetDelay(std::nanf(""));
  // One line for the negative duration and one for the delay that is not a number. With both taken
  // as zero, the tween ends in the next frame.
  EXPECT_EQ(log.Count("tween"), 2u);
  Steps(1);
  EXPECT_EQ(X(), 10);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ZeroLengthEndlessLoopRunsOnePassAFrame) {
  int passes = 0;
  // With no length, a pass is over as soon as it begins. The limit of one per frame is what keeps
  // an endless loop from holding up the frame, so 5 steps give 5 passes.
  auto h = TweenLocalMoveX(obj, 10, 0).SetLoops(-1).OnStepComplete([&] { ++passes; });
  Steps(5);
  EXPECT_EQ(passes, 5);
  EXPECT_TRUE(h.IsPlaying());
}

}  // namespace
}  // namespace kudak
