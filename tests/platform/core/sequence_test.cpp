#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "platform/core/world.h"
#include "support/case_name.h"

namespace kudak {
namespace {

struct Owner : Component {
  KUDAK_COMPONENT(Owner)
};

class SequenceTest : public ::testing::Test {
 protected:
  World world;
  Object& obj = world.CreateObject("owner");
  Owner& owner = obj.AddComponent<Owner>();
};

Sequence Record(std::vector<std::pair<int, int64_t>>& log, World& w, double seconds) {
  log.push_back({0, w.frameCount()});
  co_await Wait(seconds);
  log.push_back({1, w.frameCount()});
}

TEST_F(SequenceTest, RunsAtOnceUpToTheFirstWait) {
  std::vector<std::pair<int, int64_t>> log;
  auto h = owner.StartSequence(Record(log, world, 1.0));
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
  for (int i = 0; i < 200 && h.IsRunning(); ++i) world.Step();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].second, GetParam().resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitTable,
                         ::testing::Values(WaitCase{0.0, 1},      // a zero wait lasts one frame
                                           WaitCase{0.0001, 1},   // sub-frame: one frame
                                           WaitCase{1.0 / 60, 1}, WaitCase{0.5, 30}, WaitCase{1.0, 60},
                                           WaitCase{2.0, 120}),
                         [](const auto& p) {
                           std::ostringstream ms;
                           ms << std::setprecision(4) << p.param.seconds * 1000;
                           return "Wait" + test::CaseName(ms.str()) + "msResumesOnFrame" +
                                  std::to_string(p.param.resumeFrame);
                         });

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
  owner.StartSequence(WaitFor(flag, done2));  // already true: no wait
  EXPECT_TRUE(done2);
}

Sequence Child(std::vector<int>& log) {
  log.push_back(1);
  co_await Wait(0.5);
  log.push_back(2);
}
Sequence Parent(std::vector<int>& log) {
  log.push_back(0);
  co_await Child(log);
  log.push_back(3);
}

TEST_F(SequenceTest, AwaitingASequenceRunsItInline) {
  std::vector<int> log;
  auto h = owner.StartSequence(Parent(log));
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  world.Advance(0.5);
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

}  // namespace
}  // namespace kudak
