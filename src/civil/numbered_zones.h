// The numbered zones 1..9 of the classic form: GMT, EST, EDT, CST, CDT, MST, MDT, PST,
// PDT. Each has the hours added to the local clock to get GMT, its standard meridian
// (degrees west), its extra daylight hour and its abbreviation. The form's zone field,
// the page header, the batch tool's help and the pass's zone all take them from here;
// entries 0 and 10 are blank so that any zone number lands on a defined entry.
#pragma once

#include <string_view>

namespace sky::civil {

inline constexpr int kFirstZone = 1;  // GMT
inline constexpr int kLastZone = 9;   // PDT

struct NumberedZone {
  float hoursToGmt;
  float meridian;
  float daylightHour;
  std::string_view abbreviation;
};

// The table entry of a zone number as the time base rounds it (to the nearest whole,
// halves to even); the blank entry for a number off the table.
const NumberedZone& NumberedZoneOf(float zoneNumber);

// "GMT", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT" for zones 1..9; empty for
// any other number.
std::string_view ZoneAbbreviation(int zone);

// Hours added to the zone's clock to get GMT (its daylight hour included), for the zone
// number as the time base rounds it; 0 for a number off the table.
float ZoneHoursToGmt(float zoneNumber);

// The daylight-saving hour held in those hours (1 for EDT, CDT, MDT, PDT), for zones
// 1..9; 0 for any other number.
float ZoneDaylightHour(int zone);

}  // namespace sky::civil
