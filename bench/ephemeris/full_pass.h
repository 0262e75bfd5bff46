// One full ephemeris pass as the program runs it with all output: time base, Sun, Moon,
// element tables, and the heliocentric and geocentric stages of the eight planets.
#pragma once

#include <string>

#include "civil/numbered_zones.h"
#include "ephemeris/ephemeris.h"

namespace sky::bench {

struct BenchObservation {
  float zone;
  double time;
  double day;
  float month;
  float year;
  float latitude;
  float longitude;
};

// A spread of observations over the century, latitudes and zones.
inline constexpr BenchObservation kObservations[] = {
    {2, 9.30, 19, 4, 1990, 40.4f, 80},  {9, 20.50, 21, 12, 1950, 69.7f, -19}, {1, 23.59, 31, 12, 1999, -33.9f, -151.2f},
    {1, 0.00, 1, 1, 1900, 51.5f, 0},    {3, 6.15, 21, 6, 1969, 28.5f, 80.6f}, {8, 12.00, 15, 8, 1925, 34.0f, 118.2f},
    {4, 18.45, 2, 3, 1977, -12.0f, 45}, {6, 3.20, 29, 9, 1941, 0, 105},
};
inline constexpr int kObservationCount = sizeof kObservations / sizeof kObservations[0];

inline void FullPass(ephemeris::State& s, const BenchObservation& o) {
  s.observation.zoneNumber = o.zone;
  const civil::NumberedZone& zone = civil::NumberedZoneOf(o.zone);
  s.zone = {zone.hoursToGmt, zone.meridian, zone.daylightHour, std::string(zone.abbreviation)};
  s.observation.localTime = o.time;
  s.observation.day = o.day;
  s.observation.month = o.month;
  s.observation.year = o.year;
  s.observation.latitude = o.latitude;
  s.observation.longitude = o.longitude;
  ephemeris::ComputeTimeBase(s);
  ephemeris::ComputeSun(s);
  ephemeris::ComputeMoon(s);
  ephemeris::LoadPlanetTables(s);
  for (s.planets.planetIndex = ephemeris::kFirstPlanet; s.planets.planetIndex <= ephemeris::kLastPlanet;
       s.planets.planetIndex += 1) {
    ephemeris::ComputePlanetHeliocentric(s);
    ephemeris::ComputePlanetGeocentric(s);
  }
}

}  // namespace sky::bench
