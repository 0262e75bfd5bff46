// A series of observations: instants from a start to an end, a fixed number of minutes
// of elapsed time apart, each read on the zone's clock and turned back into the seven
// field texts the form would hold. For a numbered zone or a fixed offset that is the
// same as stepping the clock; in a zone whose offset changes, a day on which the clocks
// change has an hour more or less of wall-clock times.
//
// Instants are seconds from 1 January 1900, 0:00 UTC; wall-clock times are minutes from
// 1 January 1900, 0:00 on the zone's clock, on the Gregorian calendar (civil/calendar.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "civil/zone.h"
#include "mainflow/civil_clock.h"
#include "mainflow/observation.h"

namespace sky::print {

// The end of a series as given to --until: "D/M/YYYY" (the whole day, through 23:59)
// or "D/M/YYYY,hh.mm", a real calendar date and a clock time 0.00 to 24.00 with minutes
// below 60. Empty when the text is not of that shape. The year is not range-checked
// here (the caller says "past 1999").
struct UntilInstant {
  std::int64_t minutes = 0;  // wall-clock minutes
  int year = 0;
};
std::optional<UntilInstant> ParseUntil(std::string_view text);

// The texts of the wall-clock minute `minutes`: date and time as the form would hold
// them ("9.05", "1", "12", "1990"); zone, latitude and longitude taken from `base`.
mainflow::ObservationTexts TextsAt(const mainflow::ObservationTexts& base, std::int64_t minutes);

// One observation of a series: its texts and its instant.
struct SeriesStep {
  mainflow::ObservationTexts texts;
  std::int64_t utcSeconds = 0;
};

// Observation i of a series: the start texts themselves for i = 0, then the wall-clock
// texts of the instants start + i * step.
struct Series {
  mainflow::ObservationTexts start;
  civil::Zone zone = civil::Zone::Numbered(1);
  std::int64_t startUtcSeconds = 0;
  std::int64_t stepMinutes = 60;
  std::uint64_t count = 1;

  SeriesStep At(std::uint64_t i) const;
  // The same with the zone read through `readings`, a reader's own memory of the zone.
  SeriesStep At(std::uint64_t i, mainflow::ZoneReadings& readings) const;
};

}  // namespace sky::print
