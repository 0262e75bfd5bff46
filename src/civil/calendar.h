// The civil calendar: proleptic Gregorian dates counted in days from 1 January 1900, and
// wall-clock times counted in minutes from 1 January 1900, 0:00. Both counts are what
// a series steps with and what a zone turns into instants; the arithmetic is the date
// library's.
#pragma once

#include <cstdint>
#include <string>

namespace sky::civil {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool IsLeapYear(int year);
// 28 to 31; month must be 1..12.
int DaysInMonth(int year, int month);

// Days from 1 January 1900 to the given date; a day past the month's end simply runs
// on into the next month (31/2 is 3/3 in a common year), as the calculation counts.
std::int64_t DaysFrom1900(int year, int month, int day);
// The inverse of DaysFrom1900 for a proper date.
CivilDate DateOf(std::int64_t days);

// A wall-clock time split into its date and its minutes past midnight (0..1439).
struct WallClock {
  CivilDate date;
  int minuteOfDay = 0;
};
WallClock WallClockOf(std::int64_t localMinutes);

// "21/12/2026 9:05", as messages show a wall-clock time.
std::string WallClockText(std::int64_t localMinutes);
// "9:05".
std::string ClockText(std::int64_t localMinutes);

}  // namespace sky::civil
