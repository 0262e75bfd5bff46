// The time-zone table, internal to the ephemeris: other modules name the zones through
// ephemeris/zone_names.h. Each zone has the hours added to the local clock to get GMT,
// its standard meridian (degrees west), its extra daylight hour and its abbreviation.
// Zones 1..9 are GMT, EST, EDT, CST, CDT, MST, MDT, PST, PDT; entries 0 and 10 are blank
// so that any zone number lands on a defined entry.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ephemeris/angles.h"
#include "ephemeris/state.h"
#include "ephemeris/zone_names.h"

namespace sky::ephemeris {

struct Zone {
  float hoursToGmt;
  float meridian;
  float daylightHour;
  std::string_view abbreviation;
};

inline constexpr std::array<Zone, kLastZone + 2> kZones{{
    {0, 0, 0, ""},  // unused
    {0, 0, 0, "GMT"},
    {5, 75, 0, "EST"},
    {4, 75, 1, "EDT"},
    {6, 90, 0, "CST"},
    {5, 90, 1, "CDT"},
    {7, 105, 0, "MST"},
    {6, 105, 1, "MDT"},
    {8, 120, 0, "PST"},
    {7, 120, 1, "PDT"},
    {0, 0, 0, ""},  // unused
}};
static_assert(kFirstZone == 1, "entry 0 of the table is the blank below the first zone");

// The table entry of a zone number: rounded to a whole number as an index, kept inside
// the table.
inline const Zone& ZoneOf(float zoneNumber) {
  const double index = angles::Nearest(static_cast<double>(zoneNumber));
  if (!(index >= 0 && index <= kLastZone + 1)) return kZones[0];
  return kZones[static_cast<std::size_t>(index)];
}

}  // namespace sky::ephemeris
