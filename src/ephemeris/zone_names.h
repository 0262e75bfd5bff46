// The numbered time zones as the rest of the system names them: the form's zone field,
// the page header and the batch tool's help all take the numbers and abbreviations from
// here, and this reads them from the zone table that the time base uses.
#pragma once

#include <string_view>

#include "ephemeris/state.h"

namespace sky::ephemeris {

inline constexpr int kFirstZone = 1;  // GMT
inline constexpr int kLastZone = 9;   // PDT

// "GMT", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT" for zones 1..9; empty for
// any other number.
std::string_view ZoneAbbreviation(int zone);

// Hours added to the zone's clock to get GMT (its daylight hour included), for the zone
// number as the time base rounds it; 0 for a number off the table.
float ZoneHoursToGmt(float zoneNumber);

// The table entry of a zone number as the pass's zone (for tests and benchmarks that
// run the blocks without the main flow).
PassZone TablePassZone(float zoneNumber);

// The daylight-saving hour held in those hours (1 for EDT, CDT, MDT, PDT), for zones
// 1..9; 0 for any other number.
float ZoneDaylightHour(int zone);

}  // namespace sky::ephemeris
