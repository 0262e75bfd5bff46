// Every valid observation at the edges of its ranges, the poles included, runs a whole
// pass (all bodies) without producing a NaN or an infinity anywhere in the state.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/state.h"
#include "mainflow/civil_clock.h"
#include "mainflow/dispatch.h"

namespace {

using sky::ephemeris::State;

// Names every numeric member of the state whose value is not finite.
std::vector<std::string> NonFinite(const State& s) {
  std::vector<std::string> bad;
  // Takes a double so that float and double members share one test. Widening a float keeps a NaN
  // or an infinity as it is and never turns a finite value into one.
  const auto check = [&bad](const char* name, double v) {
    if (!std::isfinite(v)) bad.emplace_back(name);
  };
  // Walks only the slots from kFirstPlanet to kLastPlanet, so whatever the tables hold outside
  // that range is not examined. The slot number goes into the reported name.
  const auto table = [&bad](const char* name, const auto& values) {
    for (int p = sky::ephemeris::kFirstPlanet; p <= sky::ephemeris::kLastPlanet; ++p) {
      const auto i = static_cast<std::size_t>(p);
      if (!std::isfinite(static_cast<double>(values[i])))
        bad.push_back(std::string(name) + "[" + std::to_string(i) + "]");
    }
  };
  // clang-format off
#define SKY_CHECK(x) check(#x, static_cast<double>(s.x))
  // The stringised argument becomes the reported name, such as "observation.day". The list is kept
  // by hand: a numeric member added to the state goes unchecked until it gets an entry here.
  SKY_CHECK(observation.day); SKY_CHECK(observation.dayOfMonth);
  SKY_CHECK(timeBase.localDay); SKY_CHECK(timeBase.gmtClockTime); SKY_CHECK(timeBase.julianDay);
  SKY_CHECK(timeBase.julianDay0h); SKY_CHECK(timeBase.centuriesT); SKY_CHECK(timeBase.centuriesT0h);
  SKY_CHECK(timeBase.greenwichSiderealTime); SKY_CHECK(timeBase.localSiderealTime);
  // These scalars are one working set shared by the bodies, not one per body. Read after the pass,
  // they show what the last block to write them left behind.
  SKY_CHECK(riseSet.raNumerator); SKY_CHECK(riseSet.raDenominator); SKY_CHECK(riseSet.sinDec);
  SKY_CHECK(riseSet.sinAltitude); SKY_CHECK(riseSet.cosAzimuth); SKY_CHECK(riseSet.riseSetCos);
  SKY_CHECK(riseSet.semiDiurnalHours); SKY_CHECK(riseSet.riseSidereal); SKY_CHECK(riseSet.setSidereal);
  SKY_CHECK(riseSet.siderealToMean); SKY_CHECK(riseSet.riseMeanTime); SKY_CHECK(riseSet.setMeanTime);
  SKY_CHECK(riseSet.riseZoneTime); SKY_CHECK(riseSet.setZoneTime);
  SKY_CHECK(sun.sunMeanLongitude); SKY_CHECK(sun.sunMeanAnomaly); SKY_CHECK(sun.equationOfTime);
  SKY_CHECK(sun.earthEccentricity); SKY_CHECK(sun.equationOfCentre); SKY_CHECK(sun.sunLongitude);
  SKY_CHECK(sun.earthHelioLongitude); SKY_CHECK(sun.sunTrueAnomaly); SKY_CHECK(sun.obliquity);
  SKY_CHECK(sun.sunRightAscension); SKY_CHECK(sun.sunRaMinutes); SKY_CHECK(sun.sunDeclination);
  SKY_CHECK(sun.sunDecMinutes); SKY_CHECK(sun.sunHourAngle); SKY_CHECK(sun.sunAltitude);
  SKY_CHECK(sun.sunAzimuth); SKY_CHECK(sun.sunAngularSize); SKY_CHECK(sun.sunDistance);
  SKY_CHECK(sun.twilightDuration);
  SKY_CHECK(moon.moonNodeArgument); SKY_CHECK(moon.moonMeanLongitude); SKY_CHECK(moon.moonMeanAnomaly);
  SKY_CHECK(moon.moonMeanElongation); SKY_CHECK(moon.moonArgLatitude); SKY_CHECK(moon.eccentricityFactor);
  SKY_CHECK(moon.moonLongitude); SKY_CHECK(moon.moonLatitude); SKY_CHECK(moon.ageAngle);
  SKY_CHECK(moon.moonAge); SKY_CHECK(moon.moonSunElongation); SKY_CHECK(moon.moonParallax);
  SKY_CHECK(moon.moonAngularDiameter); SKY_CHECK(moon.moonDistanceAU); SKY_CHECK(moon.moonPhaseAngle);
  SKY_CHECK(moon.moonPhase); SKY_CHECK(moon.moonRightAscension); SKY_CHECK(moon.moonRaMinutes);
  SKY_CHECK(moon.moonDeclination); SKY_CHECK(moon.moonDecMinutes); SKY_CHECK(moon.moonHourAngle);
  SKY_CHECK(moon.moonAltitude); SKY_CHECK(moon.moonAzimuth); SKY_CHECK(moon.moonAscendingNode);
  SKY_CHECK(perturbations.deltaLJupiter); SKY_CHECK(perturbations.deltaMJupiter);
  SKY_CHECK(perturbations.deltaLSaturn); SKY_CHECK(perturbations.deltaMSaturn);
  SKY_CHECK(perturbations.deltaLUranus); SKY_CHECK(perturbations.deltaMUranus);
  SKY_CHECK(perturbations.deltaLNeptune); SKY_CHECK(perturbations.deltaMNeptune);
  SKY_CHECK(perturbations.plutoLongitude); SKY_CHECK(perturbations.plutoLatitude);
  SKY_CHECK(perturbations.plutoDistance);
#undef SKY_CHECK
// Only the table's own name is stringised, so a bad entry reads "altitude[4]", without the
// "planets." in front.
#define SKY_TABLE(x) table(#x, s.planets.x)
  SKY_TABLE(eccentricity); SKY_TABLE(inclination); SKY_TABLE(ascendingNode); SKY_TABLE(meanLongitude);
  SKY_TABLE(meanAnomaly); SKY_TABLE(eccentricAnomaly); SKY_TABLE(trueAnomaly); SKY_TABLE(argOfLatitude);
  SKY_TABLE(radiusVector); SKY_TABLE(helioLongitude); SKY_TABLE(helioLatitude); SKY_TABLE(helioLatitudeRad);
  SKY_TABLE(geoLongitude); SKY_TABLE(geoDistance); SKY_TABLE(geoLatitude); SKY_TABLE(rightAscension);
  SKY_TABLE(raMinutes); SKY_TABLE(declination); SKY_TABLE(decMinutes); SKY_TABLE(hourAngle);
  SKY_TABLE(altitude); SKY_TABLE(azimuth); SKY_TABLE(elongation); SKY_TABLE(phase); SKY_TABLE(magnitude);
  SKY_TABLE(angularSize);
#undef SKY_TABLE
  // clang-format on
  return bad;
}

TEST(Sweep, NoNanOrInfinityAtTheEdgesOfEveryRange) {
  const float zones[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Times are hours.minutes, and the minutes may run past 59: 23.99 is 23 h plus 99 min, which is
  // 00:39 on the next day.
  const double times[] = {0, 0.59, 0.6, 0.99, 12, 23.59, 23.99, 24};
  // Days and months combine freely, so 31 February is run too; finite results are all that is
  // asked of it.
  const double days[] = {1, 28, 31};
  const float months[] = {1, 2, 3, 12};
  const float years[] = {1900, 1950, 1999};
  // At the poles the cosine of the latitude vanishes, and the usual azimuth and rising formulas
  // divide by it. The 89.99 values come close to that limit without reaching it.
  const float latitudes[] = {-90, -89.99f, -66.5f, 0, 40.4f, 89.99f, 90};
  // West is positive. Both ends name the same meridian but shift the sidereal time in opposite
  // directions.
  const float longitudes[] = {-180, 0, 80, 180};

  sky::mainflow::Dispatch all;
  // Choice 1 selects every body, which the block count below relies on. A refusal ends the test
  // before any pass runs.
  ASSERT_TRUE(sky::mainflow::ApplyChoice(1, all));
  int passes = 0, failures = 0;
  for (float zone : zones)
    for (double time : times)
      for (double day : days)
        for (float month : months)
          for (float year : years)
            for (float latitude : latitudes)
              for (float longitude : longitudes) {
                // A new state for each pass keeps a NaN, a finite leftover or cached terms of one
                // combination from reaching the next.
                State s;
                // The initialiser is positional. The zero fills dayOfMonth, which the pass derives
                // from day.
                s.observation = {zone, time, day, 0, month, year, latitude, longitude};
                // The zone is held apart from the observation's zone number, so both have to be
                // set from the same value.
                s.zone = sky::mainflow::NumberedPassZone(zone);
                int blocks = 0;
                sky::mainflow::RunCalculation(s, all, [&blocks](sky::mainflow::Stage, bool) { ++blocks; });
                ++passes;
                // Guards the finiteness check: a pass that skipped blocks could leave finite
                // initial values and seem to succeed.
                ASSERT_EQ(blocks, 2 + 2 * sky::ephemeris::kPlanetCount);  // Sun, Moon, two per planet
                const auto bad = NonFinite(s);
                // The short circuit raises the count only for a bad pass. Every bad pass is
                // counted but only the first ten are described, so a widespread fault does not
                // flood the output.
                if (!bad.empty() && ++failures <= 10) {
                  std::ostringstream what;
                  for (const auto& b : bad) what << ' ' << b;
                  ADD_FAILURE() << "zone " << zone << " time " << time << " day " << day << " month " << month
                                << " year " << year << " latitude " << latitude << " longitude " << longitude << ":"
                                << what.str();
                }
              }
  EXPECT_EQ(failures, 0);
  // One factor per array above, 72576 passes in all. Adding or removing a value means changing its
  // factor here.
  EXPECT_EQ(passes, 9 * 8 * 3 * 4 * 3 * 7 * 4);
}

}  // namespace
