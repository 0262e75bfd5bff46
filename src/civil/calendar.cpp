// Calendar counts through the date library's day arithmetic.
#include "civil/calendar.h"

#include <date/date.h>

namespace sky::civil {
namespace {

constexpr date::sys_days kDay1900{date::year{1900} / 1 / 1};

// Needs v in 0..99: 5 gives "05", while 100 would put ':' in the tens place.
void AppendTwoDigits(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10);
  out += static_cast<char>('0' + v % 10);
}

}  // namespace

bool IsLeapYear(int year) { return date::year{year}.is_leap(); }

int DaysInMonth(int year, int month) {
  // The library resolves the last day with the year's leap rule, so February gives 29 in 2024 and
  // 28 in 2023.
  const auto last = date::year{year} / date::month{static_cast<unsigned>(month)} / date::last;
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::int64_t DaysFrom1900(int year, int month, int day) {
  const date::sys_days first{date::year{year} / date::month{static_cast<unsigned>(month)} / 1};
  // The day is added as a plain count, outside the library's date type, so day 0 gives the last
  // day of the month before.
  return (first - kDay1900).count() + (day - 1);
}

CivilDate DateOf(std::int64_t days) {
  const date::year_month_day ymd{kDay1900 + date::days{days}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

WallClock WallClockOf(std::int64_t localMinutes) {
  // Division truncates toward zero, so negative counts are shifted first to round down: -1 gives
  // day -1 and minute 1439, not day 0 and minute -1.
  const std::int64_t days = localMinutes >= 0 ? localMinutes / 1440 : (localMinutes - 1439) / 1440;
  return {DateOf(days), static_cast<int>(localMinutes - days * 1440)};
}

std::string WallClockText(std::int64_t localMinutes) {
  const WallClock w = WallClockOf(localMinutes);
  return std::to_string(w.date.day) + "/" + std::to_string(w.date.month) + "/" + std::to_string(w.date.year) + " " +
         ClockText(localMinutes);
}

std::string ClockText(std::int64_t localMinutes) {
  const WallClock w = WallClockOf(localMinutes);
  // Hours stay unpadded: minute 545 gives 9, then "05".
  std::string text = std::to_string(w.minuteOfDay / 60);
  text += ':';
  AppendTwoDigits(text, w.minuteOfDay % 60);
  return text;
}

}  // namespace sky::civil
