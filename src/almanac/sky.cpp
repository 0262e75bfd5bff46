// The ephemeris blocks run for one body at one instant.
#include "almanac/sky.h"

#include <cmath>
#include <limits>

#include "almanac/delta_t.h"
#include "civil/calendar.h"
#include "ephemeris/ephemeris.h"
#include "text/text.h"

namespace sky::almanac {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180;
constexpr double kEarthRadiusMetres = 6378140;

}  // namespace

void SetInstant(ephemeris::State& s, double utcSeconds, const Place& place) {
  const double days = std::floor(utcSeconds / kSecondsPerDay);
  // The date of the day asked last: a search asks about the same day many times.
  struct Day {
    double days = std::nan("");
    civil::CivilDate date;
  };
  thread_local Day last;
  if (days != last.days) last = {days, civil::DateOf(static_cast<std::int64_t>(days))};
  const civil::CivilDate& date = last.date;
  ephemeris::Observation& o = s.observation;
  o.zoneNumber = 1;
  o.localTime = 0;
  o.day = date.day + (utcSeconds - days * kSecondsPerDay) / kSecondsPerDay;
  o.month = static_cast<float>(date.month);
  o.year = static_cast<float>(date.year);
  o.latitude = static_cast<float>(place.latitude);
  o.longitude = static_cast<float>(place.longitude);
  s.zone = ephemeris::PassZone{0, 0, 0, "GMT"};
  ephemeris::ComputeTimeBase(s);
  // The orbits run on dynamical time: their centuries are moved on by ΔT, while the
  // sidereal time, which turns with the Earth, stays on UT.
  s.timeBase.centuriesT += DeltaTSeconds(DecimalYear(utcSeconds)) / (kSecondsPerDay * 36525);
}

Sky::Sky(const Place& place) : place_(place) { ephemeris::LoadPlanetTables(state_); }

const Position& Sky::AtBoundary(int body, double utcSeconds) {
  const auto b = static_cast<std::size_t>(body);
  for (const Remembered& r : boundaries_[b])
    if (r.utcSeconds == utcSeconds) return r.position;
  Remembered& r = boundaries_[b][nextBoundary_[b]];
  nextBoundary_[b] = (nextBoundary_[b] + 1) % boundaries_[b].size();
  r = {utcSeconds, At(body, utcSeconds)};
  return r.position;
}

Position Sky::At(int body, double utcSeconds) { return Placed(body, utcSeconds, true); }

Position Sky::AltitudeAt(int body, double utcSeconds) { return Placed(body, utcSeconds, false); }

Position Sky::WithAzimuth(int body, double utcSeconds, const Position& p) {
  if (!lastWithoutAzimuth_ || lastBody_ != body || lastUtcSeconds_ != utcSeconds) return At(body, utcSeconds);
  ephemeris::State& s = state_;
  Position q = p;
  if (body == ephemeris::kSun) {
    ephemeris::ComputeSunAzimuth(s);
    q.azimuth = s.sun.sunAzimuth;
  } else if (body == ephemeris::kMoon) {
    ephemeris::ComputeMoonAzimuth(s);
    q.azimuth = s.moon.moonAzimuth;
  } else {
    ephemeris::ComputePlanetAzimuth(s);
    q.azimuth = s.planets.azimuth[static_cast<std::size_t>(body)];
  }
  lastWithoutAzimuth_ = false;
  return q;
}

Position Sky::Placed(int body, double utcSeconds, bool azimuth) {
  lastBody_ = body;
  lastUtcSeconds_ = utcSeconds;
  lastWithoutAzimuth_ = !azimuth;
  ephemeris::State& s = state_;
  SetInstant(s, utcSeconds, place_);
  // Only the steps whose results are read here: the Sun's block for another body stops
  // at what that body's block takes from it, and no block runs its rising and setting.
  if (body == ephemeris::kSun) ephemeris::ComputeSunSky(s, azimuth);
  else ephemeris::ComputeSunOrbit(s);
  Position p;
  p.sunLongitude = s.sun.sunLongitude;
  if (body == ephemeris::kSun) {
    p.altitude = s.sun.sunAltitude;
    p.azimuth = s.sun.sunAzimuth;
    p.hourAngle = s.sun.sunHourAngle;
    p.semidiameter = s.sun.sunAngularSize / 2.0;
    p.eclipticLongitude = s.sun.sunLongitude;
  } else if (body == ephemeris::kMoon) {
    ephemeris::ComputeMoonSky(s, azimuth);
    p.altitude = s.moon.moonAltitude;
    p.azimuth = s.moon.moonAzimuth;
    p.hourAngle = s.moon.moonHourAngle;
    p.semidiameter = s.moon.moonAngularDiameter / 2.0;
    p.eclipticLongitude = s.moon.moonLongitude;
    p.illuminated = s.moon.moonPhase;
    // Seen from the surface the Moon stands lower by its parallax in altitude, which
    // grows with the observer's distance from the Earth's centre.
    const double parallax = s.moon.moonParallax * kRadian;
    const double distance = 1 + place_.elevation / kEarthRadiusMetres;
    p.topocentricAltitude =
        p.altitude - std::asin(distance * std::sin(parallax) * std::cos(p.altitude * kRadian)) / kRadian;
  } else {
    s.planets.planetIndex = static_cast<float>(body);
    ephemeris::ComputePlanetHeliocentricPlace(s);
    ephemeris::ComputePlanetSky(s, azimuth);
    const auto i = static_cast<std::size_t>(body);
    p.altitude = s.planets.altitude[i];
    p.azimuth = s.planets.azimuth[i];
    p.hourAngle = s.planets.hourAngle[i];
    p.eclipticLongitude = s.planets.geoLongitude[i];
  }
  if (!azimuth) p.azimuth = std::numeric_limits<double>::quiet_NaN();
  if (body != ephemeris::kMoon) p.topocentricAltitude = p.altitude;
  p.hourAngle = text::Wrap180(p.hourAngle);
  return p;
}

}  // namespace sky::almanac
