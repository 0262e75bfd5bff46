// The table of the numbered zones.
#include "civil/numbered_zones.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace sky::civil {
namespace {

// A zone number is itself the index into this table, so the order of the rows is fixed.
// NumberedZoneOf and ZoneHoursToGmt round a float number first, while ZoneAbbreviation and
// ZoneDaylightHour take a whole one and check its range themselves.
constexpr std::array<NumberedZone, kLastZone + 2> kZones{{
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

}  // namespace

const NumberedZone& NumberedZoneOf(float zoneNumber) {
  // Rounded to a whole number as an index, kept inside the table.
  const double index = std::nearbyint(static_cast<double>(zoneNumber));
  // Written as a negated range so that NaN, which fails both comparisons, also gets the blank
  // entry before the cast to an index.
  if (!(index >= 0 && index <= kLastZone + 1)) return kZones[0];
  return kZones[static_cast<std::size_t>(index)];
}

std::string_view ZoneAbbreviation(int zone) {
  if (zone < kFirstZone || zone > kLastZone) return {};
  return kZones[static_cast<std::size_t>(zone)].abbreviation;
}

float ZoneHoursToGmt(float zoneNumber) { return NumberedZoneOf(zoneNumber).hoursToGmt; }

float ZoneDaylightHour(int zone) {
  if (zone < kFirstZone || zone > kLastZone) return 0;
  return kZones[static_cast<std::size_t>(zone)].daylightHour;
}

}  // namespace sky::civil
