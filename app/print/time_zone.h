// A time zone given on the command line instead of a zone number: an IANA name read
// from the system's time-zone database (--tz), or a fixed offset from UTC
// (--utc-offset). Either one turns an instant into the wall-clock time, offset and
// abbreviation in force there, and a wall-clock time back into its instant; the rules
// are the database's own, never written here.
//
// Instants are seconds from 1 January 1900, 0:00 UTC; wall-clock times are minutes from
// 1 January 1900, 0:00 on the zone's clock, the count a series steps with.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "civil/zone.h"
#include "ephemeris/state.h"

namespace sky::print {

// The zone at one instant.
struct ZoneReading {
  std::int64_t localMinutes = 0;   // the wall-clock time, whole minutes (seconds dropped)
  std::int64_t offsetSeconds = 0;  // local clock minus UTC
  std::int64_t saveSeconds = 0;    // the daylight-saving part of the offset
  std::string abbreviation;        // "CET", "EDT", or a numeric "+0545"
};

class GivenTimeZone {
 public:
  // A zone of the system's database; throws UsageError when there is none of that name.
  static GivenTimeZone Named(const std::string& name);
  // "+1", "-3.30", "+5.45": hours and optionally two digits of minutes, -12 to +14;
  // throws UsageError for any other text.
  static GivenTimeZone FixedOffset(std::string_view text);
  // The zone the system itself runs in (TZ, then the system's setting).
  static GivenTimeZone SystemLocal();

  // What the CSV and JSON zone field carries: the name, or the offset as given.
  const std::string& label() const { return zone_.label(); }
  const civil::Zone& zone() const { return zone_; }

  ZoneReading At(std::int64_t utcSeconds) const;

  // The instant of a wall-clock time. A time the clocks skip is a UsageError naming the
  // zone and the gap; a time they pass twice is its first occurrence (still daylight
  // time).
  std::int64_t InstantOf(std::int64_t localMinutes) const;

 private:
  explicit GivenTimeZone(civil::Zone zone) : zone_(std::move(zone)) {}
  civil::Zone zone_;
};

// Seconds from 1 January 1900, 0:00 UTC, of a point of the system clock (floored).
std::int64_t SecondsFrom1900(std::chrono::system_clock::time_point t);

// The zone values the ephemeris takes for a reading: hours to GMT, the standard
// meridian and the daylight hour, as the zone table gives them for EST and EDT.
ephemeris::GivenZone ZoneValues(const ZoneReading& reading);

}  // namespace sky::print
