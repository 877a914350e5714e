/*
 * Plays short scenario scripts against a booted world and checks the status, the exact text
 * written and the simulated time that passed. The Runner fixture writes the scripts into a
 * temporary folder and gives every runner the same output stream, so a test that compares two runs
 * has to clear it in between. Scripts go in as a whole file, as a stream or line by line, or are
 * started and then resumed frame by frame. In these tests status 0 means every step passed, 1 that
 * a step failed and 2 that the script could not be played at all.
 */
#include "app/scenario_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/field_path.h"
#include "platform/core/frame_clock.h"
#include "platform/io/files.h"
#include "support/game_test.h"

namespace kudak {
namespace {

// The runner on a one-object scene, playing scenario files it writes.
class Runner : public test::GameTest {
 protected:
  // The scene has to be registered before Boot can load it by name.
  void SetUp() override {
    AddScene("Start", R"({"objects": [{"name": "Root"}]})");
    Boot("Start");
  }
  // The steps folder is made on each call, so names such as "steps/wait.steps" can be written
  // without further setup. An ASSERT that fails here leaves only this helper, not the test that
  // called it.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(Files::MakeDirectories(dir_.path() + "/steps"));
    ASSERT_TRUE(Files::WriteAtomic(dir_.path() + "/" + name, text));
  }
  // Each call has a fresh runner, so nothing but the world and the output carries over from one
  // script to the next.
  int RunFile(const std::string& name) {
    ScenarioRunner runner(app(), out);
    return runner.RunFile(dir_.path() + "/" + name);
  }
  // The full path of a script, as the runner prints it in its messages.
  std::string In(const std::string& name) { return dir_.path() + "/" + name; }

  std::ostringstream out;
  test::TempDir dir_;
};

// Each include waits twice, so the loop adds up to 2 x 0.5 + 2 x 1.5 = 4 seconds. The tolerance is
// a little more than one frame of 1/60 s. The until holds at once and therefore reports 0 s.
TEST_F(Runner, LoopsAndIncludesPlayEveryStep) {
  Write("main.scenario", "for t in 0.5 1.5\n  include steps/wait.steps T=$t\nend\nuntil shown @/Root\n");
  Write("steps/wait.steps", "repeat 2\n  wait $T\nend\n");
  const double start = world().time();
  EXPECT_EQ(RunFile("main.scenario"), 0) << out.str();
  EXPECT_NEAR(world().time() - start, 4.0, 0.02);
  EXPECT_EQ(out.str(), "until shown @/Root: 0 s\n");
}

// A long run reports how much play it simulated.
TEST_F(Runner, PrintTimeSaysTheSimulatedSeconds) {
  Write("main.scenario", "wait 1.5\nprint time\n");
  const double start = world().time();
  EXPECT_EQ(RunFile("main.scenario"), 0) << out.str();
  char expected[48];
  // The command prints the world's clock, not the time since the script began. Reading the clock
  // after the run gives the same number only if printing takes no frame itself.
  std::snprintf(expected, sizeof expected, "time %.3f\n", world().time());
  EXPECT_EQ(out.str(), expected);
  EXPECT_NEAR(world().time() - start, 1.5, 0.02);
}

TEST_F(Runner, AFailureInAnIncludeNamesTheLineAndWhereItWasReachedFrom) {
  Write("main.scenario", "wait 0.1\nfor name in Root Gone\n  include steps/check.steps OBJECT=$name\nend\n");
  Write("steps/check.steps", "# one object\nexpect shown @/$OBJECT\n");
  EXPECT_EQ(RunFile("main.scenario"), 1);
  EXPECT_EQ(out.str(), In("steps/check.steps") + ":2: expect shown @/Gone\n  failed: no object at @/Gone\n" +
                           "  in include at " + In("main.scenario") + ":3 (OBJECT=Gone)\n" +
                           "  in for at " + In("main.scenario") + ":2 (name=Gone i=1)\n");
}

TEST_F(Runner, ABadScriptPlaysNothing) {
  Write("main.scenario", "wait 5\nrepeat 2\n  wait 1\n");
  const double start = world().time();
  EXPECT_EQ(RunFile("main.scenario"), 2);
  EXPECT_EQ(out.str(), In("main.scenario") + ":2: repeat has no end\n");
  EXPECT_EQ(world().time(), start);
}

// Six lines in, six answers out. A refused line does not end the stream, but it makes the final
// status 1. A comment is answered with ok, while until answers with its own report.
TEST_F(Runner, StandardInputRunsOneCommandALineAndRefusesBlocks) {
  ScenarioRunner runner(app(), out);
  std::istringstream in("repeat 2\nuntil shown @/Root\nend\ninclude x.steps\n# a note\nwait 0.1\n");
  EXPECT_EQ(runner.RunStream(in, true), 1);
  EXPECT_EQ(out.str(),
            "fail: repeat belongs in a scenario file; here each line is one command\n"
            "until shown @/Root: 0 s\n"
            "fail: end belongs in a scenario file; here each line is one command\n"
            "fail: include belongs in a scenario file; here each line is one command\n"
            "ok\nok\n");
}

// A child cannot touch what is off the screen; a finger already down may
// leave it.
TEST_F(Runner, APressOnAnObjectOffTheScreenFails) {
  // Half the view's height is 5.4 units, so a 16:9 view reaches about 9.6 to each side and Far, at
  // x 15, lies outside it.
  AddScene("Wide", R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5.4}]},
    {"name": "Near", "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
    {"name": "Far", "position": [15, 0, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]}]})");
  ScenarioRunner runner(app(), out);
  // Line by line: the load passes, then tap, press and drag fail since each would put the finger
  // down on Far. The later drag and move may end on Far because the finger went down on Near.
  std::istringstream in("load Wide\ntap @/Far\npress @/Far\ndrag @/Far @/Near\ntap @/Near\n"
                        "drag @/Near @/Far\npress @/Near\nmove @/Far\nrelease @/Far\n");
  EXPECT_EQ(runner.RunStream(in, true), 1);
  std::vector<std::string> lines;
  std::istringstream answers(out.str());
  for (std::string line; std::getline(answers, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u) << out.str();
  EXPECT_EQ(lines[0], "ok");
  // rfind with position 0 tests for a prefix, which leaves the printed coordinates out of the
  // comparison.
  for (int i : {1, 2, 3}) EXPECT_EQ(lines[i].rfind("fail: @/Far is off the screen, at (", 0), 0u) << lines[i];
  for (int i : {4, 5, 6, 7, 8}) EXPECT_EQ(lines[i], "ok") << i;
}

// Paced from outside (a page's frame callback), a scenario plays one
// frame a Resume, with its touches handed to the hook on the frames they
// fall on; after a screenshot one Resume comes back without a frame (the
// outside takes it meanwhile); and it ends as the same scenario run
// through does.
TEST_F(Runner, PacedItPlaysOneFrameAResumeAndEndsAsARunThroughDoes) {
  // The until waits for an object that stays visible, so the script ends with status 1 after its
  // time limit. This lets the paced run be compared on a failure as well.
  Write("main.scenario", "wait 0.1\ntap 960 540\nscreenshot shot.png\nprint time\nuntil hidden @/Root 0.05\n");
  std::vector<std::string> events;
  double start = world().time();
  // Whole frames since start. The lambda holds start by reference, so resetting it before the
  // second run makes both event lists count from zero.
  auto at = [&] { return " at " + FormatNumber(std::round((world().time() - start) * 60)); };
  auto play = [&](ScenarioRunner& runner) {
    runner.step = [&] { world().Step(FrameClock::kDefaultStep); };
    runner.touch = [&](ScenarioRunner::TouchPhase phase, Vec2, int finger) {
      events.push_back((phase == ScenarioRunner::TouchPhase::Down ? "down " : "up ") + std::to_string(finger) + at());
    };
    runner.screenshot = [&](const std::string& name) {
      events.push_back(name + at());
      return true;
    };
  };
  ScenarioRunner whole(app(), out);
  play(whole);
  const int wholeStatus = whole.RunFile(In("main.scenario"));
  // Frames are worked out from the clock, as the run through does not report them.
  const int64_t wholeFrames = std::llround((world().time() - start) / FrameClock::kDefaultStep);
  const std::string wholeOut = out.str();
  const std::vector<std::string> wholeEvents = events;
  ASSERT_EQ(wholeStatus, 1) << wholeOut;
  ASSERT_EQ(wholeEvents, (std::vector<std::string>{"down 0 at 6", "up 0 at 7", "shot.png at 8"}));

  out.str("");
  events.clear();
  ScenarioRunner paced(app(), out);
  play(paced);
  // The world is not reset between the runs; the second one goes on from the time the first
  // reached.
  start = world().time();
  paced.Start(In("main.scenario"));
  EXPECT_EQ(world().time(), start) << "Start runs up to the first frame, not through it";
  int64_t frames = 0, held = 0;
  // The clock is noted before each Resume. If it has not moved although Resume returned true, that
  // call was the pause after the screenshot, not a frame.
  for (double before = world().time(); paced.Resume(); before = world().time()) {
    if (world().time() == before) {
      ++held;
      EXPECT_EQ(events.size(), 3u) << "held only after the screenshot";
      continue;
    }
    ++frames;
    EXPECT_NEAR(world().time() - start, static_cast<double>(frames) * FrameClock::kDefaultStep, 1e-4);
  }
  EXPECT_EQ(held, 1);
  // The last Resume runs the last frame and answers that it has ended.
  EXPECT_EQ(frames + 1, wholeFrames);
  // Asking again after the end must stay false and play nothing more.
  EXPECT_FALSE(paced.Resume());
  EXPECT_EQ(paced.status(), wholeStatus);
  EXPECT_EQ(events, wholeEvents);
  // The same script from another start time prints another time; the
  // failure is the same.
  EXPECT_EQ(out.str().substr(out.str().find('\n')), wholeOut.substr(wholeOut.find('\n')));
}

// A touch names its finger after its point; the first (0) when it does not.
TEST_F(Runner, ATouchNamesItsFingerOrFailsOnAnythingElseAfterItsPoint) {
  ScenarioRunner runner(app(), out);
  std::vector<int> fingers;
  // This hook takes the place of real touches, so the points need not hit anything and a move
  // needs no press before it.
  runner.touch = [&](ScenarioRunner::TouchPhase, Vec2, int finger) { fingers.push_back(finger); };
  // Fingers run from 0 to 9: 9 is taken, while 10, 1.5, a missing number and an unknown word are
  // refused. A refused line must fail before the hook is called, so only the four good lines leave
  // an entry in fingers.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"press 100 100", "ok"},           {"press 100 100 finger 2", "ok"}, {"move @/Root finger 9", "ok"},
      {"release 5 5 finger 0", "ok"},    {"press 100 100 finger", "fail"}, {"press 100 100 finger 10", "fail"},
      {"move 100 100 thumb 1", "fail"},  {"release 1 1 finger 1.5", "fail"}};
  for (const auto& [line, answer] : cases) {
    out.str("");
    const auto r = runner.RunLine(line);
    EXPECT_EQ(r.ok, answer == "ok") << line << ": " << r.output;
  }
  EXPECT_EQ(fingers, (std::vector<int>{0, 2, 9, 0}));
}

}  // namespace
}  // namespace kudak
