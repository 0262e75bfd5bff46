// Worked values of the ephemeris, each with its tolerance (0.0 where the value is
// exact): the single constants, the zone fractions, Julian Day seams, the unwrapped GMT
// clock, sidereal time at +-180 longitude, zone times, Pluto's declination rows and
// anomalies, Kepler's seventh iterate, and the rising-and-setting clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"
#include "ephemeris/state.h"
#include "mainflow/civil_clock.h"

namespace {

using namespace sky::ephemeris;

State Observed(float zone, double time, double day, float month, float year, float latitude = 40.4f,
               float longitude = 80) {
  State s;
  s.observation = {zone, time, day, 0, month, year, latitude, longitude};
  s.zone = sky::mainflow::NumberedPassZone(zone);
  ComputeTimeBase(s);
  return s;
}

TEST(WorkedValues, DegreesPerRadianIsTheSingle) {
  const State s = Observed(1, 12, 1, 1, 1950);
  EXPECT_EQ(s.timeBase.degreesPerRadian, 57.29578f);
  EXPECT_EQ(static_cast<double>(s.timeBase.degreesPerRadian), 57.295780181884766);
}

TEST(WorkedValues, ZoneFractionsAreSingles) {
  // day - localDay is the zone's hours over 24 as a single, added exactly.
  const struct {
    float zone;
    double fraction;
  } cases[] = {
      {1, 0.0},  {2, static_cast<double>(0.20833333f)}, {3, static_cast<double>(0.16666667f)},
      {4, 0.25}, {5, static_cast<double>(0.20833333f)}, {6, static_cast<double>(0.29166666f)},
      {7, 0.25}, {8, static_cast<double>(0.33333334f)}, {9, static_cast<double>(0.29166666f)},
  };
  for (const auto& c : cases) {
    const State s = Observed(c.zone, 9.30, 19, 4, 1990);
    EXPECT_EQ(s.observation.day - static_cast<double>(s.timeBase.localDay), c.fraction) << "zone " << c.zone;
  }
  EXPECT_EQ(static_cast<double>(0.20833333f), 0.2083333283662796);
}

TEST(WorkedValues, DayOfMonthAndMinutesPastSixty) {
  // 9.75 counts as 9 h plus 75 min; the fraction of the day is dropped towards zero.
  const State s = Observed(1, 9.75, 19, 4, 1990);
  EXPECT_EQ(s.observation.dayOfMonth, 19.0f);
  EXPECT_EQ(s.timeBase.localDay, static_cast<float>(19 + 9.0 / 24 + (0.75 * 100) / 1440));
  EXPECT_NEAR(s.timeBase.localDay, 19 + (9 * 60 + 75) / 1440.0, 2e-6);
}

TEST(WorkedValues, JulianDaySeams) {
  // 31 December 23:50 EST runs past the month's end and lands on 1 January 04:50 GMT.
  const State dec31 = Observed(2, 23.50, 31, 12, 1990);
  const State jan1 = Observed(1, 4.50, 1, 1, 1991);
  EXPECT_GT(dec31.observation.day, 32.0);
  EXPECT_EQ(dec31.observation.dayOfMonth, 31.0f);
  EXPECT_NEAR(dec31.timeBase.julianDay, jan1.timeBase.julianDay, 2e-6);  // single-day roundings
  EXPECT_EQ(dec31.timeBase.julianDay0h, jan1.timeBase.julianDay0h);

  // 28 February to 1 March: one day in 1900 (not a leap year), two in 1996.
  const struct {
    float year;
    double days;
  } seams[] = {{1900, 1}, {1996, 2}};
  for (const auto& c : seams) {
    const State feb28 = Observed(1, 12, 28, 2, c.year);
    const State mar1 = Observed(1, 12, 1, 3, c.year);
    EXPECT_EQ(mar1.timeBase.julianDay - feb28.timeBase.julianDay, c.days) << c.year;
  }
  // Known Julian Days (the month term uses the single 30.6001, 30.600099563598633).
  EXPECT_EQ(Observed(1, 0, 19, 4, 1990).timeBase.julianDay, 2448000.5);
  EXPECT_EQ(Observed(1, 12, 31, 12, 1999).timeBase.julianDay, 2451544.0);
  EXPECT_EQ(Observed(1, 12, 1, 1, 1900).timeBase.julianDay0h, 2415020.5);
  EXPECT_NEAR(Observed(1, 19.264, 4, 10, 1957).timeBase.julianDay, 2436116.31, 1e-6);  // 4.81 October
  // The 1900 epoch: 1900 January 0.5 GMT is JD 2415020.0, T = 0.
  const State epoch = Observed(1, 12, 0.0, 1, 1900);
  EXPECT_EQ(epoch.timeBase.julianDay, 2415020.0);
  EXPECT_EQ(epoch.timeBase.centuriesT, 0.0);
}

TEST(WorkedValues, GmtClockTimeIsNotWrapped) {
  EXPECT_EQ(Observed(8, 20.50, 19, 4, 1990).timeBase.gmtClockTime, 28.5f);
  EXPECT_EQ(Observed(1, 20.50, 19, 4, 1990).timeBase.gmtClockTime, 20.5f);
}

TEST(WorkedValues, SiderealTimeAtTheDateLine) {
  // 180 W and 180 E shift the local sidereal time by 12 hours; one adjustment keeps it in
  // 0..24.
  for (double time : {0.0, 6.0, 12.0, 18.0, 23.59}) {
    const State greenwich = Observed(1, time, 19, 4, 1990, 0, 0);
    for (float longitude : {180.0f, -180.0f}) {
      const State s = Observed(1, time, 19, 4, 1990, 0, longitude);
      const double lst = s.timeBase.localSiderealTime;
      EXPECT_GE(lst, 0);
      EXPECT_LE(lst, 24);
      const double shift = std::fmod(lst - greenwich.timeBase.localSiderealTime + 48, 24);
      EXPECT_NEAR(shift, 12, 4e-6) << "time " << time << " longitude " << longitude;
    }
  }
}

TEST(WorkedValues, ConvertToZoneTimeForEdtAt80West) {
  // (80 - 75)/15 + 1 hours: 1 h 20 min added to both mean times.
  State s = Observed(3, 12, 19, 4, 1990, 40, 80);
  s.riseSet.riseMeanTime = 5.25f;
  s.riseSet.setMeanTime = 18.5f;
  ConvertToZoneTime(s);
  EXPECT_EQ(s.riseSet.riseZoneTime, static_cast<float>(5.0 / 15 + 5.25 + 1));
  EXPECT_EQ(s.riseSet.setZoneTime, static_cast<float>(5.0 / 15 + 18.5 + 1));
  EXPECT_NEAR(s.riseSet.riseZoneTime - 5.25f, 4.0 / 3, 1e-6);
  // GMT: longitude/15 plus the mean time; nothing is wrapped here.
  s.observation.zoneNumber = 1;
  s.zone = sky::mainflow::NumberedPassZone(1);
  s.riseSet.riseMeanTime = 23.5f;
  ConvertToZoneTime(s);
  EXPECT_EQ(s.riseSet.riseZoneTime, static_cast<float>(80.0 / 15 + 23.5));
}

TEST(WorkedValues, PlutoDeclinationRows) {
  const struct {
    double T;
    float offset;
  } rows[] = {
      {0.5, 2.0f / 60},                             // row 1, not row 2: the first row wins
      {0.0, -5.0f / 60},                            // row 6
      {-0.5, static_cast<float>(-0.5 * 130 / 60)},  // row 7
      {0.2, -5.0f / 60},                            // the bound is the single 0.20000000298
      {static_cast<double>(0.2f), 2.0f / 60},
      {0.9, 16.0f / 60},
      {1.0, 16.0f / 60},
      {1.2, 15.0f / 60},
      {1.5, 20.0f / 60},
      {1.7, 10.0f / 60},
      {-0.25, static_cast<float>(-0.25 * 130 / 60)},
      {-0.8, -70.0f / 60},
      {-1.2, 0.0f},
  };
  for (const auto& r : rows) EXPECT_EQ(PlutoDeclinationOffset(r.T), r.offset) << "T = " << r.T;
  EXPECT_EQ(PlutoDeclinationOffset(0.5), 0.033333335f);
  EXPECT_EQ(PlutoDeclinationOffset(-0.5), -1.0833334f);
}

State PlanetAt(float year, float planet) {
  State s = Observed(1, 12, 19, 4, year);
  ComputeSun(s);
  LoadPlanetTables(s);
  s.planets.planetIndex = planet;
  ComputePlanetHeliocentric(s);
  return s;
}

TEST(WorkedValues, PlutoHasSeriesPositionAndZeroAnomalies) {
  for (float year : {1900.0f, 1950.0f, 1999.0f}) {
    const State s = PlanetAt(year, kPluto);
    const PlanetResults& p = s.planets;
    EXPECT_EQ(p.meanLongitude[kPluto], 0.0);
    EXPECT_EQ(p.meanAnomaly[kPluto], 0.0);
    EXPECT_EQ(p.eccentricAnomaly[kPluto], 0.0);
    EXPECT_EQ(p.trueAnomaly[kPluto], 0.0);
    EXPECT_EQ(p.argOfLatitude[kPluto], 0.0);
    EXPECT_EQ(p.eccentricity[kPluto], static_cast<double>(0.250236f));
    EXPECT_EQ(p.inclination[kPluto], static_cast<double>(17.1699f));
    EXPECT_EQ(p.ascendingNode[kPluto], 109.88562);
    EXPECT_EQ(p.radiusVector[kPluto], s.perturbations.plutoDistance);
    EXPECT_EQ(p.helioLatitude[kPluto], s.perturbations.plutoLatitude);
    EXPECT_GE(p.helioLongitude[kPluto], 0.0);
    EXPECT_LT(p.helioLongitude[kPluto], 360.0);
    EXPECT_NEAR(std::remainder(p.helioLongitude[kPluto] - s.perturbations.plutoLongitude, 360), 0, 1e-9);
    EXPECT_GT(p.radiusVector[kPluto], 29);
    EXPECT_LT(p.radiusVector[kPluto], 50);
  }
}

TEST(WorkedValues, KeplerStopsAtTheSeventhIterate) {
  // Mercury: the seventh iterate, not a converged value nor the sixth or eighth.
  const State s = PlanetAt(1990, kMercury);
  const double D = s.timeBase.degreesPerRadian;
  const double M = s.planets.meanAnomaly[kMercury];
  const double e = s.planets.eccentricity[kMercury];
  double iterate[10];
  iterate[0] = M;
  for (int k = 1; k < 10; ++k) iterate[k] = M + e * std::sin(iterate[k - 1] / D) * D;
  EXPECT_EQ(s.planets.eccentricAnomaly[kMercury], iterate[7]);
  EXPECT_NE(s.planets.eccentricAnomaly[kMercury], iterate[6]);
  EXPECT_NE(s.planets.eccentricAnomaly[kMercury], iterate[8]);
}

TEST(WorkedValues, RiseSetClampAndKind) {
  // Polar night (the Sun never rises), polar day (never sets), and an ordinary day.
  const struct {
    float month;
    float latitude;
    RiseSetKind kind;
  } cases[] = {
      {12, 69.7f, RiseSetKind::kNeverRises}, {6, 69.7f, RiseSetKind::kCircumpolar},
      {4, 40.4f, RiseSetKind::kNormal},      {12, -69.7f, RiseSetKind::kCircumpolar},
      {12, 90, RiseSetKind::kNeverRises},    {6, 90, RiseSetKind::kCircumpolar},
  };
  for (const auto& c : cases) {
    State s = Observed(1, 12, 21, c.month, 1950, c.latitude, 0);
    ComputeSun(s);
    EXPECT_EQ(s.riseSet.riseSetKind, c.kind) << "month " << c.month << " latitude " << c.latitude;
    if (c.kind != RiseSetKind::kNormal) {
      // The single 0.99999988, positive whatever the sign: both events hug transit.
      EXPECT_EQ(static_cast<double>(s.riseSet.riseSetCos), 0.99999988079071045);
      EXPECT_LT(s.riseSet.semiDiurnalHours, 0.002f);
    }
  }
}

TEST(WorkedValues, AzimuthAndAltitudeStayDefinedAtThePoles) {
  for (float latitude : {90.0f, -90.0f}) {
    State s = Observed(1, 12, 21, 6, 1950, latitude, 0);
    ComputeSun(s);
    EXPECT_TRUE(std::isfinite(s.sun.sunAzimuth));
    EXPECT_GE(s.sun.sunAzimuth, 0);
    EXPECT_LE(s.sun.sunAzimuth, 360);
    // At a pole the altitude is the declination.
    EXPECT_NEAR(s.sun.sunAltitude, latitude > 0 ? s.sun.sunDeclination : -s.sun.sunDeclination, 1e-3);
  }
}

// The loop index names a table slot only when it rounds into the tables; anything else
// (the loop's end value, one past Pluto, is still a slot; a NaN or a huge value is not)
// leaves the
// planet stages untouched.
TEST(WorkedValues, PlanetSlotOfTheLoopIndex) {
  const struct {
    float index;
    int slot;
  } cases[] = {{kMercury, kMercury}, {kPluto, kPluto}, {2.4f, kVenus}, {kPluto + 1, kPluto + 1}, {kMoon, kMoon},
               {-0.6f, -1},          {kBodyCount, -1}, {1e30f, -1},    {std::nanf(""), -1}};
  for (const auto& c : cases) {
    PlanetResults p;
    p.planetIndex = c.index;
    EXPECT_EQ(PlanetSlot(p), c.slot) << c.index;
  }
  State s = Observed(2, 9.30, 19, 4, 1990);
  ComputeSun(s);
  LoadPlanetTables(s);
  s.planets.planetIndex = std::nanf("");
  const PlanetResults before = s.planets;
  ComputePlanetHeliocentric(s);
  ComputePlanetGeocentric(s);
  EXPECT_EQ(s.planets.radiusVector, before.radiusVector);
  EXPECT_EQ(s.planets.rightAscension, before.rightAscension);
}

}  // namespace

namespace {

TEST(WorkedValues, RightAscensionQuadrants) {
  // The quadrant of the stored numerator and denominator decides the hour range; a zero
  // denominator is taken at its limit, a zero numerator matches no case.
  const double D = 57.29578f;
  const struct {
    float n, d;
    double low, high;
  } cases[] = {
      {0.5f, 0.8f, 0, 6}, {0.5f, -0.8f, 6, 12}, {-0.5f, -0.8f, 12, 18}, {-0.5f, 0.8f, 18, 24},
      {1, 0, 6, 6},       {-1, 0, 18, 18},      {0, -1, 0, 0},          {0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const float alpha = sky::ephemeris::horizon::RightAscensionHours(c.n, c.d, D);
    EXPECT_GE(alpha, c.low) << c.n << " / " << c.d;
    EXPECT_LE(alpha, c.high) << c.n << " / " << c.d;
  }
  // Rounded to single after the arctangent, after the correction and after / 15.
  const float stepped =
      static_cast<float>(static_cast<float>(static_cast<float>(std::atan(0.5 / -0.8) * D) + 180.0) / 15.0);
  EXPECT_EQ(sky::ephemeris::horizon::RightAscensionHours(0.5f, -0.8f, D), stepped);
}

TEST(WorkedValues, APlanetNotComputedKeepsItsEntries) {
  State s = Observed(2, 9.30, 19, 4, 1990);
  ComputeSun(s);
  LoadPlanetTables(s);
  for (s.planets.planetIndex = kFirstPlanet; s.planets.planetIndex <= kLastPlanet; s.planets.planetIndex += 1) {
    ComputePlanetHeliocentric(s);
    ComputePlanetGeocentric(s);
  }
  const PlanetResults before = s.planets;

  // A later pass that computes Mars alone leaves every other planet as it was.
  State later = Observed(1, 3.15, 2, 11, 1961);
  later.planets = before;
  ComputeSun(later);
  LoadPlanetTables(later);
  later.planets.planetIndex = kMars;
  ComputePlanetHeliocentric(later);
  ComputePlanetGeocentric(later);
  for (std::size_t p = kFirstPlanet; p <= kLastPlanet; ++p) {
    const bool mars = p == kMars;
    EXPECT_EQ(later.planets.helioLongitude[p] == before.helioLongitude[p], !mars) << p;
    EXPECT_EQ(later.planets.rightAscension[p] == before.rightAscension[p], !mars) << p;
    EXPECT_EQ(later.planets.magnitude[p] == before.magnitude[p], !mars) << p;
  }
}

// A full pass with every planet.
void FullPass(State& s) {
  ComputeTimeBase(s);
  ComputeSun(s);
  ComputeMoon(s);
  LoadPlanetTables(s);
  for (s.planets.planetIndex = kFirstPlanet; s.planets.planetIndex <= kLastPlanet; s.planets.planetIndex += 1) {
    ComputePlanetHeliocentric(s);
    ComputePlanetGeocentric(s);
  }
}

// Expects the results that lean on the pass cache (the latitude's and the obliquity's
// trigonometry, the correction terms) to be the same bits in a and b.
void ExpectSameBits(const State& a, const State& b, const std::string& what) {
  const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  EXPECT_TRUE(same(a.sun.obliquity, b.sun.obliquity)) << what;
  EXPECT_TRUE(same(a.sun.sunAltitude, b.sun.sunAltitude)) << what;
  EXPECT_TRUE(same(a.sun.sunAzimuth, b.sun.sunAzimuth)) << what;
  EXPECT_TRUE(same(a.sun.sunDeclination, b.sun.sunDeclination)) << what;
  EXPECT_TRUE(same(a.sun.twilightDuration, b.sun.twilightDuration)) << what;
  EXPECT_TRUE(same(a.moon.moonAltitude, b.moon.moonAltitude)) << what;
  EXPECT_TRUE(same(a.moon.moonAzimuth, b.moon.moonAzimuth)) << what;
  EXPECT_TRUE(same(a.moon.moonRightAscension, b.moon.moonRightAscension)) << what;
  for (std::size_t p = kFirstPlanet; p <= kLastPlanet; ++p) {
    const PlanetResults &x = a.planets, &y = b.planets;
    EXPECT_TRUE(same(x.meanLongitude[p], y.meanLongitude[p])) << what << ' ' << p;
    EXPECT_TRUE(same(x.rightAscension[p], y.rightAscension[p])) << what << ' ' << p;
    EXPECT_TRUE(same(x.declination[p], y.declination[p])) << what << ' ' << p;
    EXPECT_TRUE(same(x.altitude[p], y.altitude[p])) << what << ' ' << p;
    EXPECT_TRUE(same(x.azimuth[p], y.azimuth[p])) << what << ' ' << p;
  }
  EXPECT_TRUE(same(a.riseSet.riseZoneTime, b.riseSet.riseZoneTime)) << what;
  EXPECT_TRUE(same(a.riseSet.setZoneTime, b.riseSet.setZoneTime)) << what;
}

// Every pass of the interactive program runs over the state the last one left, pass
// cache included. A pass must come out bit for bit as on a fresh state, whatever came
// before.
TEST(WorkedValues, APassOverAnEarlierStateEqualsAFreshPass) {
  struct Case {
    const char* what;
    float latitudeBefore, latitudeAfter;
    double dayBefore, dayAfter;
  };
  const Case cases[] = {
      {"another latitude, same instant", 40.4f, -33.9f, 19, 19},
      {"same latitude, another instant", 40.4f, 40.4f, 19, 20},
      {"negative zero after zero", 0.0f, -0.0f, 19, 19},
      {"zero after negative zero", -0.0f, 0.0f, 3, 19},
      {"pole after equator", 0.0f, 90.0f, 19, 19},
  };
  for (const Case& c : cases) {
    State reused = Observed(2, 9.30, c.dayBefore, 4, 1990, c.latitudeBefore);
    FullPass(reused);
    reused.observation = Observed(2, 9.30, c.dayAfter, 4, 1990, c.latitudeAfter).observation;
    FullPass(reused);
    State fresh = Observed(2, 9.30, c.dayAfter, 4, 1990, c.latitudeAfter);
    FullPass(fresh);
    ExpectSameBits(reused, fresh, c.what);
  }
}

// The cache holds no result: a pass that finds it empty before every block, so that
// each block forms again what it takes, gives the bits of a pass that keeps it, block
// by block (the working scalars of every body's rising and setting) and at the end.
TEST(WorkedValues, APassWithoutItsCacheGivesTheSameBits) {
  const struct {
    float latitude;
    double day;
    float year;
  } cases[] = {
      {40.4f, 19, 1990}, {-33.9f, 31, 1999}, {69.7f, 21, 1950}, {0.0f, 1, 1900}, {-60.5f, 5, 1937},
  };
  const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  for (const auto& c : cases) {
    const std::string where = "latitude " + std::to_string(c.latitude) + " year " + std::to_string(c.year);
    State kept = Observed(2, 9.30, c.day, 4, c.year, c.latitude);
    State dropped = kept;
    const auto step = [&](const std::string& block, void (*run)(State&)) {
      run(kept);
      dropped.cache = PassCache{};
      run(dropped);
      const RiseSetWork &x = kept.riseSet, &y = dropped.riseSet;
      EXPECT_TRUE(same(x.raNumerator, y.raNumerator)) << where << ", " << block;
      EXPECT_TRUE(same(x.sinDec, y.sinDec)) << where << ", " << block;
      EXPECT_TRUE(same(x.sinAltitude, y.sinAltitude)) << where << ", " << block;
      EXPECT_TRUE(same(x.cosAzimuth, y.cosAzimuth)) << where << ", " << block;
      EXPECT_TRUE(same(x.riseSetCos, y.riseSetCos)) << where << ", " << block;
      EXPECT_TRUE(same(x.riseZoneTime, y.riseZoneTime)) << where << ", " << block;
      EXPECT_TRUE(same(x.setZoneTime, y.setZoneTime)) << where << ", " << block;
    };
    step("Sun", ComputeSun);
    step("Moon", ComputeMoon);
    step("tables", LoadPlanetTables);
    for (int p = kFirstPlanet; p <= kLastPlanet; ++p) {
      kept.planets.planetIndex = dropped.planets.planetIndex = static_cast<float>(p);
      step("heliocentric " + std::to_string(p), ComputePlanetHeliocentric);
      step("geocentric " + std::to_string(p), ComputePlanetGeocentric);
    }
    ExpectSameBits(kept, dropped, where);
  }
}

}  // namespace
