// RightAscensionHours and AzimuthRounded, the Sun's and the Moon's shared steps.
//
// Given:   the stored numerator and denominator of the right ascension; or the body's
//          declination, altitude and hour angle and the observer's latitude.
// Returns: the right ascension in hours; the azimuth in degrees (riseSet.cosAzimuth set).
// Notes:   A zero denominator of the right ascension is taken at its limit, 90 or 270
//          degrees. An azimuth cosine whose root has no value (an observer at a pole, a
//          body at the zenith) is taken at the arccosine's limit, 0 or 180 degrees.
#include "ephemeris/horizon.h"

#include "ephemeris/angles.h"

namespace sky::ephemeris::horizon {

using angles::CosD;
using angles::SinD;

float RightAscensionHours(float n, float d, double D) {
  float alpha;
  if (d == 0) {
    // The limit of the arctangent as the denominator vanishes.
    alpha = n > 0 ? 90.0f : (n < 0 ? 270.0f : 0.0f);
  } else {
    // Principal arctangent, degrees, single.
    alpha = static_cast<float>(angles::AtanD(F(n) / F(d), D));
    // Quadrant correction, tested in this order.
    if (n > 0 && d > 0) {
      // unchanged
    } else if (n > 0 && d < 0) {
      alpha = static_cast<float>(F(alpha) + 180);
    } else if (n < 0 && d > 0) {
      alpha = static_cast<float>(F(alpha) + 360);
    } else if (n < 0 && d < 0) {
      alpha = static_cast<float>(F(alpha) + 180);
    }
  }
  // Degrees into hours.
  return static_cast<float>(F(alpha) / 15);
}

float AltitudeRounded(State& s, float delta, float H) {
  const double D = F(s.timeBase.degreesPerRadian);
  const double phi = F(s.observation.latitude);
  s.riseSet.sinAltitude =
      static_cast<float>(SinD(F(delta), D) * angles::SinOf(s.cache.latitude, phi / D) +
                         CosD(F(delta), D) * angles::CosOf(s.cache.latitude, phi / D) * CosD(F(H), D));
  return static_cast<float>(angles::AsinFormD(F(s.riseSet.sinAltitude), D));
}

float AzimuthRounded(State& s, float delta, float h, float H, double guard) {
  const double D = F(s.timeBase.degreesPerRadian);
  const double phi = F(s.observation.latitude);

  // Cosine of the azimuth (single).
  const double denominator = angles::CosOf(s.cache.latitude, phi / D) * CosD(F(h), D);
  const double numerator = SinD(F(delta), D) - angles::SinOf(s.cache.latitude, phi / D) * SinD(F(h), D);
  if (denominator == 0) {
    s.riseSet.cosAzimuth = numerator < 0 ? -1.0f : 1.0f;
  } else {
    s.riseSet.cosAzimuth = static_cast<float>(numerator / denominator);
  }

  // The arccosine form with the guard under the root (single).
  float azimuth = static_cast<float>(angles::AcosFormD(F(s.riseSet.cosAzimuth), F(1.570796f), guard, D));

  // West of the meridian: the complement to 360.
  if (SinD(F(H), D) > 0) azimuth = static_cast<float>(360 - F(azimuth));
  return azimuth;
}

}  // namespace sky::ephemeris::horizon
