// The daily reward against a real time service whose clock the test sets:
// the wait is measured on the service's clock only, checked again before
// the button comes back, and on every focus change.
#include "rewards/daily_reward.h"

#include <gtest/gtest.h>

#include <memory>

#include "local_server.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/io/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "rewards/time_manager.h"
#include "support/case_name.h"
#include "support/game_test.h"

namespace kudak {
namespace {

using kudak::testing::LocalServer;

// Drives the reward against a local server that answers with one fixed time, so a test sets the
// service's clock by choosing the server. Start writes the service address, boots a scene built
// from this JSON and waits for the launch requests; a test can then store a claim under the prefs
// keys _timer and _date and call Refocus to have it checked. The outcome is read back from the
// button, the labels and those two keys. Start boots the app, so it has to come before any use of
// prefs or the reward.
std::string RewardScene(int hours, int minutes, int seconds) {
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Reward", "components": [{"type": "TimeManager"},
      {"type": "DailyReward", "timeLabel": "/Canvas/Reward/Label", "timerCount": "/Canvas/Reward/Message", "timerButton": "/Canvas/Reward/Button",
       "_progress": "/Canvas/Reward/Bar", "coinBox": "/Canvas/Reward/CoinBox", "RewardToEarn": 10,
       "hours": )" + std::to_string(hours) + R"(, "minutes": )" + std::to_string(minutes) + R"(, "seconds": )" +
         std::to_string(seconds) + R"(}],
     "children": [
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Message", "components": [{"type": "Text"}]},
      {"name": "Button", "components": [{"type": "RectTransform", "size": [200, 200]},
          {"type": "Image", "raycastTarget": true}, {"type": "Button", "onClick": [
            {"target": "/Canvas/Reward", "type": "DailyReward", "method": "rewardClicked"}]}]},
      {"name": "Bar", "components": [{"type": "Image", "fillMethod": 1}]},
      {"name": "CoinBox", "active": false}]}]}]})";
}

class DailyRewardTest : public test::GameTest {
 protected:
  // Outlive TearDown's shutdown of the app, so a server is there for as long as the app may ask
  // it.
  std::vector<std::unique_ptr<LocalServer>> servers;

  void TearDown() override { app().Shutdown(); }

  // A time service whose clock stands at `time` ("YYYY-MM-DD/hh:mm:ss").
  std::string Clock(const std::string& time) {
    servers.push_back(std::make_unique<LocalServer>(LocalServer::Options{R"({"fixedTime": ")" + time + R"("})", {}}));
    EXPECT_TRUE(servers.back()->running());
    return servers.back()->Url("");
  }
  void Start(const std::string& base, int h = 24, int m = 0, int s = 0) {
    ASSERT_TRUE(Files::WriteAtomic(dataDir() + "/services.json",
                                   R"({"timeService": ")" + base + R"(", "probeUrl": ")" + base + R"(/probe"})"));
    AddScene("Menu", RewardScene(h, m, s));
    Boot("Menu");
    Settle();
  }
  // The service the next check asks.
  void MoveServiceTo(const std::string& base) { TimeManager::sharedInstance.Get()->_url = base + "/servertime.php"; }
  // Runs until no request is open: the first step sends what is pending, the wait lasts until the
  // running count is 0, and the last step lets the reward act on the answer.
  void Settle() {
    world().Step();  // what the frame starts goes out in it
    ASSERT_TRUE(StepUntil([&] { return world().System<Http>().runningCount() == 0; }, 60));
    world().Step();
  }
  // Losing focus and getting it back makes the reward check the time again; Settle then waits for
  // the answer, so the caller sees the result.
  void Refocus() {
    Run("focus false");
    Run("focus true");
    Settle();
  }
  // What a tap on the collect button runs.
  void TapButton() {
    // Goes straight to the click event instead of sending a pointer, so the handler runs even
    // while the button is not interactable and must itself refuse a second claim.
    reward().timerButton.Get()->onClick.Invoke();
    world().Step();
  }
  DailyReward& reward() { return *world().FindComponent<DailyReward>(); }
  bool Ready() { return reward().timerButton.Get()->interactable; }
  std::string Label() { return reward().timeLabel.Get()->text; }
  Prefs& prefs() { return world().System<Prefs>(); }
};

TEST_F(DailyRewardTest, OnTheFirstLaunchTheRewardIsReadyWithoutATimeCheck) {
  Start("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()));
  EXPECT_TRUE(Ready());
  EXPECT_EQ(Label(), "جایزه را بگیر");
  EXPECT_EQ(reward().timerCount.Get()->text, DailyReward::ReadyMessage(10));
  EXPECT_TRUE(log.Contains("allways has met for daily coins"));
  EXPECT_FALSE(log.Contains("==> Checking for new time"));
}

TEST_F(DailyRewardTest, AClaimPaysAtOnceAndStartsTheWaitOnTheServiceClock) {
  Start(Clock("2026-03-14/10:00:00"));
  prefs().SetInt("coins", 5);
  TapButton();
  EXPECT_EQ(prefs().GetInt("coins"), 15) << "paid before any answer";
  TapButton();  // a second tap while the check runs
  EXPECT_EQ(prefs().GetInt("coins"), 15);
  Settle();
  EXPECT_EQ(prefs().GetString("_timer"), "10:00:00");
  // The date is kept as one number, year * 10000 + month * 100 + day, so a later day is always a
  // larger number.
  EXPECT_EQ(prefs().GetInt("_date"), 20260314);
  EXPECT_FALSE(Ready());
  EXPECT_EQ(Label(), "هنوز آماده نیست");
  EXPECT_NEAR(reward()._value, 1, 0.01);
  world().Advance(3);
  EXPECT_NE(reward().timerCount.Get()->text.find("23:59:5"), std::string::npos) << reward().timerCount.Get()->text;
  EXPECT_TRUE(Files::Exists(dataDir() + "/reminder.txt"));
}

// A claim stored at one service time, checked at another.
struct Timing {
  const char* name;
  const char* claimDate;
  const char* claimTime;
  const char* now;  // the service's clock at the check
  bool ready;
  const char* label;
};
void PrintTo(const Timing& t, std::ostream* os) { *os << t.name; }

class RewardTiming : public DailyRewardTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(RewardTiming, FreesTheRewardOnlyWhenTheServiceSaysSo) {
  const Timing& t = GetParam();
  Start(Clock(t.now), 0, 10, 0);  // a ten-minute wait
  prefs().SetString("_timer", t.claimTime);
  prefs().SetInt("_date", std::atoi(t.claimDate));
  Refocus();
  EXPECT_EQ(Ready(), t.ready);
  EXPECT_EQ(Label(), t.label);
  EXPECT_EQ(prefs().GetString("_timer"), t.claimTime) << "a check never moves the claim";
}

// The wait is 600 s. 10:09:59 is 599 s after the claim and still waits, 10:10:00 is exactly 600
// and is free. 23:59:00 to 00:01:00 is only 120 s, but the date has gone up from 20260314 to
// 20260315, which frees the reward at once. An earlier time on the same date goes on waiting,
// while an earlier date ends on the label that asks for the time.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RewardTiming,
    ::testing::Values(Timing{"JustClaimed", "20260314", "10:00:00", "2026-03-14/10:00:00", false, "هنوز آماده نیست"},
                      Timing{"OneSecondShort", "20260314", "10:00:00", "2026-03-14/10:09:59", false, "هنوز آماده نیست"},
                      Timing{"ExactlyThePeriod", "20260314", "10:00:00", "2026-03-14/10:10:00", true, "جایزه را بگیر"},
                      Timing{"LongAfter", "20260314", "10:00:00", "2026-03-14/18:00:00", true, "جایزه را بگیر"},
                      Timing{"NextDayMinutesLater", "20260314", "23:59:00", "2026-03-15/00:01:00", true, "جایزه را بگیر"},
                      Timing{"NextMonth", "20260331", "23:00:00", "2026-04-01/00:00:01", true, "جایزه را بگیر"},
                      Timing{"ServiceClockBackWithinTheDay", "20260314", "10:00:00", "2026-03-14/09:00:00", false,
                             "هنوز آماده نیست"},
                      Timing{"ServiceClockBackADay", "20260314", "10:00:00", "2026-03-13/23:00:00", false,
                             "ساعت را می‌پرسیم…"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyRewardTest, AClockMovedBackWithinTheDayWaitsNoLongerThanOnePeriod) {
  Start(Clock("2026-03-14/09:00:00"), 0, 10, 0);
  prefs().SetString("_timer", "10:00:00");
  prefs().SetInt("_date", 20260314);
  Refocus();
  // The claim is an hour ahead of the service, which taken as it stands would give 3600 + 600 =
  // 4200 s; the wait is held to the 600 s period.
  EXPECT_EQ(reward()._remainingTime, 600 - 1);  // the countdown has taken its first step
  EXPECT_LE(reward()._value, 1.f);
}

TEST_F(DailyRewardTest, TheBarRunningOutAsksTheServiceBeforeTheButtonComesBack) {
  const std::string claim = Clock("2026-03-14/10:00:00");
  const std::string later = Clock("2026-03-14/10:00:06");
  Start(claim, 0, 0, 5);
  TapButton();
  Settle();
  // Five seconds of device time drain the bar, but the service's clock has
  // not moved: the re-check keeps the button off.
  world().Advance(5.2);
  // Lets the check that the empty bar started be answered; it still gets 10:00:00, no time after
  // the claim.
  Settle();
  EXPECT_TRUE(log.Contains("==> Validating time to make sure no speed hack!"));
  EXPECT_FALSE(Ready());
  MoveServiceTo(later);
  Refocus();
  EXPECT_TRUE(Ready());
  EXPECT_EQ(Label(), "جایزه را بگیر");
}

TEST_F(DailyRewardTest, AnUnreachableServiceSaysSoAndStoresNothing) {
  Start("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()), 0, 10, 0);
  prefs().SetString("_timer", "10:00:00");
  prefs().SetInt("_date", 20260314);
  Refocus();
  EXPECT_FALSE(Ready());
  // The label's text holds the letters' joined forms in drawing order, so the search has to use
  // them too; the word as typed would not be found.
  EXPECT_NE(reward().timerCount.Get()->text.find("ﺖﻧﺮﺘﻨﯾﺍ"), std::string::npos);
  EXPECT_EQ(prefs().GetString("_timer"), "10:00:00");
  EXPECT_EQ(prefs().GetInt("_date"), 20260314);
}

TEST_F(DailyRewardTest, ALostServiceLeavesTheWaitOnTheLastTimeReceived) {
  Start(Clock("2026-03-14/10:00:00"), 0, 10, 0);
  prefs().SetString("_timer", "09:55:00");
  prefs().SetInt("_date", 20260314);
  MoveServiceTo("http://127.0.0.1:" + std::to_string(kudak::testing::ClosedPort()));
  Refocus();
  EXPECT_TRUE(log.Contains("Error"));
  EXPECT_FALSE(Ready());
  // The last time received is 10:00:00, 300 s after the claim, which leaves 600 - 300 = 300, less
  // the countdown's first step.
  EXPECT_EQ(reward()._remainingTime, 300 - 1);
}

TEST_F(DailyRewardTest, AnAnswerThatIsNoTimeStoresNothing) {
  Start(Clock("2026-03-14/10:00:00"), 0, 10, 0);
  TimeManager& clock = *TimeManager::sharedInstance.Get();
  // The bodies break the date/time form in different ways, such as no time, no seconds, letters
  // for the date or a letter among the digits. A refused body leaves the time from the launch as
  // it was.
  for (const char* body : {"", "2026-03-14", "<html>", "2026-03-14/10:00", "a-b-c/10:00:00", "2026-03-14/1x:00:00"}) {
    EXPECT_FALSE(clock.Apply(body)) << body;
    EXPECT_EQ(clock._currentTime, "10:00:00") << body;
  }
  EXPECT_TRUE(clock.Apply("2026-03-15/00:00:01"));
  EXPECT_EQ(clock.getCurrentDateNow(), 20260315);
}

TEST_F(DailyRewardTest, FocusChangesMidCheckEndInOneCountdown) {
  Start(Clock("2026-03-14/10:00:00"), 0, 10, 0);
  prefs().SetString("_timer", "10:00:00");
  prefs().SetInt("_date", 20260314);
  for (int i = 0; i < 3; ++i) {
    Run("focus false");
    Run("focus true");
  }
  Settle();
  int64_t before = reward()._remainingTime;
  world().Advance(3);
  // Three countdowns side by side would take 9 off in these 3 s.
  EXPECT_EQ(reward()._remainingTime, before - 3) << "one countdown, one step a second";
}

}  // namespace
}  // namespace kudak
