// The compiled zone files of the time-zone database (TZif, RFC 8536, versions 1 to 4),
// read and checked before any of it is used; internal to civil/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky::civil::tzif {

struct LocalTimeType {
  std::int32_t offsetSeconds = 0;  // local clock minus UTC
  bool isDaylight = false;
  std::string abbreviation;
  friend bool operator==(const LocalTimeType&, const LocalTimeType&) = default;
};

struct ZoneData {
  // The instants the clocks change, seconds from 1970 (UTC, leap seconds not counted:
  // those of a file that counts them, as the right/ files do, are taken off by its leap
  // records), strictly ascending, and the type in force from each of them on. Before the
  // first, type 0 is in force.
  std::vector<std::int64_t> transitions;
  std::vector<std::uint8_t> typeFrom;
  std::vector<LocalTimeType> types;  // never empty
  // The POSIX TZ rule for the instants past the last transition (version 2 and later;
  // empty when the file gives none). It has passed WellFormedRule.
  std::string footer;
};

// The file's data, or nothing with `fault` saying what is wrong ("truncated", "no TZif
// magic", ...). Never throws for any bytes and never allocates more than the bytes
// themselves hold.
std::optional<ZoneData> Parse(std::string_view bytes, std::string& fault);

// Whether `rule` is a POSIX TZ string (std offset [dst [offset] [,start[/time],end[/time]]])
// whose fields are all in range: names of at least three letters (or <+0545>-style
// quoted), hours 0 to 24 in offsets and -167 to 167 in rule times, minutes and seconds
// 0 to 59, months 1 to 12, weeks 1 to 5, weekdays 0 to 6, Julian days 1 to 365 (J) or
// 0 to 365.
bool WellFormedRule(std::string_view rule);

// Appends to `z` the changes its rule line gives past the last listed transition, to
// the end of `lastYear`, so that the listed transitions alone say every reading to then.
// A rule line without daylight saving adds nothing: the last type runs on. A rule whose
// types would not fit the format's 256 is left out.
void ApplyRule(ZoneData& z, int lastYear);

}  // namespace sky::civil::tzif
