// The ephemeris state of a run: every quantity the calculation blocks read and write,
// under the names the rest of the system knows them by.
//
// Precision is part of each quantity: `float` is single, `double` is double, and a value
// is rounded to float exactly where it is stored in a float member. Nothing here is
// reset between passes; a block overwrites only what it computes, so values left by an
// earlier pass (a planet that was not selected this time, the rising and setting times
// of the last body computed) stay as they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ephemeris/pass_cache.h"

namespace sky::ephemeris {

// Body index of every per-body table: the eight planets in order from the Sun, then
// the Sun and the Moon; entry 0 is not used. The planet loop counts from kMercury to
// kPluto, so a body added here must keep the planets contiguous.
enum Body : int {
  kMercury = 1,
  kVenus,
  kMars,
  kJupiter,
  kSaturn,
  kUranus,
  kNeptune,
  kPluto,
  kSun,
  kMoon,
};
inline constexpr int kBodyCount = kMoon + 1;
inline constexpr int kFirstPlanet = kMercury;
inline constexpr int kLastPlanet = kPluto;
inline constexpr int kPlanetCount = kLastPlanet - kFirstPlanet + 1;

template <typename T>
using BodyTable = std::array<T, kBodyCount>;

// The zone of a pass, as the zone table holds a zone: set for every pass by the main
// flow from the observation's zone at its instant (for a numbered zone, its table entry
// itself), read by the time base, the rising and setting steps and the pages. A
// daylight-saving offset is the standard meridian plus a daylight hour, as the table
// writes EDT.
struct PassZone {
  float hoursToGmt = 0;    // hours added to the local clock to get GMT
  float meridian = 0;      // degrees west of the standard time
  float daylightHour = 0;  // the daylight-saving shift in force, hours
  std::string abbreviation;
};

// The observation as numbers, converted from the seven field texts of the form.
struct Observation {
  float zoneNumber = 0;  // 1..9 for a numbered zone, 0 for any other
  double localTime = 0;  // local clock time, hh.mm coding
  double day = 0;        // day as entered; the time base replaces it by the GMT day
  float dayOfMonth = 0;  // the day as entered, fraction dropped towards zero
  float month = 0;
  float year = 0;
  float latitude = 0;   // degrees, north positive
  float longitude = 0;  // degrees, west positive
};

// The time base of a pass.
struct TimeBase {
  float localDay = 0;
  float gmtClockTime = 0;  // hh.mm coding, never wrapped at 24
  double julianDay = 0;
  double julianDay0h = 0;
  double centuriesT = 0;
  double centuriesT0h = 0;
  double greenwichSiderealTime = 0;  // hours
  float localSiderealTime = 0;       // hours
  float degreesPerRadian = 0;        // 57.29578f, set at every pass
};

// How the last rising-and-setting step came out. The pages never show this; the batch
// formats do, so that fictitious times near transit can be told from real ones.
enum class RiseSetKind { kNormal, kCircumpolar, kNeverRises };

// Working scalars shared by the Sun, Moon and planet blocks; whichever body ran last
// owns their values (riseZoneTime and setZoneTime above all).
struct RiseSetWork {
  float raNumerator = 0;
  float raDenominator = 0;
  float sinDec = 0;
  float sinAltitude = 0;
  float cosAzimuth = 0;
  float riseSetCos = 0;
  float semiDiurnalHours = 0;
  float riseSidereal = 0;
  float setSidereal = 0;
  float siderealToMean = 0;
  float riseMeanTime = 0;
  float setMeanTime = 0;
  float riseZoneTime = 0;
  float setZoneTime = 0;
  RiseSetKind riseSetKind = RiseSetKind::kNormal;
};

struct SunResults {
  double sunMeanLongitude = 0;
  double sunMeanAnomaly = 0;  // the Moon block corrects it in place
  float equationOfTime = 0;   // minutes of time
  double earthEccentricity = 0;
  double equationOfCentre = 0;
  double sunLongitude = 0;
  double earthHelioLongitude = 0;
  double sunTrueAnomaly = 0;
  double obliquity = 0;
  float sunRightAscension = 0;  // hours
  float sunRaMinutes = 0;
  float sunDeclination = 0;  // degrees
  float sunDecMinutes = 0;
  float sunHourAngle = 0;
  float sunAltitude = 0;
  float sunAzimuth = 0;
  float sunAngularSize = 0;
  double sunDistance = 0;      // AU
  float twilightDuration = 0;  // hours
};

struct MoonResults {
  float moonNodeArgument = 0;
  double moonMeanLongitude = 0;
  double moonMeanAnomaly = 0;
  double moonMeanElongation = 0;
  double moonArgLatitude = 0;
  float eccentricityFactor = 0;
  double moonLongitude = 0;  // not reduced
  double moonLatitude = 0;
  float ageAngle = 0;
  float moonAge = 0;
  float moonSunElongation = 0;
  float moonParallax = 0;
  float moonAngularDiameter = 0;
  float moonDistanceAU = 0;
  float moonPhaseAngle = 0;
  float moonPhase = 0;
  float moonRightAscension = 0;
  float moonRaMinutes = 0;
  float moonDeclination = 0;
  float moonDecMinutes = 0;
  float moonHourAngle = 0;
  float moonAltitude = 0;
  float moonAzimuth = 0;
  double moonAscendingNode = 0;
};

// Mean orbital elements, refilled with the same constants at every pass.
struct PlanetElements {
  BodyTable<std::array<double, 4>> meanLongitudeCoef{};
  BodyTable<double> semiMajorAxis{};
  BodyTable<std::array<double, 4>> eccentricityCoef{};
  BodyTable<std::array<double, 4>> inclinationCoef{};
  BodyTable<std::array<double, 4>> nodeCoef{};
  BodyTable<std::array<double, 3>> meanAnomalyCoef{};
  BodyTable<float> diameterAt1AU{};  // arc seconds
  BodyTable<float> magnitudeAt1AU{};
  BodyTable<std::string> bodyName{};  // seven characters, blank padded, for the planets
};

// Periodic corrections of the outer planets and Pluto's series position.
struct Perturbations {
  double deltaLJupiter = 0, deltaMJupiter = 0;
  double deltaLSaturn = 0, deltaMSaturn = 0;
  double deltaLUranus = 0, deltaMUranus = 0;
  double deltaLNeptune = 0, deltaMNeptune = 0;
  double plutoLongitude = 0;
  double plutoLatitude = 0;
  double plutoDistance = 0;
};

// Per-body results of the planet stage; entries of a planet not computed in a pass
// keep their earlier values.
struct PlanetResults {
  float planetIndex = 0;  // loop index kFirstPlanet..kLastPlanet

  // Heliocentric stage.
  BodyTable<double> eccentricity{};
  BodyTable<double> inclination{};
  BodyTable<double> ascendingNode{};
  BodyTable<double> meanLongitude{};
  BodyTable<double> meanAnomaly{};
  BodyTable<double> eccentricAnomaly{};
  BodyTable<double> trueAnomaly{};
  BodyTable<double> argOfLatitude{};
  BodyTable<double> radiusVector{};
  BodyTable<double> helioLongitude{};
  BodyTable<double> helioLatitude{};

  // Geocentric stage.
  BodyTable<double> helioLatitudeRad{};
  BodyTable<double> geoLongitude{};
  BodyTable<double> geoDistance{};
  BodyTable<float> geoLatitude{};
  BodyTable<float> rightAscension{};
  BodyTable<float> raMinutes{};
  BodyTable<float> declination{};
  BodyTable<float> decMinutes{};
  BodyTable<float> hourAngle{};
  BodyTable<float> altitude{};
  BodyTable<float> azimuth{};
  BodyTable<float> elongation{};
  BodyTable<float> phase{};
  BodyTable<float> magnitude{};
  BodyTable<float> angularSize{};
};

// Everything the calculation blocks share. The main flow owns one for the whole run.
struct State {
  Observation observation;
  PassZone zone;
  TimeBase timeBase;
  RiseSetWork riseSet;
  SunResults sun;
  MoonResults moon;
  PlanetElements elements;
  Perturbations perturbations;
  PlanetResults planets;
  // Not a quantity: what the blocks take again within a pass (see pass_cache.h).
  PassCache cache;
};

// The planet loop's index as an array index: its value rounded to a whole number, or
// -1 when that lies outside the tables.
int PlanetSlot(const PlanetResults& planets);

}  // namespace sky::ephemeris
