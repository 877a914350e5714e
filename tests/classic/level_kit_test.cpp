/*
 * Checks how levels turn time into stars, and what a finished level leaves behind. The star rules
 * are tested as plain functions; the rest runs in a small level where LevelEnd::Finish sets off
 * the timer's result, the island's mark and the coins. Prefs carry the outcome from one level to
 * the next and to the map, so tests write earlier results before Open and read the new ones after
 * it. The timer stores its result only some time after Finish, so tests must let time pass or
 * leave the scene before they look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "classic/level_end.h"
#include "classic/level_timer.h"
#include "classic/progress_load.h"
#include "classic/star_timers.h"
#include "classic/ui_manager_n.h"
#include "platform/core/object.h"
#include "platform/io/prefs.h"
#include "platform/scene/scene_manager.h"
#include "support/case_name.h"
#include "support/game_test.h"

namespace kudak {
namespace {

struct StarCase {
  const char* name;
  float seconds;
  int stars;
};

class StarsFor : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarsFor, BoundariesBelongToTheBetterResult) {
  EXPECT_EQ(timer::StarsFor(GetParam().seconds), GetParam().stars);
}

// Three stars last up to and including 55 seconds, two up to 75 and one up to 120; a hundredth
// more drops to the next result. Negative, endless and not-a-number times earn none. NaN fails
// every comparison, so it must not fall through to a branch that gives stars.
INSTANTIATE_TEST_SUITE_P(Times, StarsFor,
                         ::testing::Values(StarCase{"at_once", 0, 3}, StarCase{"55_s", 55, 3},
                                           StarCase{"55_01_s", 55.01f, 2}, StarCase{"75_s", 75, 2},
                                           StarCase{"75_01_s", 75.01f, 1}, StarCase{"120_s", 120, 1},
                                           StarCase{"120_01_s", 120.01f, 0}, StarCase{"negative", -4, 0},
                                           StarCase{"not_a_number", NAN, 0}, StarCase{"endless", INFINITY, 0}),
                         [](const ::testing::TestParamInfo<StarCase>& c) { return test::CaseName(c.param.name); });

// Countdown's ranges leave out 12 and 20 seconds: 12 counts as three
// stars, 20 as one.
TEST(Countdown, StarsAtTheEdgesOfItsRanges) {
  EXPECT_EQ(Countdown::StarsFor(0), 3);
  EXPECT_EQ(Countdown::StarsFor(11), 3);
  EXPECT_EQ(Countdown::StarsFor(12), 3);
  EXPECT_EQ(Countdown::StarsFor(13), 2);
  EXPECT_EQ(Countdown::StarsFor(19), 2);
  EXPECT_EQ(Countdown::StarsFor(20), 1);
  EXPECT_EQ(Countdown::StarsFor(21), 1);
}

// Here more seconds are better, the reverse of timer and Countdown: 12 or more left give three
// stars, 7 up to 12 give two, and less gives one. Even 0 left still earns a star.
TEST(CountdownScript, StarsForTheSecondsLeft) {
  EXPECT_EQ(CountdownScript::StarsFor(20), 3);
  EXPECT_EQ(CountdownScript::StarsFor(12), 3);
  EXPECT_EQ(CountdownScript::StarsFor(11.99f), 2);
  EXPECT_EQ(CountdownScript::StarsFor(7), 2);
  EXPECT_EQ(CountdownScript::StarsFor(6.99f), 1);
  EXPECT_EQ(CountdownScript::StarsFor(0), 1);
}

TEST(LoadProgressToBar, HeldActivationFillsTheBar) {
  EXPECT_FLOAT_EQ(LoadProgressToBar(0), 0);
  EXPECT_FLOAT_EQ(LoadProgressToBar(0.45f), 0.5f);
  EXPECT_FLOAT_EQ(LoadProgressToBar(0.9f), 1);
  EXPECT_FLOAT_EQ(LoadProgressToBar(1), 1);
}

// A level of the classic world: its timer on level 2's keys, the level end
// (island 2 of the map) and the coin object that pays 20 coins once it is
// switched on.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Relay", "components": [{"type": "MyTouchManager"}]},
  {"name": "coins", "active": false, "components": [{"type": "Text"},
      {"type": "coinController", "dakheli": true, "howMuch": 20, "mycoin": "/coins"}]},
  {"name": "One", "active": false}, {"name": "Two", "active": false}, {"name": "Three", "active": false},
  {"name": "Win", "active": false}, {"name": "Lose", "active": false}, {"name": "Next", "active": false},
  {"name": "Timer", "components": [{"type": "timer", "StarCounter": "c2", "StarLevel": "time2",
      "LockName": "lock3", "LockNmber": 3, "Onestar": "/One", "Twostar": "/Two", "Threestar": "/Three",
      "YouWin": "/Win", "YouLose": "/Lose"}]},
  {"name": "End", "components": [{"type": "LevelEnd", "next": "/Next", "nextDelay": 4, "island": 2,
      "islandKey": "island2"}]},
  {"name": "Bar", "components": [{"type": "UIManagerN", "button": 0, "SceneName": "nowhere",
      "loadingScreen": "/Panel"}]},
  {"name": "Panel", "active": false}
]})";

class LevelKitTest : public test::GameTest {
 protected:
  // The level is only registered here and opened by each test, which leaves room to store earlier
  // stars first.
  void SetUp() override {
    AddScene("Empty", R"({"objects": []})");
    AddScene("Level", kLevel);
    Boot("Empty");
  }
  Prefs& prefs() { return world().System<Prefs>(); }
  void Open() {
    world().System<SceneManager>().LoadScene("Level");
    world().Step();
    world().Step();
    ASSERT_EQ(world().System<SceneManager>().activeSceneName(), "Level");
  }
  // The extra second after Finish covers the half second the timer waits before it stores its
  // result.
  void FinishAfter(double seconds) {
    world().Advance(seconds);
    world().FindComponent<LevelEnd>()->Finish();
    world().Advance(1);
  }
};

// 60 seconds lie between 55 and 75, so the run earns two stars. The lock's key receives the lock's
// own number, 3, which is what an Unlocker compares it with.
TEST_F(LevelKitTest, AFinishedRunStoresItsStarsUnlocksTheNextLevelAndPays) {
  Open();
  FinishAfter(60);
  EXPECT_EQ(prefs().GetInt("c2"), 2);
  EXPECT_EQ(prefs().GetInt("lock3"), 3);
  // The tolerance takes in the steps spent opening the scene and finishing.
  EXPECT_NEAR(prefs().GetFloat("time2"), 60, 0.1);
  EXPECT_EQ(prefs().GetInt("coins"), 20);
  // Together with FinishAfter this makes 4 seconds since Finish: the stars and the win are up,
  // while /Next still waits out its nextDelay of 4. At 5.5 seconds it is there.
  world().Advance(3);
  Run("expect shown @/One");
  Run("expect shown @/Two");
  Run("expect hidden @/Three");
  Run("expect shown @/Win");
  Run("expect hidden @/Next");
  world().Advance(1.5);
  Run("expect shown @/Next");
}

// "witch" holds only the last level won; the island's own key keeps it
// done on the map when other levels are won before the map is opened.
TEST_F(LevelKitTest, AWonLevelMarksItsIslandDoneForGood) {
  prefs().SetInt("witch", 1);
  Open();
  world().Advance(5);
  // Playing alone marks nothing; the island's key appears only with the win.
  EXPECT_FALSE(prefs().HasKey("island2"));
  FinishAfter(5);
  EXPECT_EQ(prefs().GetInt("witch"), 2);
  EXPECT_EQ(prefs().GetInt("island2"), 1);
}

// Both calls come before the timer has stored anything, so the guard against paying 40 cannot rely
// on a stored result.
TEST_F(LevelKitTest, ASecondFinishPaysOnce) {
  Open();
  world().Advance(10);
  world().FindComponent<LevelEnd>()->Finish();
  world().FindComponent<LevelEnd>()->Finish();
  world().Advance(2);
  EXPECT_EQ(prefs().GetInt("coins"), 20);
  EXPECT_EQ(prefs().GetInt("c2"), 3);
}

// The back key pressed as the level is won leaves before the timer's
// half second is up: the run's stars, the next level's lock and the coins
// are kept all the same.
TEST_F(LevelKitTest, LeavingAsTheLevelIsWonKeepsItsStarsUnlockAndCoins) {
  Open();
  world().Advance(10);
  world().FindComponent<LevelEnd>()->Finish();
  // One step is far less than the half second, so the result is still pending when the scene is
  // left.
  world().Step();
  world().System<SceneManager>().LoadScene("Empty");
  world().Step();
  world().Step();
  ASSERT_EQ(world().System<SceneManager>().activeSceneName(), "Empty");
  EXPECT_EQ(prefs().GetInt("c2"), 3);
  EXPECT_EQ(prefs().GetInt("lock3"), 3);
  EXPECT_EQ(prefs().GetInt("coins"), 20);
}

// 121 seconds earn no stars, and no stars never replace stored ones. The next level is unlocked
// all the same.
TEST_F(LevelKitTest, ASlowRunKeepsTheStarsOfBefore) {
  prefs().SetInt("c2", 2);
  Open();
  FinishAfter(121);
  EXPECT_EQ(prefs().GetInt("c2"), 2);
  EXPECT_EQ(prefs().GetInt("lock3"), 3);
}

// 100 seconds earn one star, which does replace the stored two: the latest run that earned a star
// counts, not the best one.
TEST_F(LevelKitTest, AWorseRunReplacesABetterOne) {
  prefs().SetInt("c2", 2);
  Open();
  FinishAfter(100);
  EXPECT_EQ(prefs().GetInt("c2"), 1);
}

TEST_F(LevelKitTest, ALevelWithThreeStarsUnlocksAtOnceAndKeepsThem) {
  prefs().SetInt("c2", 3);
  prefs().SetFloat("time2", 40);
  Open();
  // The lock opens from the stored three stars alone, before this run has finished.
  EXPECT_EQ(prefs().GetInt("lock3"), 3);
  EXPECT_TRUE(log.Contains("qabln 3 setare gerefte"));
  FinishAfter(200);
  EXPECT_EQ(prefs().GetInt("c2"), 3);
}

// ShowResult works from the stored stars without a finished run, and -5 is shown as a loss, not as
// some number of stars.
TEST_F(LevelKitTest, NonsenseStarsShowTheLoss) {
  prefs().SetInt("c2", -5);
  Open();
  world().FindComponent<timer>()->ShowResult();
  world().Advance(4);
  Run("expect shown @/Lose");
  Run("expect hidden @/Win");
  Run("expect hidden @/One");
}

// "nowhere" is never registered, so the load fails. The panel is the loading screen, and left
// shown it would cover a level that is still running.
TEST_F(LevelKitTest, ABarButtonToAMissingSceneStaysWithItsPanelHidden) {
  Open();
  world().FindComponent<UIManagerN>()->Press();
  world().Advance(0.5);
  EXPECT_EQ(world().System<SceneManager>().activeSceneName(), "Level");
  Run("expect hidden @/Panel");
  EXPECT_TRUE(log.Contains("cannot open scene \"nowhere\""));
}

// The A stars start shown and the B stars hidden, so "score" is seen taking stars away and
// CountdownScript switching them on.
constexpr const char* kStarTimers = R"({"objects": [
  {"name": "A3"}, {"name": "A2"}, {"name": "A1"},
  {"name": "B3", "active": false}, {"name": "B2", "active": false}, {"name": "B1", "active": false},
  {"name": "Falling", "components": [{"type": "score", "ThreeStar": "/A3", "TwoStar": "/A2", "OneStar": "/A1"}]},
  {"name": "Down", "components": [{"type": "CountdownScript", "ThreeStar": "/B3", "TwoStar": "/B2", "OneStar": "/B1"}]}
]})";

// The stored Health of 1e9 is reported and set aside, so the countdown begins with its three
// stars. The falling stars lose one at 10 seconds and the last by 30, and Highscore counts along:
// 1, then 3.
TEST_F(LevelKitTest, FallingStarsGoEveryTenSecondsAndAHugeHealthReadsAsAFreshCountdown) {
  prefs().SetFloat("Health", 1e9f);
  AddScene("Stars", kStarTimers);
  world().System<SceneManager>().LoadScene("Stars");
  world().Step();
  world().Step();
  Run("expect shown @/B3");
  EXPECT_TRUE(log.Contains("\"Health\" holds"));
  world().Advance(10.1);
  Run("expect hidden @/A3");
  Run("expect shown @/A2");
  EXPECT_EQ(prefs().GetFloat("Highscore"), 1);
  world().Advance(20);
  Run("expect hidden @/A1");
  EXPECT_EQ(prefs().GetFloat("Highscore"), 3);
}

}  // namespace
}  // namespace kudak
