/*
 * Runs the daily coin prize as repeated checks against the time service's clock. Start and each
 * focus change run Check_Co, which frees the button at once for an empty "_timer" and otherwise
 * starts CheckTime. That fetches the time, and updateTime compares it with the stored claim; on
 * the claim's own day _configTimerSettings derives _remainingTime and _value from it. CountDown
 * then lowers the first in seconds and Update the second as a fraction of the period.
 * rewardClicked must store "Standby" before it starts a check, because updateTime takes that mark
 * as the order to record the claim's time.
 */
#include "rewards/daily_reward.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "rewards/coin_controller.h"
#include "rewards/leader_board_manager.h"
#include "rewards/time_manager.h"

namespace kudak {

namespace {
// Texts for timerCount are stored as shaped letters in display order, while the labels for
// timeLabel in the header are in logical order. Keep each to its own field's convention.
const char* kNoInternet = "ﻪﻧﺍﺯﻭﺭ ﻪﮑﺳ ﻩﺰﯾﺎﺟ\nﺖﺳﺍ ﺖﻧﺮﺘﻨﯾﺍ ﺪﻨﻣﺯﺎﯿﻧ";
const char* kCountDown = ": ﯼﺪﻌﺑ ﻩﺰﯾﺎﺟ ﺎﺗ\n";
}  // namespace

void DailyReward::Fields(FieldVisitor& v) {
  v("timeLabel", timeLabel);
  v("timerCount", timerCount);
  v("anim", anim);
  v("coinBox", coinBox);
  v.Required("timerButton", timerButton);
  v("_progress", _progress);
  v("hours", hours);
  v("minutes", minutes);
  v("seconds", seconds);
  v("RewardToEarn", RewardToEarn);
  v("_timerComplete", _timerComplete);
  v("_timerIsReady", _timerIsReady);
  v("_startTime", _startTime);
  v("_endTime", _endTime);
  v("_remainingTime", _remainingTime);
  v("_value", _value);
  v("time", time);
}

// The trailing %c catches leftovers: "08:30:15" converts three fields and gives 28800 + 1800 + 15
// = 30615, while "08:30:15x" converts four and is refused. Hours have no upper limit, so a
// duration such as "24:00:00" also reads.
int64_t DailyReward::ParseDuration(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  if (text.size() > 16 || std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return -1;
  if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  return int64_t{h} * 3600 + m * 60 + s;
}

std::string DailyReward::FormatDuration(int64_t t) {
  // CountDown can step below zero before a check stops it, so negative values show as 00:00:00.
  // 90061 seconds becomes "1.01:01:01".
  t = std::max<int64_t>(t, 0);
  char buf[48];
  int64_t days = t / 86400, h = t / 3600 % 24, m = t / 60 % 60, s = t % 60;
  if (days > 0) std::snprintf(buf, sizeof buf, "%lld.%02lld:%02lld:%02lld", static_cast<long long>(days),
                              static_cast<long long>(h), static_cast<long long>(m), static_cast<long long>(s));
  else std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                     static_cast<long long>(s));
  return buf;
}

std::string DailyReward::ReadyMessage(int reward) {
  return " ﻪﮑﺳ " + std::to_string(reward) + "\nﺖﻓﺎﯾﺭﺩ ﻩﺩﺎﻣﺁ";
}

// A time manager on the widget's own object wins over the shared one; callers must handle null
// when there is neither.
TimeManager* DailyReward::Clock() {
  if (auto* here = object().GetComponent<TimeManager>()) return here;
  return TimeManager::sharedInstance.Get();
}

void DailyReward::Start() { check_ = StartSequence(Check_Co()); }

void DailyReward::OnApplicationFocus(bool) {
  // A focus change repeats the whole check; one still waiting for its
  // probe is replaced, a time check already out ends on its own.
  check_.Stop();
  check_ = StartSequence(Check_Co());
}

Sequence DailyReward::Check_Co() {
  HttpRequest probe = world().System<Http>().Get(world().System<Settings>().probeUrl);
  co_await probe;
  // The probe's outcome is only logged. Both outcomes go on to the stored key, and a reward never
  // collected needs no service time at all.
  if (probe.failed()) Log::Info("allways has met for daily coins");
  probe.Release();
  if (Text* t = timerCount.Get()) t->fontSize = 20;
  if (world().System<Prefs>().GetString(kTimerKey).empty()) {
    Log::Info("==> Enableing button");
    enableButton();
    SetAnim("idle-clime");
    ShowMessage(ReadyMessage(RewardToEarn), 20);
  } else {
    disableButton();
    StartSequence(CheckTime());
    SetAnim("idle");
  }
}

Sequence DailyReward::CheckTime() {
  disableButton();
  if (Text* t = timeLabel.Get()) t->text = kCheckingLabel;
  Log::Info("==> Checking for new time");
  TimeManager* clock = Clock();
  if (!clock) {
    Log::Warning("the daily reward has no time manager");
    co_return;
  }
  // The time manager can go away while the fetch is awaited, so it is looked up again through this
  // reference afterwards. If it is gone or has no time, the button stays disabled as set above.
  Ref<TimeManager> keep = clock;
  SequenceHandle fetch = keep.Get()->StartSequence(keep.Get()->getTime());
  co_await fetch;
  if (TimeManager* c = keep.Get(); c && c->hasTime()) {
    updateTime();
    // Two countdowns at once would both subtract from _remainingTime and run it down twice as
    // fast.
    countDown_.Stop();
    countDown_ = StartSequence(CountDown());
  }
  Log::Info("==> Time check complete!");
}

void DailyReward::updateTime() {
  TimeManager* clock = Clock();
  if (!clock) return;
  Prefs& prefs = world().System<Prefs>();
  if (prefs.GetString(kTimerKey) == kStandby) {
    // The time must be stored before _configTimerSettings, which reads the key back as the start
    // of the wait.
    prefs.SetString(kTimerKey, clock->getCurrentTimeNow());
    prefs.SetInt(kDateKey, clock->getCurrentDateNow());
    Log::Info("Day had passed - configuring now");
    _configTimerSettings();
    return;
  }
  int today = clock->getCurrentDateNow(), claimed = prefs.GetInt(kDateKey);
  if (today > claimed) {
    Log::Info("Day has passed");
    enableButton();
  } else if (today == claimed) {
    Log::Info("Same Day - configuring now");
    _configTimerSettings();
  } else {
    Log::Info("error with date");
  }
}

void DailyReward::_configTimerSettings() {
  TimeManager* clock = Clock();
  if (!clock) return;
  _startTime = ParseDuration(world().System<Prefs>().GetString(kTimerKey));
  _endTime = Period();
  int64_t now = ParseDuration(clock->getCurrentTimeNow());
  if (_startTime < 0 || now < 0) {
    // A stored claim time that does not read is treated as a claim just
    // made, so the child waits one period rather than never.
    Log::Warning("the stored claim time does not read as hh:mm:ss; the waiting period starts again");
    _startTime = now < 0 ? 0 : now;
    if (now < 0) now = 0;
    world().System<Prefs>().SetString(kTimerKey, clock->getCurrentTimeNow());
  }
  // A service clock moved back within the day makes no wait longer than
  // one period.
  int64_t elapsed = std::max<int64_t>(now - _startTime, 0);
  // With a 24-hour period, a claim at 08:30:15 (30615) checked at 10:30:15 (37815) gives 7200
  // elapsed and 86400 - 7200 = 79200 remaining, so the bar starts at about 0.917.
  _remainingTime = _endTime - elapsed;
  setProgressWhereWeLeftOff();
  if (elapsed >= _endTime) {
    _timerComplete = true;
    enableButton();
  } else {
    _timerComplete = false;
    disableButton();
    _timerIsReady = true;
  }
}

void DailyReward::setProgressWhereWeLeftOff() {
  _value = _endTime > 0 ? std::clamp(static_cast<float>(_remainingTime) / static_cast<float>(_endTime), 0.f, 1.f) : 0.f;
  if (Image* bar = _progress.Get()) bar->fillAmount = _value;
  Log::Info("remaining time: " + FormatDuration(_remainingTime));
}

void DailyReward::Update() {
  // _timerIsReady is set once a wait has been worked out, and _timerComplete ends it, so nothing
  // drains between a claim and the first service time.
  if (!_timerIsReady || _timerComplete || world().System<Prefs>().GetString(kTimerKey).empty()) return;
  _value -= _endTime > 0 ? world().clock().deltaTime / static_cast<float>(_endTime) : 1.f;
  if (Image* bar = _progress.Get()) bar->fillAmount = std::max(_value, 0.f);
  if (_value <= 0) {
    SetAnim("idle-clime");
    ShowMessage(ReadyMessage(RewardToEarn), 20);
    validateTime();
    // Keeps the next frames from starting another check and lets CountDown end. If the service
    // says that time is left, _configTimerSettings clears it and the draining resumes.
    _timerComplete = true;
  }
}

void DailyReward::validateTime() {
  Log::Info("==> Validating time to make sure no speed hack!");
  StartSequence(CheckTime());
}

Sequence DailyReward::CountDown() {
  for (;;) {
    if (_timerComplete) co_return;
    // The step comes off before the text is shown, so 79200 remaining first appears as 21:59:59.
    // The loop watches _timerComplete, not zero.
    _remainingTime -= time;
    ShowMessage(kCountDown + FormatDuration(_remainingTime), timerCount ? timerCount.Get()->fontSize : 20);
    co_await Wait(static_cast<float>(time));
  }
}

void DailyReward::enableButton() {
  SetAnim("idle-clime");
  ShowMessage(ReadyMessage(RewardToEarn), 20);
  if (Button* b = timerButton.Get()) b->interactable = true;
  if (Text* t = timeLabel.Get()) t->text = kClaimLabel;
}

void DailyReward::disableButton() {
  if (Button* b = timerButton.Get()) b->interactable = false;
  if (Text* t = timeLabel.Get()) t->text = kNotReadyLabel;
}

void DailyReward::NoInternet() {
  disableButton();
  ShowMessage(kNoInternet, 15);
  SetAnim("idle");
}

void DailyReward::claimReward(int x) {
  Log::Info("YOU EARN " + std::to_string(x) + " REWARDS");
  // Adds to the stored total in 64 bits, which StoreCoins limits: 999995 + 10 is kept as 999999.
  // The shown counter follows later, in ChangeAnim.
  coinController::StoreCoins(world(), int64_t{coinController::StoredCoins(world())} + x);
}

void DailyReward::rewardClicked() {
  // A second tap before the check has disabled the button claims nothing.
  Button* b = timerButton.Get();
  if (b && !b->interactable) return;
  disableButton();
  claimReward(RewardToEarn);
  SetAnim("play");
  if (SkeletalAnimation* a = anim.Get())
    if (auto* sound = a->object().GetComponent<AudioSource>()) sound->Play();
  StartSequence(ChangeAnim());
  Log::Info("==> Claim Button Clicked");
  // If the following time check fails, "Standby" stays stored, and the next successful check
  // records its own time as the claim, so the wait starts there.
  world().System<Prefs>().SetString(kTimerKey, kStandby);
  _timerComplete = false;
  _timerIsReady = false;
  StartSequence(CheckTime());
  ScheduleReminder();
}

Sequence DailyReward::ChangeAnim() {
  co_await Wait(1.95f);
  SetAnim("idle");
  if (Object* box = coinBox.Get()) box->SetActive(true);
  // The board's openCoinBox refreshes the coin counter as well, so the counter is called directly
  // only when there is no board.
  if (leaderBoardManager* board = leaderBoardManager::instance.Get()) board->openCoinBox();
  else if (coinController* counter = coinController::Instance.Get()) counter->changecoin();
}

void DailyReward::ScheduleReminder() {
  int64_t delay = int64_t{hours} * 3600;
  int id = static_cast<int>(world().random().Range(0, 2147483647));
  std::string text = "{\"id\": " + std::to_string(id) + ", \"delaySeconds\": " + std::to_string(delay) +
                     ", \"title\": \"جایزه گرفتی؟\", \"text\": \"سکه هات آماده شدن زودی بیا\"}\n";
  Log::Info("reminder in " + std::to_string(delay) + " s: جایزه گرفتی؟ سکه هات آماده شدن زودی بیا");
  const std::string& dir = world().config().dataDir;
  // Without a data directory the reminder exists only as the log line above.
  if (auto path = Files::SafeJoin(dir, kReminderFile); path && !dir.empty()) Files::WriteAtomic(*path, text);
}

void DailyReward::SetAnim(const char* name) {
  if (SkeletalAnimation* a = anim.Get()) a->SetAnimation(0, name, true);
}

void DailyReward::ShowMessage(const std::string& text, float size) {
  if (Text* t = timerCount.Get()) {
    t->text = text;
    t->fontSize = size;
  }
}

}  // namespace kudak
