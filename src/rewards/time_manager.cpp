/*
 * Asks the time service once at Start for a "date/time" line and keeps the parts as text. getTime
 * fetches it and Apply checks and stores it; getCurrentDateNow turns the stored date into a number
 * on request. A failed request goes to the DailyReward on the same object, while an unreadable
 * answer is only logged.
 */
#include "rewards/time_manager.h"

#include <cstdlib>
#include <vector>

#include "content/force_update.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/http.h"
#include "platform/io/settings.h"
#include "rewards/daily_reward.h"

namespace kudak {

namespace {
// Keeps empty parts, so the result has one part more than there are separators: "10:20:30" gives
// three, "10::30" also three with an empty middle, and "" gives one empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = s.find(sep, from);
    parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

void TimeManager::Awake() {
  // A second instance destroys its whole object, not just this component, and leaves the shared
  // reference alone.
  if (sharedInstance && sharedInstance.Get() != this) {
    world().Destroy(object());
    return;
  }
  sharedInstance = this;
}

void TimeManager::Start() {
  if (_url.empty()) _url = Settings::Url(world().System<Settings>().timeService, "servertime.php");
  Log::Info("TimeManager script is Ready.");
  StartSequence(getTime());
}

Sequence TimeManager::getTime() {
  Log::Info("connecting to php");
  HttpRequest r = world().System<Http>().Get(_url);
  co_await r;
  if (r.failed()) {
    Log::Info("Error");
    r.Release();
    if (auto* reward = object().GetComponent<DailyReward>()) reward->NoInternet();
    co_return;
  }
  Log::Info("got the php information");
  // The text is copied out before Release, since the request is not to be read after that.
  std::string body = TrimLine(r.text());
  r.Release();
  if (!Apply(body)) Log::Warning("the time service's answer is not a date and a time; the last one received stays");
}

bool TimeManager::Apply(const std::string& body) {
  // Nothing is stored until the last check has passed, so a refused answer leaves the earlier date
  // and time together as a pair.
  if (body.size() > 64) return false;
  auto parts = Split(body, '/');
  if (parts.size() < 2) return false;
  auto date = Split(parts[0], '-');
  if (date.size() < 3 || DateNumber(parts[0]) <= 0) return false;
  auto time = Split(parts[1], ':');
  if (time.size() != 3 || !AllDigits(time[0]) || !AllDigits(time[1]) || !AllDigits(time[2])) return false;
  _timeData = body;
  Log::Info("The date is : " + parts[0]);
  Log::Info("The time is : " + parts[1]);
  _currentDate = parts[0];
  _currentTime = parts[1];
  return true;
}

int TimeManager::DateNumber(const std::string& date) {
  auto parts = Split(date, '-');
  if (parts.size() < 3) return 0;
  // "2026-03-14" is joined to "20260314" and read as 20260314; with two-digit months and days, a
  // later date gives a larger number.
  std::string joined = parts[0] + parts[1] + parts[2];
  // Eight digits (20260314) fit an int; anything longer is not a date.
  if (!AllDigits(joined) || joined.size() > 9) return 0;
  return std::atoi(joined.c_str());
}

int TimeManager::getCurrentDateNow() const { return DateNumber(_currentDate); }

}  // namespace kudak
