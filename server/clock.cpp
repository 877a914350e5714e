/*
 * Reads and writes the service's time text, picks a fixed time or the system clock, and builds
 * month labels. Nothing is kept between calls. A label in the Persian calendar first sends the
 * date through the Gregorian conversion below.
 */
#include "clock.h"

#include <cstdio>
#include <ctime>

namespace kudak::server {

std::optional<ServiceTime> ParseServiceTime(const std::string& text) {
  ServiceTime t;
  char slash = 0;
  // sscanf leaves %n out of its count, hence 7. used must equal the text's length, so
  // "2024-03-20/12:30:00x" is refused.
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &slash, &t.hour, &t.minute,
                  &t.second, &used) != 7 ||
      slash != '/' || used != static_cast<int>(text.size()))
    return std::nullopt;
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
    return std::nullopt;
  return t;
}

std::string FormatServiceTime(const ServiceTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d/%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

ServiceTime Now(const std::string& fixedTime) {
  if (!fixedTime.empty())
    if (auto t = ParseServiceTime(fixedTime)) return *t;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

CalendarDate ToPersian(int gy, int gm, int gd) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The leap day counts from March on: for 2024, (gy2 + 3) / 4 is 506 in February and 507 in
  // March.
  long gy2 = gm > 2 ? gy + 1 : gy;
  long days = 355666 + 365L * gy + (gy2 + 3) / 4 - (gy2 + 99) / 100 + (gy2 + 399) / 400 + gd + kDaysBefore[gm - 1];
  // 12053 days are 33 years, 8 of them leap. 20 March 2024 gives 1094997 days: 90 cycles reach
  // year 1375, and the 10227 days left are 7 spans of 1461, so year 1403 with 0 days over, the
  // first day of month 1.
  long jy = -1595 + 33 * (days / 12053);
  days %= 12053;
  jy += 4 * (days / 1461);
  days %= 1461;
  // The first year of a four-year span has 366 days, so a remainder of 366 is the second year's
  // day 0.
  if (days > 365) {
    jy += (days - 1) / 365;
    days = (days - 1) % 365;
  }
  int jm, jd;
  if (days < 186) {
    jm = 1 + static_cast<int>(days / 31);
    jd = 1 + static_cast<int>(days % 31);
  } else {
    jm = 7 + static_cast<int>((days - 186) / 30);
    jd = 1 + static_cast<int>((days - 186) % 30);
  }
  return {static_cast<int>(jy), jm, jd};
}

std::string MonthLabel(const ServiceTime& t, bool persian) {
  int year = t.year, month = t.month;
  if (persian) {
    CalendarDate p = ToPersian(t.year, t.month, t.day);
    year = p.year;
    month = p.month;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
  return buf;
}

}  // namespace kudak::server
