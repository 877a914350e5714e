// The daily reward widget. The child collects `RewardToEarn` coins, then
// waits `hours`:`minutes`:`seconds` measured on the time service's clock
// (time_manager.h): a later service day frees the reward at the next
// check, and on the same day the period must have passed since the claim.
// While the child waits the bar drains and a countdown runs on frame time;
// when they run out the service time is fetched again before the button
// comes back. The whole check repeats on every focus change.
//
// Preference keys: "_timer" ("" never collected, "Standby" collected and
// the service time not yet stored, else the claim's service time of day)
// and "_date" (the claim's service date as one number).
//
// The reminder to come back is written to "reminder.txt" in the data
// directory (and logged): what the desktop has instead of a phone's local
// notification.
#pragma once

#include <cstdint>
#include <string>

#include "platform/anim/skeletal_animation.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kudak {

class TimeManager;

class DailyReward : public Component {
  KUDAK_COMPONENT(DailyReward)

  static constexpr const char* kTimerKey = "_timer";
  static constexpr const char* kDateKey = "_date";
  static constexpr const char* kStandby = "Standby";
  static constexpr const char* kReminderFile = "reminder.txt";
  // The button's label in a right-to-left field, logical order: ready
  // ("take the prize"), waiting ("not ready yet"), asking the time service
  // ("we are asking the clock").
  static constexpr const char* kClaimLabel = "جایزه را بگیر";
  static constexpr const char* kNotReadyLabel = "هنوز آماده نیست";
  static constexpr const char* kCheckingLabel = "ساعت را می‌پرسیم…";

  Ref<Text> timeLabel;
  Ref<Text> timerCount;
  Ref<SkeletalAnimation> anim;
  Ref<Object> coinBox;
  Ref<Button> timerButton;
  Ref<Image> _progress;
  int hours = 24, minutes = 0, seconds = 0;
  int RewardToEarn = 10;

  bool _timerComplete = false;
  bool _timerIsReady = false;
  int64_t _startTime = 0, _endTime = 0, _remainingTime = 0;  // seconds
  float _value = 1;
  int64_t time = 1;  // the countdown's step, seconds

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("rewardClicked", [this] { rewardClicked(); }); }
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

  void rewardClicked();
  Sequence CheckTime();
  void updateTime();
  void _configTimerSettings();
  void setProgressWhereWeLeftOff();
  void enableButton();
  void disableButton();
  void NoInternet();
  void claimReward(int x);
  void validateTime();
  Sequence CountDown();
  Sequence ChangeAnim();

  // "hh:mm:ss" as seconds; -1 when it is not one.
  static int64_t ParseDuration(const std::string& text);
  // hh:mm:ss, with a leading "d." day count from a day on.
  static std::string FormatDuration(int64_t seconds);
  static std::string ReadyMessage(int reward);

 private:
  Sequence Check_Co();  // the start and focus check
  TimeManager* Clock();
  void SetAnim(const char* name);
  void ShowMessage(const std::string& text, float size);
  void ScheduleReminder();
  int64_t Period() const { return int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds; }

  SequenceHandle check_, countDown_;
};

}  // namespace kudak
