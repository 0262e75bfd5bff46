// Civil time: the zone of an observation, resolved once, and instants in UTC.
//
// A zone is one of four kinds, all answering the same two questions (what does the clock
// read at this instant, and which instant is this clock reading):
//   - a numbered zone 1..9 (GMT, EST, EDT, CST, CDT, MST, MDT, PST, PDT), the fixed
//     entries of the zone table the time base uses;
//   - a fixed offset from UTC ("+5.45", "-3.30");
//   - a name of the system's zone database ("Europe/Berlin"), its rules the database's;
//   - the system's own zone (TZ, then the system's local-time setting).
//
// Instants are seconds from 1 January 1900, 0:00 UTC; wall-clock times are minutes from
// 1 January 1900, 0:00 on the zone's clock (see calendar.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/error.h"

namespace sky::civil {

// A zone text that names no zone, a database that cannot be read, or a clock time that
// does not exist in the zone. The message is one line, fit to show the user.
struct ZoneError : Error {
  explicit ZoneError(const std::string& message) : Error(ErrorKind::kZone, message) {}
};

// The zone at one instant.
struct Reading {
  std::int64_t offsetSeconds = 0;  // local clock minus UTC, daylight saving included
  std::int64_t saveSeconds = 0;    // the daylight-saving part of the offset
  std::string abbreviation;        // "CET", "EDT", or a numeric "+0545"

  // The wall-clock minute of `utcSeconds` under this reading (seconds dropped).
  std::int64_t LocalMinutes(std::int64_t utcSeconds) const {
    const std::int64_t local = utcSeconds + offsetSeconds;
    return local >= 0 ? local / 60 : (local - 59) / 60;
  }
  friend bool operator==(const Reading&, const Reading&) = default;
};

// The rules of a database zone (internal to this module).
class Rules;

class Zone {
 public:
  enum class Kind { kNumbered, kFixedOffset, kNamed };

  // Zone 1..9 of the table; throws ZoneError for another number.
  static Zone Numbered(int number);
  // "+1", "-3.30", "+5.45", "5": hours and optionally two digits of minutes, -12 to +14,
  // east positive; throws ZoneError for any other text.
  static Zone FixedOffset(std::string_view text);
  // A zone of the system's database; throws ZoneError when it has none of that name or
  // its file cannot be read.
  static Zone Named(std::string_view name);
  // The zone of the compiled zone file at an absolute path, wherever it lies (the
  // system's zone given as a path, a copied /etc/localtime); its label is the path.
  // Throws ZoneError when the file cannot be read or is not a zone file.
  static Zone FromFile(std::string_view path);
  // The zone the system runs in: TZ when set, then the system's local-time setting, then
  // UTC; a zone file given by its path is read where it lies, and labelled with the
  // database's name for it when the database holds the same zone, else with its path.
  // Throws ZoneError naming what it tried when none of them can be read.
  static Zone SystemLocal();
  // A text of the form's zone field: a number 1..9, an offset with its sign, a name, or
  // the absolute path of a zone file.
  static Zone FromText(std::string_view text);

  Kind kind() const { return kind_; }
  // 1..9 for a numbered zone, 0 otherwise.
  int number() const { return number_; }
  // The zone as given: "2", "+5.45", "Europe/Berlin".
  const std::string& label() const { return label_; }

  Reading At(std::int64_t utcSeconds) const;

  // The instant of a wall-clock time. A time the clocks skip is a ZoneError naming the
  // zone and the gap; a time they pass twice is its first occurrence (still daylight
  // time).
  std::int64_t InstantOf(std::int64_t localMinutes) const;

 private:
  Kind kind_ = Kind::kFixedOffset;
  int number_ = 0;
  std::string label_;
  Reading fixed_;                       // numbered and fixed-offset zones
  std::shared_ptr<const Rules> rules_;  // named zones
};

// Seconds from 1 January 1900, 0:00 UTC, of a point of the system clock (floored).
std::int64_t SecondsFrom1900(std::chrono::system_clock::time_point t);

// "2026-03-29T06:48+01:00": the wall-clock minute of an instant with its offset, ISO 8601.
std::string IsoLocalText(std::int64_t utcSeconds, const Reading& reading);
// The same appended to `out`, for writers that format many of them.
void AppendIsoLocalText(std::string& out, std::int64_t utcSeconds, const Reading& reading);

// "+0545", "-0330", "+0000": an offset as the database writes one without letters.
std::string NumericAbbreviation(std::int64_t offsetSeconds);

}  // namespace sky::civil
