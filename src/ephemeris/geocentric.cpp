// ComputePlanetGeocentric: what the observer sees of planet planetIndex: geocentric
// longitude, latitude and distance, right ascension and declination, hour angle,
// altitude and azimuth, elongation, phase, magnitude, angular size, rising and setting.
//
// Given:   planets planetIndex and that planet's heliocentric entries; sun sunLongitude,
//          sunDistance, earthHelioLongitude, obliquity; timeBase centuriesT,
//          localSiderealTime, degreesPerRadian; observation latitude (and, through
//          ComputeRiseSet, the rest of the observer); elements diameterAt1AU,
//          magnitudeAt1AU.
// Returns: that planet's entries of helioLatitudeRad, geoLongitude, geoDistance,
//          geoLatitude, rightAscension, raMinutes, declination, decMinutes, hourAngle,
//          altitude, azimuth, elongation, phase, magnitude, angularSize; riseSet
//          riseZoneTime, setZoneTime and the working scalars.
// Notes:   Only the intermediates named single are rounded; the rest stay double until
//          stored in the single tables. Pluto is projected with no latitude, gets a
//          declination offset by epoch and a longitude recomputed from its right
//          ascension and declination. Where a quotient has no value the limit is taken:
//          x = 0 gives 90 or 270, a zero right-ascension denominator 90 or 270, |s| = 1
//          gives +-90, an azimuth root with no value 0 or 180; a phase of exactly 0 is
//          taken as the smallest positive single for the magnitude. The almanac's
//          search runs only the steps up to the azimuth (ComputePlanetSky).
#include <limits>

#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using angles::Atan;
using angles::Cos;
using angles::Int;
using angles::Sin;
using angles::Tan;
using horizon::F;

namespace {

// The right ascension in degrees before the division by 15 (double), from the stored
// single numerator n and denominator d; n > 0, d > 0 and a zero n are left unchanged.
double RightAscensionDegrees(float n, float d, double D) {
  if (d == 0) return n > 0 ? 90.0 : (n < 0 ? 270.0 : 0.0);
  double alpha = Atan(F(n) / F(d)) * D;
  if (n > 0 && d < 0) alpha = alpha + 180;
  else if (n < 0 && d > 0) alpha = alpha + 360;
  else if (n < 0 && d < 0) alpha = alpha + 180;
  return alpha;
}

}  // namespace

// PlutoDeclinationOffset: the first row whose bounds (inclusive) hold; the bounds 0.2,
// 1.31, 1.61 and -1.1 are singles compared with the double T.
float PlutoDeclinationOffset(double T) {
  if (T >= F(0.2f) && T <= 0.5) return 2.0f / 60;
  if (T >= 0.5 && T <= 1) return 16.0f / 60;
  if (T >= 1 && T <= F(1.31f)) return 15.0f / 60;
  if (T >= F(1.31f) && T <= F(1.61f)) return 20.0f / 60;
  if (T > F(1.61f)) return 10.0f / 60;
  if (T >= 0 && T <= F(0.2f)) return -5.0f / 60;
  if (T >= -0.5 && T <= 0) return static_cast<float>(T * 130 / 60);
  if (T >= F(-1.1f) && T <= -0.5) return -70.0f / 60;
  return 0;
}

namespace {

// Step 13 of GeocentricSteps: the azimuth from the planet's stored declination, altitude
// and hour angle (singles); Mercury's guard is the larger one. The search adds it after
// the other steps to the one position it keeps.
void AzimuthStep(State& s, int p) {
  const auto i = static_cast<std::size_t>(p);
  const double D = F(s.timeBase.degreesPerRadian);
  PlanetResults& pl = s.planets;
  RiseSetWork& w = s.riseSet;
  const double phi = F(s.observation.latitude);
  const double delta = F(pl.declination[i]);
  const double h = F(pl.altitude[i]);
  const double H = F(pl.hourAngle[i]);
  const double guard = p == kMercury ? F(0.000058f) : F(0.0000001f);
  const double azDen = angles::CosOf(s.cache.latitude, phi / D) * Cos(h / D);
  const double azNum = Sin(delta / D) - angles::SinOf(s.cache.latitude, phi / D) * Sin(h / D);
  w.cosAzimuth = azDen == 0 ? (azNum < 0 ? -1.0f : 1.0f) : static_cast<float>(azNum / azDen);
  double A = angles::AcosFormD(F(w.cosAzimuth), F(1.570796f), guard, D);
  if (Sin(H / D) > 0) A = 360 - A;
  pl.azimuth[i] = static_cast<float>(A);
}

// The whole stage, or (kAll false) only the steps that place the planet on the sky; the
// steps that run are the same either way, in the same order.
template <bool kAll>
void GeocentricSteps(State& s, bool azimuth) {
  const int p = PlanetSlot(s.planets);
  if (p < kFirstPlanet || p > kLastPlanet) return;  // only the eight planets have positions
  const auto i = static_cast<std::size_t>(p);
  const double D = F(s.timeBase.degreesPerRadian);
  PlanetResults& pl = s.planets;
  RiseSetWork& w = s.riseSet;
  const double r = pl.radiusVector[i];
  const double lh = pl.helioLongitude[i];
  const double psi = pl.helioLatitude[i];
  const double sunLambda = s.sun.sunLongitude;
  const double R = s.sun.sunDistance;
  const double eps = s.sun.obliquity;

  // 1. Latitude of the projection, radians (Pluto projected with none).
  double psiP = 0;
  if (p != kPluto) {
    const double sp = Sin(pl.argOfLatitude[i] / D) * Sin(pl.inclination[i] / D);
    psiP = Atan(sp / angles::Sqrt(1 - sp * sp));
  }
  pl.helioLatitudeRad[i] = psiP;

  // 2. Ecliptic components, x towards the Sun.
  const double cosPsiP = Cos(psiP);
  const double rel = lh / D - sunLambda / D;
  const double y = cosPsiP * r * Sin(rel);
  const double x = cosPsiP * r * Cos(rel) + R;

  // 3. Geocentric longitude: arctangent and its quadrant, then one correction each way.
  double a;
  if (x == 0) {
    a = y > 0 ? 90.0 : (y < 0 ? 270.0 : 0.0);
  } else {
    const double q = y / x;
    a = Atan(q) * D;
    if (q > 0 && y < 0) a = a + 180;
    else if (q < 0 && y > 0) a = a + 180;
    else if (q < 0 && y < 0) a = a + 360;
  }
  double lambda = a + sunLambda;
  if (lambda > 360) lambda = lambda - 360;
  if (lambda < 0) lambda = lambda + 360;
  pl.geoLongitude[i] = lambda;

  // 4. Geocentric distance by the cosine rule.
  const double rho =
      angles::Sqrt((R * R + r * r) + Cos(lh / D - s.sun.earthHelioLongitude / D) * r * Cos(psi / D) * R * (-2));
  pl.geoDistance[i] = rho;

  // 5. Geocentric latitude: the arctangent of q (single).
  const float qLat = static_cast<float>(Sin(psi / D) * r / rho);
  pl.geoLatitude[i] = static_cast<float>(Atan(F(qLat)) * D);
  const double beta = F(pl.geoLatitude[i]);

  // 6. Right ascension, hours.
  const double sinEps = angles::SinOf(s.cache.obliquity, eps / D);
  const double cosEps = angles::CosOf(s.cache.obliquity, eps / D);
  w.raNumerator = static_cast<float>(Sin(lambda / D) * cosEps - Tan(beta / D) * sinEps);
  w.raDenominator = static_cast<float>(Cos(lambda / D));
  pl.rightAscension[i] = static_cast<float>(RightAscensionDegrees(w.raNumerator, w.raDenominator, D) / 15);
  const double alpha = F(pl.rightAscension[i]);  // every later step reads the stored single

  // 7. Declination through the arcsine form (s single).
  w.sinDec = static_cast<float>(sinEps * Sin(lambda / D) * Cos(beta / D) + Sin(beta / D) * cosEps);
  pl.declination[i] = static_cast<float>(angles::AsinFormD(F(w.sinDec), D));

  // 8. Pluto: the declination offset of its epoch.
  if (p == kPluto)
    pl.declination[i] = static_cast<float>(F(pl.declination[i]) + F(PlutoDeclinationOffset(s.timeBase.centuriesT)));
  const double delta = F(pl.declination[i]);

  if constexpr (kAll) {
    // 9. Minutes parts.
    pl.raMinutes[i] = static_cast<float>((alpha - Int(alpha)) * 60);
    pl.decMinutes[i] = static_cast<float>((delta - angles::Fix(delta)) * 60);
  }

  // 10. Pluto: longitude again from alpha and the corrected delta, fixed obliquity, plus
  //     half a degree, not reduced.
  if (p == kPluto) {
    const double obl = F(23.439f);
    const float n = static_cast<float>(Sin(15 * alpha / D) * Cos(obl / D) + Tan(delta / D) * Sin(obl / D));
    const float d = static_cast<float>(Cos(15 * alpha / D));
    lambda = RightAscensionDegrees(n, d, D) + 0.5;
    pl.geoLongitude[i] = lambda;
  }

  // 11. Hour angle, degrees, not reduced.
  pl.hourAngle[i] = static_cast<float>((F(s.timeBase.localSiderealTime) - alpha) * 15);

  // 12. Altitude (s single).
  pl.altitude[i] = horizon::AltitudeRounded(s, pl.declination[i], pl.hourAngle[i]);

  // 13. Azimuth (k single) from the values just stored.
  if (azimuth) AzimuthStep(s, p);

  if constexpr (kAll) {
    // 14. Elongation, positive west of the Sun (single).
    float el = static_cast<float>(sunLambda - lambda);
    if (el < -180) el = static_cast<float>(F(el) + 360);
    if (el > 180) el = static_cast<float>(F(el) - 360);
    pl.elongation[i] = el;

    // 15. Illuminated fraction (single).
    const float phase = static_cast<float>(Cos(lambda / D - lh / D) * 0.5 + 0.5);
    pl.phase[i] = phase;

    // 16. Magnitude; a phase of exactly 0 is taken as the smallest positive single.
    const double phaseForMagnitude = phase > 0 ? F(phase) : F(std::numeric_limits<float>::min());
    pl.magnitude[i] = static_cast<float>(angles::Log(rho * r / angles::Sqrt(phaseForMagnitude)) * 5 / F(2.30259f) +
                                         F(s.elements.magnitudeAt1AU[i]) + 0.5);

    // 17. Angular size, arc seconds (single).
    pl.angularSize[i] = static_cast<float>(F(s.elements.diameterAt1AU[i]) / rho);

    // 18. Rising and setting.
    ComputeRiseSet(s, pl.rightAscension[i], pl.declination[i]);
  }
}

}  // namespace

void ComputePlanetGeocentric(State& s) { GeocentricSteps<true>(s, true); }
void ComputePlanetSky(State& s, bool azimuth) { GeocentricSteps<false>(s, azimuth); }

void ComputePlanetAzimuth(State& s) {
  const int p = PlanetSlot(s.planets);
  if (p < kFirstPlanet || p > kLastPlanet) return;
  AzimuthStep(s, p);
}

}  // namespace sky::ephemeris
