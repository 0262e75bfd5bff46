// The zone abbreviations, read from the zone table.
#include "ephemeris/zone_names.h"

#include "ephemeris/zones.h"

namespace sky::ephemeris {

// Answers zone questions from the one table: the integer lookups check the range themselves before
// indexing, while the float ones go through ZoneOf, which rounds the number and falls back to a
// blank entry.
std::string_view ZoneAbbreviation(int zone) {
  if (zone < kFirstZone || zone > kLastZone) return {};
  return kZones[static_cast<std::size_t>(zone)].abbreviation;
}

float ZoneHoursToGmt(float zoneNumber) { return ZoneOf(zoneNumber).hoursToGmt; }

PassZone TablePassZone(float zoneNumber) {
  const Zone& z = ZoneOf(zoneNumber);
  return {z.hoursToGmt, z.meridian, z.daylightHour, std::string(z.abbreviation)};
}

float ZoneDaylightHour(int zone) {
  if (zone < kFirstZone || zone > kLastZone) return 0;
  return kZones[static_cast<std::size_t>(zone)].daylightHour;
}

}  // namespace sky::ephemeris
