// The sky at one instant and place, read from the ephemeris's own blocks: the only way
// the almanac gets a position, so that every event it finds is an event of the
// program's formulas.
//
// Instants are seconds from 1 January 1900, 0:00 UTC, as doubles so that a search can
// work below the second.
#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "ephemeris/state.h"

namespace sky::almanac {

// The observer: degrees, north positive and west positive, as the form takes them.
struct Place {
  double latitude = 0;
  double longitude = 0;
  double elevation = 0;  // metres above sea level: the horizon's dip, the Moon's parallax
};

// An ephemeris state for the UTC instant and place: the observation as zone 1 (GMT)
// with the instant's UTC date and the time of day as the fraction of the day, the
// time base computed, its centuries on dynamical time (UT + ΔT, delta_t.h) while its
// sidereal times stay on UT. This is the one place that knows how the state is filled.
void SetInstant(ephemeris::State& s, double utcSeconds, const Place& place);

// A body as the observer sees it.
struct Position {
  double altitude = 0;             // degrees, the centre, geocentric (as the pages)
  double topocentricAltitude = 0;  // degrees, the centre seen from the surface (the Moon's parallax)
  double azimuth = 0;              // degrees from north through east
  double hourAngle = 0;            // degrees, -180 .. 180
  double semidiameter = 0;         // degrees (the Sun and the Moon; 0 for the planets)
  double eclipticLongitude = 0;    // degrees, geocentric, not reduced
  double illuminated = 0;          // the Moon's illuminated fraction
  double sunLongitude = 0;         // degrees, the Sun's at the same instant
};

// Computes bodies for one place; keeps one state so the planet tables load once.
class Sky {
 public:
  explicit Sky(const Place& place);
  // body: ephemeris::kSun, kMoon or kMercury .. kPluto.
  Position At(int body, double utcSeconds);
  // The same without the azimuth (NaN), for a search that reads the altitude alone.
  Position AltitudeAt(int body, double utcSeconds);
  // `p` with its azimuth: formed from the state left by AltitudeAt when `p` is what it
  // gave last, so no block runs again, and from the whole At otherwise.
  Position WithAzimuth(int body, double utcSeconds, const Position& p);
  // The same, remembered: a day's end is the next day's start, and the searches of
  // consecutive days start and end there, so a body's last two are kept.
  const Position& AtBoundary(int body, double utcSeconds);
  const Place& place() const { return place_; }

 private:
  struct Remembered {
    double utcSeconds = std::numeric_limits<double>::quiet_NaN();
    Position position;
  };
  Position Placed(int body, double utcSeconds, bool azimuth);
  Place place_;
  ephemeris::State state_;
  // What state_ holds last: a body at an instant, and whether without its azimuth.
  int lastBody_ = -1;
  double lastUtcSeconds_ = std::numeric_limits<double>::quiet_NaN();
  bool lastWithoutAzimuth_ = false;
  ephemeris::BodyTable<std::array<Remembered, 2>> boundaries_{};
  ephemeris::BodyTable<std::size_t> nextBoundary_{};
};

}  // namespace sky::almanac
