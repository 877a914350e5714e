// The service clock of the daily reward: fetches "date/time" from the time
// service and holds the last answer that had both parts. The device clock
// is never read, so moving it changes nothing.
//
// The instance lives with the scene that holds the reward widget: the
// widget shares this object, and a copy kept across scene loads would keep
// a widget whose texts and button went with the menu.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kudak {

class TimeManager : public Component {
  KUDAK_COMPONENT(TimeManager)

  inline static Ref<TimeManager> sharedInstance;

  std::string _url;  // the time service's setting + "/servertime.php" when empty
  std::string _timeData;
  std::string _currentDate;
  std::string _currentTime;

  void Fields(FieldVisitor& v) override {
    v("_url", _url);
    v("_timeData", _timeData);
    v("_currentDate", _currentDate);
    v("_currentTime", _currentTime);
  }
  void Awake() override;
  void Start() override;

  Sequence getTime();
  // The service date's three parts run together and read as one number;
  // 0 before a date has arrived or when it does not read as one.
  int getCurrentDateNow() const;
  const std::string& getCurrentTimeNow() const { return _currentTime; }
  bool hasTime() const { return !_currentDate.empty() && !_currentTime.empty(); }

  // Splits an answer into date and time; false (nothing stored) when it is
  // not "date/time" with a readable date.
  bool Apply(const std::string& body);
  static int DateNumber(const std::string& date);
};

}  // namespace kudak
