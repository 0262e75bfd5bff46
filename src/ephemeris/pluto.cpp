// PlutoSeriesPosition: Pluto's heliocentric longitude, latitude and distance from its
// trigonometric series, in place of orbital elements.
//
// Given:   timeBase centuriesT and degreesPerRadian.
// Returns: perturbations plutoLongitude (degrees, not reduced), plutoLatitude (degrees),
//          plutoDistance (AU).
// Notes:   The mean longitude starts from 93.29747 while the argument x starts from
//          93.48. Every row adds its sine term, then its cosine term.
#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using angles::Cos;
using angles::Sin;
using horizon::F;

void PlutoSeriesPosition(State& s) {
  const double T = s.timeBase.centuriesT;
  const double D = F(s.timeBase.degreesPerRadian);
  Perturbations& p = s.perturbations;

  // The two arguments, radians.
  const double x = (F(93.48f) + F(144.96f) * T) / D;
  const double y = (F(267.26f) + 1222.1138 * T) / D;

  // Sines and cosines of the nine argument rows: x..6x, y - x, y, y + x.
  const double args[9] = {x, x * 2, x * 3, x * 4, x * 5, x * 6, y - x, y, y + x};
  double sn[9], cs[8];
  for (int k = 0; k < 9; ++k) sn[k] = Sin(args[k]);
  for (int k = 0; k < 8; ++k) cs[k] = Cos(args[k]);  // the y + x row has no cosine term

  // Longitude series.
  double lon = 0;
  lon = lon + F(-19.978f) * sn[0] + F(19.668f) * cs[0];
  lon = lon + F(0.987f) * sn[1] + F(-4.939f) * cs[1];
  lon = lon + F(0.578f) * sn[2] + F(1.227f) * cs[2];
  lon = lon + F(-0.335f) * sn[3] + F(-0.202f) * cs[3];
  lon = lon + F(0.131f) * sn[4] + F(-0.029f) * cs[4];
  lon = lon + F(-0.04f) * sn[5] + F(-0.029f) * cs[5];
  lon = lon + F(0.02f) * sn[6] + F(-0.009f) * cs[6];
  lon = lon + F(-0.004f) * sn[7] + F(-0.005f) * cs[7];

  // Latitude series.
  double lat = 0;
  lat = lat + F(-5.323f) * sn[0] + F(-15.024f) * cs[0];
  lat = lat + F(3.498f) * sn[1] + F(1.735f) * cs[1];
  lat = lat + F(-1.059f) * sn[2] + F(0.299f) * cs[2];
  lat = lat + F(0.189f) * sn[3] + F(-0.285f) * cs[3];
  lat = lat + F(0.014f) * sn[4] + F(0.101f) * cs[4];
  lat = lat + F(-0.029f) * sn[5] + F(-0.027f) * cs[5];
  lat = lat + F(0.0049f) * sn[6] + F(0.0113f) * cs[6];
  lat = lat + F(0.0021f) * sn[8];

  // Distance series.
  double dist = 0;
  dist = dist + F(6.6239f) * sn[0] + F(6.956f) * cs[0];
  dist = dist + F(-1.182f) * sn[1] + F(-0.0548f) * cs[1];
  dist = dist + F(0.1632f) * sn[2] + F(-0.1396f) * cs[2];
  dist = dist + F(0.0481f) * cs[3];

  // Mean terms.
  p.plutoLongitude = F(93.29747f) + F(144.96f) * T + lon;
  p.plutoLatitude = lat - F(3.9094f);
  p.plutoDistance = dist + 40.724725;
}

}  // namespace sky::ephemeris
