// A series of observations: local clock instants from a start to an end, a fixed number
// of minutes apart, each turned back into the seven field texts the form would hold.
// Instants are whole minutes of local clock time counted from 1 January 1900, 0:00,
// on the Gregorian calendar (1900 is not a leap year, 1996 is).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mainflow/observation.h"
#include "time_zone.h"

namespace sky::print {

inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 1999;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Days from 1 January 1900 to the given date; a day past the month's end simply runs
// on into the next month (31/2 is 3/3 in a common year).
std::int64_t DaysFrom1900(int year, int month, int day);

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
// The inverse of DaysFrom1900 for a proper date.
CivilDate DateOf(std::int64_t days);

// The local clock instant of an observation's date and time texts, in minutes; empty
// when the texts are not whole numbers (a fractional day, year or month, or a time with
// more than two decimals), which a series cannot step from. Minutes 60 to 99 and days
// past the month's end are carried the way the calculation itself counts them
// (9.75 is 10:15; 31/2/1990 is 3/3/1990).
std::optional<std::int64_t> InstantOf(const mainflow::ObservationTexts& texts);

// The end of a series as given to --until: "D/M/YYYY" (the whole day, through 23:59)
// or "D/M/YYYY,hh.mm", a real calendar date and a clock time 0.00 to 24.00 with minutes
// below 60. Empty when the text is not of that shape. The year is not range-checked
// here (the caller says "past 1999").
struct UntilInstant {
  std::int64_t minutes = 0;
  int year = 0;
};
std::optional<UntilInstant> ParseUntil(std::string_view text);

// The texts of the instant `minutes`: date and time as the form would hold them
// ("9.05", "1", "12", "1990"); zone, latitude and longitude taken from `base`.
mainflow::ObservationTexts TextsAt(const mainflow::ObservationTexts& base, std::int64_t minutes);

// One observation of a series: its texts, and in a given zone the zone at its instant.
struct SeriesStep {
  mainflow::ObservationTexts texts;
  std::optional<ZoneReading> zone;
};

// Observation i of a series: the start texts themselves for i = 0, then the instants
// start + i * step.
struct Series {
  mainflow::ObservationTexts start;
  std::int64_t startMinutes = 0;
  std::int64_t stepMinutes = 60;
  std::uint64_t count = 1;

  mainflow::ObservationTexts At(std::uint64_t i) const;
};

// A series in a given zone steps by elapsed time from the start's instant, and each
// observation holds the wall-clock time of its own instant (so a day on which the
// clocks change has an hour more or less of them).
struct ZonedSeries {
  std::shared_ptr<const GivenTimeZone> zone;  // null: the numbered zone of the texts
  std::int64_t startUtcSeconds = 0;

  // Observation i of `series`: the start texts for i = 0 (the zone at the start's
  // instant), then the wall-clock texts of each instant.
  SeriesStep Step(const Series& series, std::uint64_t i) const;
};

}  // namespace sky::print
