// ComputeRiseSet: rising and setting on the true horizon of a point at right ascension
// alpha (hours) and declination delta (degrees), for the instant's coordinates.
//
// Given:   alpha, delta; observation latitude (and, through ConvertToZoneTime, the pass's
//          zone and longitude); timeBase gmtClockTime, greenwichSiderealTime, degreesPerRadian.
// Returns: riseSet riseSetCos, semiDiurnalHours, riseSidereal, setSidereal,
//          siderealToMean, riseMeanTime, setMeanTime, riseZoneTime, setZoneTime and
//          riseSetKind.
// Notes:   No iteration, refraction, semidiameter or parallax. A point that never rises
//          or never sets has its cosine clamped to +0.9999999, which puts both events a
//          few seconds either side of transit; riseSetKind tells those cases apart.
#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using horizon::F;

void ComputeRiseSet(State& s, float alpha, float delta) {
  RiseSetWork& w = s.riseSet;
  const TimeBase& t = s.timeBase;
  const double D = F(t.degreesPerRadian);

  // 1. Cosine of the hour angle at the horizon (single).
  const double tanPhi = angles::TanOf(s.cache.latitude, F(s.observation.latitude) / D);
  w.riseSetCos = static_cast<float>(-tanPhi * angles::TanD(F(delta), D));

  // 2. Beyond +-0.9999999 the point never rises or never sets: clamp to +0.9999999.
  constexpr float kClamp = 0.9999999f;
  if (w.riseSetCos > kClamp) {
    w.riseSetKind = RiseSetKind::kNeverRises;
  } else if (w.riseSetCos < -kClamp) {
    w.riseSetKind = RiseSetKind::kCircumpolar;
  } else {
    w.riseSetKind = RiseSetKind::kNormal;
  }
  if (angles::Abs(F(w.riseSetCos)) > F(kClamp)) w.riseSetCos = kClamp;

  // 3. Semi-diurnal arc in hours (single; 0.06666667 is 1/15).
  w.semiDiurnalHours = static_cast<float>(angles::AcosFormD(F(w.riseSetCos), 1.57079599, 0, D) * F(0.06666667f));

  // 4. Sidereal times of rising and setting, each brought below 24 once (singles).
  w.riseSidereal = static_cast<float>(F(alpha) - F(w.semiDiurnalHours) + 24);
  if (w.riseSidereal > 24) w.riseSidereal = static_cast<float>(F(w.riseSidereal) - 24);
  w.setSidereal = static_cast<float>(F(alpha) + F(w.semiDiurnalHours));
  if (w.setSidereal > 24) w.setSidereal = static_cast<float>(F(w.setSidereal) - 24);

  // 5. GMT clock time as decimal hours minus the sidereal time of the instant (single).
  const double gmt = F(t.gmtClockTime);
  w.siderealToMean =
      static_cast<float>(angles::Int(gmt) + ((gmt - angles::Int(gmt)) / F(0.6f) - t.greenwichSiderealTime));

  // 6. Local mean times, one correction each way.
  w.riseMeanTime = static_cast<float>(F(w.riseSidereal) + F(w.siderealToMean));
  if (w.riseMeanTime < 0) w.riseMeanTime = static_cast<float>(F(w.riseMeanTime) + 24);
  if (w.riseMeanTime > 24) w.riseMeanTime = static_cast<float>(F(w.riseMeanTime) - 24);
  w.setMeanTime = static_cast<float>(F(w.setSidereal) + F(w.siderealToMean));
  if (w.setMeanTime < 0) w.setMeanTime = static_cast<float>(F(w.setMeanTime) + 24);
  if (w.setMeanTime > 24) w.setMeanTime = static_cast<float>(F(w.setMeanTime) - 24);

  // 7. Into the zone's clock time.
  ConvertToZoneTime(s);

  // 8. A negative zone time is raised by 24; one above 24 stays.
  if (w.riseZoneTime < 0) w.riseZoneTime = static_cast<float>(F(w.riseZoneTime) + 24);
  if (w.setZoneTime < 0) w.setZoneTime = static_cast<float>(F(w.setZoneTime) + 24);
}

}  // namespace sky::ephemeris
