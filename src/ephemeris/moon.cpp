// ComputeMoon: the Moon's position from the truncated lunar series, its age, elongation,
// parallax, size, distance and phase, right ascension and declination, altitude and
// azimuth, moonrise and moonset, and the longitude of its ascending node.
//
// Given:   timeBase centuriesT, degreesPerRadian, localSiderealTime; sun sunLongitude,
//          sunMeanAnomaly, obliquity; observation latitude (and, through
//          ComputeRiseSet, the rest of the observer and the time base).
// Returns: every member of moon; sun.sunMeanAnomaly corrected in place; riseSet
//          riseZoneTime, setZoneTime (moonrise, moonset) and the working scalars.
// Notes:   Geocentric: no topocentric, light-time or nutation correction. In a series
//          argument each angle is turned into radians before the angles are combined.
//          A single-precision quantity is rounded at each of its steps. The almanac's
//          search runs only the steps that place the Moon (ComputeMoonSky).
#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using angles::Cos;
using angles::Int;
using angles::Reduce360;
using angles::Sin;
using horizon::F;

namespace {

// The whole block, or (kAll false) only the steps that place the Moon on the sky; the
// steps that run are the same either way, in the same order.
template <bool kAll>
void MoonSteps(State& s, bool azimuth) {
  const double T = s.timeBase.centuriesT;
  const double Dr = F(s.timeBase.degreesPerRadian);
  MoonResults& moon = s.moon;
  RiseSetWork& w = s.riseSet;
  const double sunLambda = s.sun.sunLongitude;
  const double eps = s.sun.obliquity;

  // The two long-period arguments, degrees, not reduced.
  const double argA = T * F(20.2f) + F(51.2f);
  const double argB = T * F(132.87f) - T * T * F(0.0091731f) + F(346.56f);
  const double sinA = Sin(argA / Dr);
  const double sinB = Sin(argB / Dr);

  // 1. Node argument: single, reduced, single again.
  moon.moonNodeArgument =
      static_cast<float>(259.183275 - T * 1934.142 + T * T * F(0.002078f) + T * T * T * F(0.0000022f));
  moon.moonNodeArgument = static_cast<float>(Reduce360(F(moon.moonNodeArgument)));
  const double omega = F(moon.moonNodeArgument);
  const double sinOmega = Sin(omega / Dr);

  // 2. Mean longitude with its long-period terms, reduced.
  double lp = T * 481267.8831 - T * T * F(0.001133f) + 270.434164 + T * T * T * F(0.0000019f);
  lp = F(0.000233f) * sinA + lp;
  lp = F(0.003964f) * sinB + lp;
  lp = F(0.001964f) * sinOmega + lp;
  lp = Reduce360(lp);
  moon.moonMeanLongitude = lp;

  // 3. The Sun's mean anomaly, corrected in place and not reduced.
  s.sun.sunMeanAnomaly = s.sun.sunMeanAnomaly - F(0.001778f) * sinA;
  const double M = s.sun.sunMeanAnomaly;

  // 4. Mean anomaly, reduced.
  double mp = T * 477198.8491 + 296.104608 + T * T * F(0.009192f) + T * T * T * F(0.0000144f);
  mp = (F(0.000817f) * sinA + mp) + F(0.003964f) * sinB;
  mp = F(0.002541f) * sinOmega + mp;
  mp = Reduce360(mp);
  moon.moonMeanAnomaly = mp;

  // 5. Mean elongation from the Sun, reduced.
  double d = T * 445267.1142 - T * T * F(0.001436f) + 350.737486 + T * T * T * F(0.0000019f);
  d = (F(0.002011f) * sinA + d) + F(0.003964f) * sinB;
  d = F(0.001964f) * sinOmega + d;
  d = Reduce360(d);
  moon.moonMeanElongation = d;

  // 6. Factor of the terms that contain M (single).
  moon.eccentricityFactor = static_cast<float>(1 - T * F(0.002495f) - T * T * F(0.00000752f));
  const double E = F(moon.eccentricityFactor);

  // 7. Argument of latitude, reduced.
  const double nodeTerm = (F(275.05f) - T * F(2.3f)) / Dr;
  double f = T * 483202.0251 - T * T * F(0.003211f) - T * T * T * F(0.000003f) + 11.250889;
  f = (f - F(0.024691f) * sinOmega) + F(0.003964f) * sinB;
  f = f - F(0.004328f) * Sin(omega / Dr + nodeTerm);
  f = Reduce360(f);
  moon.moonArgLatitude = f;

  // The four arguments in radians, each converted before they are combined.
  const double rD = d / Dr;
  const double rM = M / Dr;
  const double rMp = mp / Dr;
  const double rF = f / Dr;

  // 8. Longitude: L' plus the 27 terms in order (not reduced).
  double lambda = lp;
  lambda = lambda + F(6.28875f) * Sin(rMp);
  lambda = lambda + F(1.274018f) * Sin(rD * 2 - rMp);
  lambda = lambda + F(0.658309f) * Sin(rD * 2);
  lambda = lambda + F(0.213616f) * Sin(rMp * 2);
  lambda = lambda - F(0.185596f) * Sin(rM) * E;
  lambda = lambda - F(0.114336f) * Sin(rF * 2);
  lambda = lambda + F(0.058793f) * Sin(rD * 2 - rMp * 2);
  lambda = lambda + F(0.057212f) * Sin(rD * 2 - rM - rMp) * E;
  lambda = lambda + F(0.05332f) * Sin(rD * 2 + rMp);
  lambda = lambda + F(0.045874f) * Sin(rD * 2 - rM) * E;
  lambda = lambda + F(0.041024f) * Sin(rMp - rM) * E;
  lambda = lambda - F(0.034718f) * Sin(rD);
  lambda = lambda - F(0.030465f) * Sin(rM + rMp) * E;
  lambda = lambda + F(0.015326f) * Sin(rD * 2 - rF * 2);
  lambda = lambda - F(0.012528f) * Sin(rF * 2 + rMp);
  lambda = lambda - F(0.01098f) * Sin(rF * 2 - rMp);
  lambda = lambda + F(0.010674f) * Sin(rD * 4 - rMp);
  lambda = lambda + F(0.010034f) * Sin(rMp * 3);
  lambda = lambda + F(0.0085f) * Sin(rD * 4 - rMp * 2);
  lambda = lambda - F(0.00791f) * Sin(rM - rMp + rD * 2) * E;
  lambda = lambda - F(0.006783f) * Sin(rD * 2 + rM) * E;
  lambda = lambda + F(0.005162f) * Sin(rMp - rD);
  lambda = lambda + F(0.005f) * Sin(rM + rD) * E;
  lambda = lambda + F(0.004049f) * Sin(rMp - rM + rD * 2) * E;
  lambda = lambda + F(0.003996f) * Sin(rMp * 2 + rD * 2);
  lambda = lambda + F(0.003862f) * Sin(rD * 4);
  lambda = lambda + F(0.003665f) * Sin(rD * 2 - rMp * 3);
  moon.moonLongitude = lambda;

  // 9. Latitude: the 17 terms, then the node factor (omega terms single).
  double b0 = F(5.128189f) * Sin(rF);
  b0 = b0 + F(0.280606f) * Sin(rMp + rF);
  b0 = b0 + F(0.277693f) * Sin(rMp - rF);
  b0 = b0 + F(0.173238f) * Sin(rD * 2 - rF);
  b0 = b0 + F(0.0554131f) * Sin(rD * 2 + rF - rMp);
  b0 = b0 + F(0.0462721f) * Sin(rD * 2 - rF - rMp);
  b0 = b0 + F(0.032573f) * Sin(rD * 2 + rF);
  b0 = b0 + F(0.017198f) * Sin(rMp * 2 + rF);
  b0 = b0 + F(0.009267f) * Sin(rD * 2 + rMp - rF);
  b0 = b0 + F(0.008823f) * Sin(rMp * 2 - rF);
  b0 = b0 + F(0.008247f) * Sin(rD * 2 - rM - rF) * E;
  b0 = b0 + F(0.004323f) * Sin(rD * 2 - rF - rMp * 2);
  b0 = b0 + F(0.0042f) * Sin(rD * 2 + rF + rMp);
  b0 = b0 + F(0.003372f) * Sin(rF - rM - rD * 2) * E;
  b0 = b0 + F(0.002472f) * Sin(rD * 2 + rF - rM - rMp) * E;
  b0 = b0 + F(0.002222f) * Sin(rD * 2 + rF - rM) * E;
  b0 = b0 + F(0.002072f) * Sin(rD * 2 - rF - rM - rMp) * E;
  const double omega1 = F(static_cast<float>(F(0.0004664f) * Cos(omega / Dr)));
  const double omega2 = F(static_cast<float>(F(0.0000754f) * Cos(omega / Dr + nodeTerm)));
  const double beta = (1 - omega1 - omega2) * b0;
  moon.moonLatitude = beta;

  if constexpr (kAll) {
    // 10. Moon minus Sun, seen as an angle 0..360 from opposition (single).
    moon.ageAngle = static_cast<float>((180 - sunLambda) + lambda);
    if (moon.ageAngle > 360) moon.ageAngle = static_cast<float>(F(moon.ageAngle) - 360);
    if (moon.ageAngle < 0) moon.ageAngle = static_cast<float>(F(moon.ageAngle) + 360);

    // 11. Age in days since new Moon.
    const double age = F(moon.ageAngle);
    moon.moonAge = age >= 180 ? static_cast<float>((age - 180) * F(29.531f) / 360)
                              : static_cast<float>((age * F(29.531f) + F(5315.58f)) / 360);

    // 12. Elongation, positive with the Moon west of the Sun.
    moon.moonSunElongation = static_cast<float>(sunLambda - lambda);
    if (moon.moonSunElongation < -180) moon.moonSunElongation = static_cast<float>(F(moon.moonSunElongation) + 360);
    if (moon.moonSunElongation > 180) moon.moonSunElongation = static_cast<float>(F(moon.moonSunElongation) - 360);
  }

  // 13. Horizontal parallax, degrees (single).
  moon.moonParallax = static_cast<float>(F(0.051818f) * Cos(rMp) + F(0.950724f) + F(0.009531f) * Cos(rD * 2 - rMp) +
                                         F(0.007843f) * Cos(rD * 2) + F(0.002824f) * Cos(rMp * 2));
  const double parallax = F(moon.moonParallax);

  // 14. Angular diameter.
  moon.moonAngularDiameter = static_cast<float>(parallax * F(0.544952f));

  if constexpr (kAll) {
    // 15. Distance: Earth radii in km over sin(parallax), in AU.
    moon.moonDistanceAU = static_cast<float>(F(6378.14f) / (Sin(parallax / Dr) * 149600000));
  }

  // 16. Phase angle, degrees (single).
  moon.moonPhaseAngle = static_cast<float>(
      (180 - d - F(6.289f) * Sin(rMp)) +
      (((F(2.1f) * Sin(rM) - F(1.274f) * Sin(rD * 2 - rMp)) - F(0.658f) * Sin(rD * 2)) - F(0.214f) * Sin(rMp * 2)));

  // 17. Illuminated fraction.
  moon.moonPhase = static_cast<float>(Cos(F(moon.moonPhaseAngle) / Dr) * 0.5 + 0.5);

  // 18. Right ascension from the stored numerator and denominator.
  const double sinEps = angles::SinOf(s.cache.obliquity, eps / Dr);
  const double cosEps = angles::CosOf(s.cache.obliquity, eps / Dr);
  w.raNumerator = static_cast<float>(Sin(lambda / Dr) * cosEps - angles::Tan(beta / Dr) * sinEps);
  w.raDenominator = static_cast<float>(Cos(lambda / Dr));
  const float alpha = horizon::RightAscensionHours(w.raNumerator, w.raDenominator, Dr);
  moon.moonRightAscension = alpha;

  // 19. Declination through the arcsine form.
  w.sinDec = static_cast<float>(sinEps * Sin(lambda / Dr) * Cos(beta / Dr) + Sin(beta / Dr) * cosEps);
  const float delta = static_cast<float>(angles::AsinFormD(F(w.sinDec), Dr));
  moon.moonDeclination = delta;

  if constexpr (kAll) {
    // 20. Minutes parts; the declination's keeps its sign.
    moon.moonRaMinutes = static_cast<float>((F(alpha) - Int(F(alpha))) * 60);
    moon.moonDecMinutes = static_cast<float>((F(delta) - angles::Fix(F(delta))) * 60);
  }

  // 21. Hour angle, altitude and azimuth (the guard under the azimuth's root is single).
  const float hourAngle = static_cast<float>((F(s.timeBase.localSiderealTime) - F(alpha)) * 15);
  moon.moonHourAngle = hourAngle;
  const float h = horizon::AltitudeRounded(s, delta, hourAngle);
  moon.moonAltitude = h;
  if (azimuth) moon.moonAzimuth = horizon::AzimuthRounded(s, delta, h, hourAngle, F(0.0000001f));

  if constexpr (kAll) {
    // 22. Moonrise and moonset; no twilight for the Moon.
    ComputeRiseSet(s, alpha, delta);

    // 23. Ascending node for the page: truncating reduction, then one correction each way.
    double node = F(259.1833f) - T * 1934.142 + T * T * F(0.002078f);
    node = (node / 360 - angles::Fix(node / 360)) * 360;
    if (node < 0) node = node + 360;
    if (node > 360) node = node - 360;
    moon.moonAscendingNode = node;
  }
}

}  // namespace

void ComputeMoon(State& s) { MoonSteps<true>(s, true); }
void ComputeMoonSky(State& s, bool azimuth) { MoonSteps<false>(s, azimuth); }

void ComputeMoonAzimuth(State& s) {
  // Step 21's azimuth on the stored declination, altitude and hour angle.
  MoonResults& moon = s.moon;
  moon.moonAzimuth =
      horizon::AzimuthRounded(s, moon.moonDeclination, moon.moonAltitude, moon.moonHourAngle, F(0.0000001f));
}

}  // namespace sky::ephemeris
