// The time-zone table: hours added to the local clock to get GMT, the zone's standard
// meridian (degrees west) and its extra daylight hour. Zones 1..9 are GMT, EST, EDT,
// CST, CDT, MST, MDT, PST, PDT; entries 0 and 10 are blank so that any zone number
// lands on a defined entry.
#pragma once

#include <array>
#include <cstddef>

#include "ephemeris/angles.h"
#include "ephemeris/state.h"

namespace sky::ephemeris {

struct Zone {
  float hoursToGmt;
  float meridian;
  float daylightHour;
};

inline constexpr std::array<Zone, 11> kZones{{
    {0, 0, 0},                                                   // unused
    {0, 0, 0},    {5, 75, 0},  {4, 75, 1},  {6, 90, 0},  {5, 90, 1},  // GMT EST EDT CST CDT
    {7, 105, 0},  {6, 105, 1}, {8, 120, 0}, {7, 120, 1},              // MST MDT PST PDT
    {0, 0, 0},                                                   // unused
}};

// The table entry of a zone number: rounded to a whole number as an index, kept inside
// the table.
inline const Zone& ZoneOf(float zoneNumber) {
  const double index = angles::Nearest(static_cast<double>(zoneNumber));
  if (!(index >= 0 && index <= 10)) return kZones[0];
  return kZones[static_cast<std::size_t>(index)];
}

// The zone values of a pass: the given zone's own, else the table entry of the
// observation's zone number.
inline Zone ZoneOf(const State& s) {
  if (s.givenZone) return {s.givenZone->hoursToGmt, s.givenZone->meridian, s.givenZone->daylightHour};
  return ZoneOf(s.observation.zoneNumber);
}

}  // namespace sky::ephemeris
