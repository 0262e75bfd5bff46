// ComputeSun: the Sun's mean elements, equation of time, geometric longitude, right
// ascension and declination, hour angle, altitude and azimuth, size, distance, sunrise,
// sunset and the duration of astronomical twilight.
//
// Given:   timeBase centuriesT, degreesPerRadian, localSiderealTime (and, through
//          ComputeRiseSet, gmtClockTime and greenwichSiderealTime); observation latitude,
//          longitude, the pass's zone.
// Returns: every member of sun; riseSet riseZoneTime, setZoneTime (sunrise, sunset) and
//          the shared working scalars.
// Notes:   Low-precision theory: no nutation, aberration, refraction or parallax. A
//          single-precision quantity is rounded at each of its steps. Fractional
//          constants of at most seven significant digits are singles. The almanac's
//          search runs only some of the position steps (ComputeSunSky, ComputeSunOrbit).
#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using angles::Cos;
using angles::CosD;
using angles::Int;
using angles::Reduce360;
using angles::Sin;
using angles::SinD;
using angles::TanD;

using horizon::F;

namespace {

// How far the Sun's position steps run: the whole position; all but the equation of
// time (the Sun on the observer's sky); or only its place in its orbit, which is what
// the Moon's and the planets' blocks read of it. The steps that run are the same in
// each, in the same order, so every value they leave has the same bits.
enum class SunSteps { kAll, kSky, kOrbit };

template <SunSteps kSteps>
void SunPositionSteps(State& s, bool azimuth) {
  const double T = s.timeBase.centuriesT;
  SunResults& sun = s.sun;
  RiseSetWork& w = s.riseSet;

  // 1. Mean longitude, reduced to 0..360.
  double L = T * 36000.76892 + 279.69668 + T * T * F(0.0003025f);
  L = Reduce360(L);
  sun.sunMeanLongitude = L;

  // 2. Mean anomaly, summed left to right, reduced to 0..360.
  double M = T * 35999.04975 - T * T * F(0.00015f) - T * T * T * F(0.0000033f) + 358.47583;
  M = Reduce360(M);
  sun.sunMeanAnomaly = M;

  // 3. The conversions from here on use the single degrees per radian.
  const double D = F(s.timeBase.degreesPerRadian);

  // 4. Equation of time, minutes of time; y and e1 are singles.
  const double sinM = SinD(M, D);
  if constexpr (kSteps == SunSteps::kAll) {
    const double tanObl = TanD(11.721068, D);
    const double y = F(static_cast<float>(tanObl * tanObl));
    const double e1 = F(static_cast<float>(F(0.01675104f) - T * F(0.0000418f) - T * T * 0.000000126));
    sun.equationOfTime = static_cast<float>((y * Sin(L / D * 2) - 2 * e1 * sinM +
                                             (4 * e1 * y * sinM * Cos(L / D * 2) - 0.5 * y * y * Sin(L / D * 4)) -
                                             1.25 * e1 * e1 * Sin(M / D * 2)) *
                                            D * 60 / 15);
  }

  // 5. Eccentricity of the Earth's orbit (double, single constants).
  const double e = F(0.01675104f) - T * F(0.0000418f) - T * T * F(0.000000126f);
  sun.earthEccentricity = e;

  // 6. Equation of centre.
  const double ec = (F(1.91946f) - T * F(0.004789f) - T * T * F(0.000014f)) * sinM +
                    (F(0.020094f) - T * F(0.0001f)) * Sin(M / D * 2) + F(0.000293f) * Sin(M / D * 3);
  sun.equationOfCentre = ec;

  // 7. True geometric longitude before the perturbations.
  double lambda = L + ec;

  // 8. Perturbation arguments, degrees, not reduced.
  const double a1 = T * 22518.7541 + F(153.23f);
  const double a2 = T * 45037.5082 + F(216.57f);
  const double a3 = T * 32964.3577 + F(312.69f);
  const double a4 = T * 445267.1142 - T * T * F(0.00144f) + F(350.74f);
  const double a5 = T * F(20.2f) + F(231.19f);

  // 9. The five perturbation terms, in this grouping.
  lambda = (F(0.00134f) * CosD(a1, D) + lambda) + F(0.00154f) * CosD(a2, D) + F(0.002f) * CosD(a3, D);
  lambda = (F(0.00179f) * SinD(a4, D) + lambda) + F(0.00178f) * SinD(a5, D);

  // 10. One correction each way (exactly 360 stays).
  if (lambda > 360) lambda = lambda - 360;
  if (lambda < 0) lambda = lambda + 360;
  sun.sunLongitude = lambda;

  // 11. The Earth seen from the Sun.
  sun.earthHelioLongitude = lambda > 180 ? lambda - 180 : lambda + 180;

  // 12. True anomaly, without the perturbations.
  const double nu = M + ec;
  sun.sunTrueAnomaly = nu;

  // 13. Mean obliquity of the ecliptic.
  const double eps = 23.452294 - T * F(0.0130125f) - T * T * 0.00000164 + T * T * T * 0.000000503;
  sun.obliquity = eps;

  if constexpr (kSteps != SunSteps::kOrbit) {
    // 14. Right ascension from the stored numerator and denominator.
    w.raNumerator = static_cast<float>(SinD(lambda, D) * angles::CosOf(s.cache.obliquity, eps / D));
    w.raDenominator = static_cast<float>(CosD(lambda, D));
    const float alpha = horizon::RightAscensionHours(w.raNumerator, w.raDenominator, D);
    sun.sunRightAscension = alpha;

    // 15. Declination through the arcsine form.
    w.sinDec = static_cast<float>(angles::SinOf(s.cache.obliquity, eps / D) * SinD(lambda, D));
    const float delta = static_cast<float>(angles::AsinFormD(F(w.sinDec), D));
    sun.sunDeclination = delta;

    // 16. Minutes parts; the declination's keeps its sign.
    sun.sunRaMinutes = static_cast<float>((F(alpha) - Int(F(alpha))) * 60);
    sun.sunDecMinutes = static_cast<float>((F(delta) - angles::Fix(F(delta))) * 60);

    // 17. Hour angle, degrees, not reduced.
    const float hourAngle = static_cast<float>((F(s.timeBase.localSiderealTime) - F(alpha)) * 15);
    sun.sunHourAngle = hourAngle;

    // 18. Altitude.
    const float h = horizon::AltitudeRounded(s, delta, hourAngle);
    sun.sunAltitude = h;

    // 19. Azimuth from north through east; the double guard keeps the root positive.
    if (azimuth) sun.sunAzimuth = horizon::AzimuthRounded(s, delta, h, hourAngle, 0.0000001);
  }

  // 20. Apparent diameter.
  const double cosNu = CosD(nu, D);
  sun.sunAngularSize = static_cast<float>((cosNu * e * F(0.533128f) + F(0.533128f)) / (1 - e * e));

  // 21. Distance, AU.
  sun.sunDistance = (1 - e * e) / (cosNu * e + 1) * 1.0000002;
}

}  // namespace

void ComputeSunPosition(State& s) { SunPositionSteps<SunSteps::kAll>(s, true); }
void ComputeSunSky(State& s, bool azimuth) { SunPositionSteps<SunSteps::kSky>(s, azimuth); }
void ComputeSunOrbit(State& s) { SunPositionSteps<SunSteps::kOrbit>(s, false); }

void ComputeSunAzimuth(State& s) {
  // Step 19 on the stored declination, altitude and hour angle, the singles it takes.
  SunResults& sun = s.sun;
  sun.sunAzimuth = horizon::AzimuthRounded(s, sun.sunDeclination, sun.sunAltitude, sun.sunHourAngle, 0.0000001);
}

void ComputeSun(State& s) {
  ComputeSunPosition(s);
  SunResults& sun = s.sun;
  RiseSetWork& w = s.riseSet;
  const double phi = F(s.observation.latitude);
  const double D = F(s.timeBase.degreesPerRadian);
  const float alpha = sun.sunRightAscension;
  const float delta = sun.sunDeclination;

  // 22. Sunrise and sunset in zone clock time.
  ComputeRiseSet(s, alpha, delta);

  // 23. Twilight: the Sun 18 degrees below the horizon (zenith distance 108).
  const float tc = static_cast<float>((CosD(108, D) - angles::SinOf(s.cache.latitude, phi / D) * SinD(F(delta), D)) /
                                      (angles::CosOf(s.cache.latitude, phi / D) * CosD(F(delta), D)));
  const double wholeNight = 24 - F(w.setZoneTime) + F(w.riseZoneTime);
  if (angles::Abs(F(tc)) > 1) {
    sun.twilightDuration = static_cast<float>(wholeNight);
  } else {
    const float ht = static_cast<float>(angles::AcosFormD(F(tc), F(1.570796f), 0, D));
    const float sc = static_cast<float>(-angles::TanOf(s.cache.latitude, phi / D) * TanD(F(delta), D));
    if (sc > 1) {
      sun.twilightDuration = static_cast<float>(wholeNight);
    } else {
      const float hs = static_cast<float>(angles::AcosFormD(F(sc), F(1.570796f), 0, D));
      sun.twilightDuration = static_cast<float>(angles::Abs((F(hs) - F(ht)) * 4 / 60));
    }
  }
}

}  // namespace sky::ephemeris
