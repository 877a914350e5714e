/*
 * Checks coroutine sequences that a component starts and the world resumes as it steps.
 * StartSequence runs the body at once up to its first real wait, and later frames carry it on
 * until it ends, is stopped through its handle or loses its owner. The tests log the frame number
 * at each resumption, since the exact frame is part of what is promised. They cover timed waits,
 * next-frame waits, predicates, nested sequences, callbacks wrapped as Completion, and the All and
 * Any groups. Many coroutines take references to a test's locals, so those locals must outlive
 * every resumption.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "platform/anim/tween.h"
#include "platform/core/await.h"
#include "platform/core/world.h"
#include "support/case_name.h"

namespace kudak {
namespace {

// Has no behaviour of its own; it is there to own sequences.
struct Owner : Component {
  KUDAK_COMPONENT(Owner)
};

// The members are initialized in the order they are declared: obj needs world and owner needs obj,
// so they must not be reordered.
class SequenceTest : public ::testing::Test {
 protected:
  World world;
  Object& obj = world.CreateObject("owner");
  Owner& owner = obj.AddComponent<Owner>();
};

// Logs 0 with the frame it starts in and 1 with the frame it resumes in. The log and world are
// held by reference for as long as the sequence is suspended.
Sequence Record(std::vector<std::pair<int, int64_t>>& log, World& w, double seconds) {
  log.push_back({0, w.frameCount()});
  co_await Wait(seconds);
  log.push_back({1, w.frameCount()});
}

TEST_F(SequenceTest, RunsAtOnceUpToTheFirstWait) {
  std::vector<std::pair<int, int64_t>> log;
  auto h = owner.StartSequence(Record(log, world, 1.0));
  // No Step has been made, so the one entry was written inside StartSequence.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(h.IsRunning());
}

struct WaitCase {
  double seconds;
  int64_t resumeFrame;  // frames stepped when it resumes
};

class WaitTable : public SequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTable, ResumesAtTheFrameWhoseTimeReachesTheWait) {
  std::vector<std::pair<int, int64_t>> log;
  auto h = owner.StartSequence(Record(log, world, GetParam().seconds));
  // The bound of 200 lies above the longest case, 120 frames, so a wait that fails to end fails
  // the test and does not hang it.
  for (int i = 0; i < 200 && h.IsRunning(); ++i) world.Step();
  ASSERT_EQ(log.size(), 2u);
  // The world is new and starts at frame 0, so the frame number equals the number of steps made.
  EXPECT_EQ(log[1].second, GetParam().resumeFrame);
}

// The frames follow from a step of 1/60 s: 0.5 s is 30 frames and 2 s is 120.
INSTANTIATE_TEST_SUITE_P(Waits, WaitTable,
                         ::testing::Values(WaitCase{0.0, 1},      // a zero wait lasts one frame
                                           WaitCase{0.0001, 1},   // sub-frame: one frame
                                           WaitCase{1.0 / 60, 1}, WaitCase{0.5, 30}, WaitCase{1.0, 60},
                                           WaitCase{2.0, 120}),
                         [](const auto& p) {
                           // Four digits keep the names short and still distinct: 1/60 s becomes
                           // 16.67. CaseName then has to make the text fit for a test name, where
                           // a dot is not allowed.
                           std::ostringstream ms;
                           ms << std::setprecision(4) << p.param.seconds * 1000;
                           return "Wait" + test::CaseName(ms.str()) + "msResumesOnFrame" +
                                  std::to_string(p.param.resumeFrame);
                         });

// Counts once when started and once in each frame after that, and ends only by being stopped.
Sequence Frames(int& count) {
  for (;;) {
    ++count;
    co_await NextFrame();
  }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
  int count = 0;
  owner.StartSequence(Frames(count));
  world.Step();
  world.Step();
  world.Step();
  // One count from the start and three from the steps.
  EXPECT_EQ(count, 4);
}

TEST_F(SequenceTest, StopByHandleEndsIt) {
  int count = 0;
  auto h = owner.StartSequence(Frames(count));
  world.Step();
  h.Stop();
  EXPECT_FALSE(h.IsRunning());
  world.Step();
  EXPECT_EQ(count, 2);
}

TEST_F(SequenceTest, DestroyingTheOwnerStopsIt) {
  int count = 0;
  auto h = owner.StartSequence(Frames(count));
  world.Destroy(obj);
  world.Step();  // destroyed at the end of this frame (it still ran in it)
  // Read after the frame that carried out the destruction, so that any further count would come
  // from a sequence that outlived its owner.
  int after = count;
  world.Step();
  EXPECT_EQ(count, after);
  EXPECT_FALSE(h.IsRunning());
}

Sequence WaitFor(bool& flag, bool& done) {
  co_await Until([&] { return flag; });
  done = true;
}

TEST_F(SequenceTest, UntilChecksEveryFrameAndPassesAtOnceWhenTrue) {
  bool flag = false, done = false;
  owner.StartSequence(WaitFor(flag, done));
  world.Step();
  EXPECT_FALSE(done);
  flag = true;
  world.Step();
  EXPECT_TRUE(done);

  bool done2 = false;
  // The predicate is tried before suspending, so done2 is set with no Step in between.
  owner.StartSequence(WaitFor(flag, done2));  // already true: no wait
  EXPECT_TRUE(done2);
}

Sequence Child(std::vector<int>& log) {
  log.push_back(1);
  co_await Wait(0.5);
  log.push_back(2);
}
// Awaits the child as part of itself; 3 can be logged only after the child has logged 2.
Sequence Parent(std::vector<int>& log) {
  log.push_back(0);
  co_await Child(log);
  log.push_back(3);
}

TEST_F(SequenceTest, AwaitingASequenceRunsItInline) {
  std::vector<int> log;
  auto h = owner.StartSequence(Parent(log));
  // The child's first entry is there too: starting the parent ran both down to the child's Wait.
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  world.Advance(0.5);
  // The child's end and the parent's next line fall in the same frame, so nesting costs no extra
  // frame.
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(SequenceTest, StoppingTheParentStopsTheChild) {
  std::vector<int> log;
  auto h = owner.StartSequence(Parent(log));
  h.Stop();
  world.Advance(1.0);
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
}

// Takes the handle by reference because the caller assigns it only after StartSequence returns.
// The first NextFrame is needed for that: before it, self would still be empty. Stop does not cut
// the body off on the spot; it runs on to the next co_await and is not resumed from there.
Sequence StopsItself(SequenceHandle& self, int& after) {
  co_await NextFrame();
  self.Stop();
  co_await NextFrame();
  ++after;
}

TEST_F(SequenceTest, ASequenceMayStopItself) {
  SequenceHandle h;
  int after = 0;
  h = owner.StartSequence(StopsItself(h, after));
  world.Advance(0.1);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(h.IsRunning());
}

// ---------------------------------------------------------------- completions

// How the awaited operation treats the action it is handed.
enum class Report {
  AtOnce,          // calls it inside the call
  Later,           // keeps it on an object of its own and calls it 10 frames on
  Twice,           // calls it 10 frames on, and again the frame after
  OwnerDestroyed,  // keeps it on an object that is destroyed 10 frames on
  Never,           // drops it at once without calling it
};

struct CompletionCase {
  const char* name;
  Report report;
  int64_t resumeFrame;  // the frame the awaiting sequence goes on in
  bool completed;       // what co_await yields
};

// The operation lives on an object of its own, apart from the awaiting owner, so either one can be
// destroyed while the other goes on.
class CompletionTable : public SequenceTest, public ::testing::WithParamInterface<CompletionCase> {
 protected:
  Object& opObject = world.CreateObject("operation");
  Owner& op = opObject.AddComponent<Owner>();

  // Owns the action in its coroutine frame. Each call is followed by a NextFrame, so two calls
  // fall in consecutive frames and the action outlives the last call by a frame.
  static Sequence CallLater(Action done, int frames, int times) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    for (int i = 0; i < times; ++i) {
      Invoke(done);
      co_await NextFrame();
    }
  }
  // The parameter is unnamed but still lives in the coroutine frame, so the action is destroyed,
  // uncalled, when the sequence is.
  static Sequence Keep(Action /*done*/) {
    for (;;) co_await NextFrame();
  }
  void Start(Action done) {
    switch (GetParam().report) {
      case Report::AtOnce: Invoke(done); break;
      case Report::Later: op.StartSequence(CallLater(std::move(done), 10, 1)); break;
      case Report::Twice: op.StartSequence(CallLater(std::move(done), 10, 2)); break;
      case Report::OwnerDestroyed:
        op.StartSequence(Keep(std::move(done)));
        // Runs on the very object it destroys, which works because destruction waits for the end
        // of the frame.
        op.StartSequence(DestroyAfter(opObject, 10));
        break;
      // The action dies with the parameter as Start returns, which the awaiter must take as not
      // completed.
      case Report::Never: break;
    }
  }
  static Sequence DestroyAfter(Object& o, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    o.world().Destroy(o);
  }
  // Logs what co_await yields along with the frame, so a case can tell a completed operation from
  // a dropped one.
  Sequence Awaiting(std::vector<std::pair<bool, int64_t>>& log) {
    bool completed = co_await Completion([this](Action done) { Start(std::move(done)); });
    log.push_back({completed, world.frameCount()});
  }
};

TEST_P(CompletionTable, GoesOnOnceWithWhatBecameOfTheOperation) {
  std::vector<std::pair<bool, int64_t>> log;
  auto h = owner.StartSequence(Awaiting(log));
  // Runs well past frame 11, so a second call of the action has time to do harm if it can.
  for (int i = 0; i < 30; ++i) world.Step();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, GetParam().completed);
  EXPECT_EQ(log[0].second, GetParam().resumeFrame);
  EXPECT_FALSE(h.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CompletionTable,
    ::testing::Values(CompletionCase{"CalledInsideTheCallDoesNotWait", Report::AtOnce, 0, true},
                      CompletionCase{"CalledLaterResumesTheNextFrame", Report::Later, 11, true},
                      CompletionCase{"CalledTwiceResumesOnce", Report::Twice, 11, true},
                      // the action is destroyed with the operation's frame at the end of frame 10
                      CompletionCase{"OperationOwnerDestroyedFirst", Report::OwnerDestroyed, 11, false},
                      CompletionCase{"DroppedUncalled", Report::Never, 0, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SequenceTest, ACompletionCalledAfterTheAwaiterStoppedTouchesNothing) {
  Action kept;
  bool resumed = false;
  // The lambda is kept in a variable because the coroutine reaches its captures through the
  // closure object, which must outlive it.
  auto awaiting = [&]() -> Sequence {
    co_await Completion([&](Action done) { kept = std::move(done); });
    resumed = true;
  };
  auto h = owner.StartSequence(awaiting());
  world.Destroy(obj);
  world.Step();
  EXPECT_FALSE(h.IsRunning());
  Invoke(kept);  // the flag lives in shared state, not in the destroyed frame
  world.Step();
  EXPECT_FALSE(resumed);
}

// ---------------------------------------------------------------- All, Any, handles

Sequence Frames(int frames, int& ended) {
  // With 3 it suspends three times and ends in frame 3; with 0 it would end inside StartSequence.
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  ++ended;
}

struct GroupCase {
  const char* name;
  bool any;
  std::vector<int> frames;  // one sequence per entry, ending after so many frames; -1: already done
  int64_t resumeFrame;
};

class GroupTable : public SequenceTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTable, ResumesWhenAllOrTheFirstIsDone) {
  const GroupCase& c = GetParam();
  int ended = 0;
  int64_t resumed = -1;
  std::vector<SequenceHandle> handles;
  // An empty handle counts as one that is already done.
  for (int f : c.frames) handles.push_back(f < 0 ? SequenceHandle() : owner.StartSequence(Frames(f, ended)));
  auto awaiting = [&]() -> Sequence {
    if (c.any) co_await Any(handles);
    else co_await All(handles);
    resumed = world.frameCount();
  };
  owner.StartSequence(awaiting());
  for (int i = 0; i < 20; ++i) world.Step();
  // These sequences were started before the awaiter, so it goes on in the very frame they end in:
  // 2, 5 and 3 give 5 for All.
  EXPECT_EQ(resumed, c.resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupTable,
    ::testing::Values(GroupCase{"AllWaitsForTheLast", false, {2, 5, 3}, 5},
                      GroupCase{"AnyGoesOnAtTheFirst", true, {4, 2, 6}, 2},
                      GroupCase{"AnyWithOneAlreadyDoneDoesNotWait", true, {4, -1}, 0},
                      GroupCase{"AllOfNothingDoesNotWait", false, {}, 0},
                      GroupCase{"AllWithOneAlreadyDoneWaitsForTheRest", false, {-1, 3}, 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SequenceTest, AnyStopsTheSequencesItStartedOnceOneEnds) {
  int ended = 0;
  int64_t resumed = -1;
  auto awaiting = [&]() -> Sequence {
    // Given sequences instead of handles, Any starts them itself and so has to stop the losers,
    // including the predicate that stays false.
    co_await Any(Frames(3, ended), Frames(8, ended), Until([] { return false; }));
    resumed = world.frameCount();
  };
  owner.StartSequence(awaiting());
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_EQ(resumed, 4);  // the started sequence ends in frame 3, the awaiter sees it the next
  EXPECT_EQ(ended, 1);    // the slower one was stopped
  EXPECT_EQ(world.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, StoppingTheAwaiterStopsWhatItsAllStarted) {
  int ended = 0;
  auto awaiting = [&]() -> Sequence { co_await All(Frames(3, ended), Frames(5, ended)); };
  auto h = owner.StartSequence(awaiting());
  // The awaiter and the two sequences it started.
  EXPECT_EQ(world.Sequences().RunningCount(), 3u);
  h.Stop();
  EXPECT_EQ(world.Sequences().RunningCount(), 0u);
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(ended, 0);
}

TEST_F(SequenceTest, AllOverTweensAndAPredicate) {
  Object& a = world.CreateObject("a");
  Object& b = world.CreateObject("b");
  bool flag = false;
  int64_t resumed = -1;
  auto awaiting = [&]() -> Sequence {
    // The vector is a local of the coroutine, so the handles live as long as the wait does.
    std::vector<TweenHandle> moves = {TweenMoveX(a, 5, 0.5f), TweenMoveX(b, 5, 1.0f)};
    co_await All(moves, Until([&] { return flag; }));
    resumed = world.frameCount();
  };
  owner.StartSequence(awaiting());
  world.Advance(1.1);
  // Both tweens are over after 1.1 s, so it is the predicate alone that still holds the group
  // back.
  EXPECT_EQ(resumed, -1);
  flag = true;
  world.Step();
  EXPECT_EQ(resumed, world.frameCount());
  EXPECT_FLOAT_EQ(b.position().x, 5);
}

TEST_F(SequenceTest, AwaitingAHandleResumesWhenItEndsOrIsStopped) {
  int ended = 0;
  std::vector<int64_t> resumed;
  SequenceHandle slow = owner.StartSequence(Frames(100, ended));
  SequenceHandle quick = owner.StartSequence(Frames(3, ended));
  auto awaiting = [&](SequenceHandle h) -> Sequence {
    co_await h;
    resumed.push_back(world.frameCount());
  };
  owner.StartSequence(awaiting(quick));
  owner.StartSequence(awaiting(slow));
  for (int i = 0; i < 6; ++i) world.Step();
  // Frame 6 is over, so the awaiter goes on in frame 7, long before the 100 frames are up.
  slow.Stop();
  world.Step();
  // the quick one ends in frame 3 before its awaiter is looked at in the same pass
  EXPECT_EQ(resumed, (std::vector<int64_t>{3, 7}));
}

}  // namespace
}  // namespace kudak
