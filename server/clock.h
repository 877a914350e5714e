// The server's clock and calendars: the time service's answer
// ("YYYY-MM-DD/hh:mm:ss", local time, Gregorian) and the score board's
// month label ("YYYY-MM", Solar Hijri by default, as the board names
// Persian months). A fixed time from the config replaces the clock.
#pragma once

#include <optional>
#include <string>

namespace kudak::server {

struct ServiceTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

std::optional<ServiceTime> ParseServiceTime(const std::string& text);
std::string FormatServiceTime(const ServiceTime& t);
// The fixed time when set (and valid), else the local clock.
ServiceTime Now(const std::string& fixedTime);

struct CalendarDate {
  int year, month, day;
};
// Gregorian to Solar Hijri (1 Farvardin 1403 = 20 March 2024).
CalendarDate ToPersian(int year, int month, int day);
// "YYYY-MM" of the given day. Only year and month: the board looks for the
// first of "-01" ... "-12" in the label, which a day part would confuse.
std::string MonthLabel(const ServiceTime& t, bool persian);

}  // namespace kudak::server
