// ComputePlanetHeliocentric: the elements of planet planetIndex at the instant, Kepler's
// equation, and its heliocentric radius vector, longitude and latitude.
//
// Given:   planets planetIndex (kMercury..kPluto); timeBase centuriesT, degreesPerRadian; the
//          element tables of LoadPlanetTables.
// Returns: that planet's entries of eccentricity, inclination, ascendingNode,
//          meanLongitude, meanAnomaly, eccentricAnomaly, trueAnomaly, argOfLatitude,
//          radiusVector, helioLongitude, helioLatitude; the perturbations for its date.
// Notes:   Jupiter..Neptune get the periodic corrections formed with their own
//          eccentricity. Pluto takes its position from its series; its elements other
//          than e, i and the node are 0. Kepler's equation is iterated exactly seven
//          times, converged or not. Powers of T are repeated products, terms added from
//          c0 upwards. The almanac's search forms the corrections only for the
//          planets that take them (ComputePlanetHeliocentricPlace).
#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using angles::Cos;
using angles::Reduce360;
using angles::Sin;
using horizon::F;

namespace {

// c0 + c1 T + c2 T^2 + c3 T^3, powers by repeated multiplication, added from c0 up.
double Cubic(const std::array<double, 4>& c, double T) { return c[0] + c[1] * T + c[2] * (T * T) + c[3] * (T * T * T); }

// The whole stage, or (kAll false) only what places the planet: the outer planets'
// corrections are then formed only for a planet that takes them. Every value left has
// the same bits either way.
template <bool kAll>
void HeliocentricSteps(State& s) {
  const int p = PlanetSlot(s.planets);
  if (p < kFirstPlanet || p > kLastPlanet) return;  // only the eight planets have elements
  const auto i = static_cast<std::size_t>(p);
  const double T = s.timeBase.centuriesT;
  const double D = F(s.timeBase.degreesPerRadian);
  const PlanetElements& el = s.elements;
  PlanetResults& pl = s.planets;

  // 3. Eccentricity first: the corrections divide by it.
  const double e = Cubic(el.eccentricityCoef[i], T);
  pl.eccentricity[i] = e;

  // 4. Corrections of the outer planets; none for Mercury, Venus, Mars, Pluto.
  if (kAll || (p >= kJupiter && p <= kNeptune)) OuterPlanetCorrections(s, e);
  const Perturbations& pt = s.perturbations;
  double deltaL = 0, deltaM = 0;
  if (p == kJupiter) deltaL = pt.deltaLJupiter, deltaM = pt.deltaMJupiter;
  if (p == kSaturn) deltaL = pt.deltaLSaturn, deltaM = pt.deltaMSaturn;
  if (p == kUranus) deltaL = pt.deltaLUranus, deltaM = pt.deltaMUranus;
  if (p == kNeptune) deltaL = pt.deltaLNeptune, deltaM = pt.deltaMNeptune;

  // 6. Inclination and node, not reduced.
  const double incl = Cubic(el.inclinationCoef[i], T);
  const double node = Cubic(el.nodeCoef[i], T);
  pl.inclination[i] = incl;
  pl.ascendingNode[i] = node;

  if (p == kPluto) {
    // Pluto: the series position; no mean elements, anomalies or argument of latitude.
    PlutoSeriesPosition(s);
    pl.meanLongitude[i] = 0;
    pl.meanAnomaly[i] = 0;
    pl.eccentricAnomaly[i] = 0;
    pl.trueAnomaly[i] = 0;
    pl.argOfLatitude[i] = 0;
    pl.radiusVector[i] = pt.plutoDistance;
    pl.helioLatitude[i] = pt.plutoLatitude;
    // Longitude reduced with truncation, then raised by 360 once if negative.
    double lambda = pt.plutoLongitude;
    lambda = (lambda / 360 - angles::Fix(lambda / 360)) * 360;
    if (lambda < 0) lambda = lambda + 360;
    pl.helioLongitude[i] = lambda;
    return;
  }

  // 5. Mean longitude with its correction, reduced to 0..360.
  const double L = Reduce360(Cubic(el.meanLongitudeCoef[i], T) + deltaL);
  pl.meanLongitude[i] = L;

  // 7. Mean anomaly with its correction, reduced to 0..360.
  const auto& mc = el.meanAnomalyCoef[i];
  const double M = Reduce360(mc[0] + mc[1] * T + mc[2] * (T * T) + deltaM);
  pl.meanAnomaly[i] = M;

  // 8. Kepler's equation: exactly seven fixed-point iterations, in degrees.
  double E = M;
  for (int k = 0; k < 7; ++k) E = M + e * Sin(E / D) * D;
  pl.eccentricAnomaly[i] = E;

  // 9. Radius vector.
  pl.radiusVector[i] = el.semiMajorAxis[i] * (1 - e * Cos(E / D));

  // 10. True anomaly, 0..360.
  const double t = angles::Sqrt((1 + e) / (1 - e)) * angles::Tan(E / (2 * D));
  double nu = angles::Atan(t) * D * 2;
  if (nu < 0) nu = nu + 360;
  pl.trueAnomaly[i] = nu;

  // 11. Argument of latitude, not reduced.
  const double u = nu - M - node + L;
  pl.argOfLatitude[i] = u;

  // 12. Heliocentric latitude through the arcsine form.
  const double sinU = Sin(u / D);
  const double cosI = Cos(incl / D);
  pl.helioLatitude[i] = angles::AsinFormD(sinU * Sin(incl / D), D);

  // 13. Heliocentric longitude: the quotient X (double) and its numerator Y (single).
  const double cosU = Cos(u / D);
  const float Y = static_cast<float>(cosI * sinU);
  double lambda0;
  if (cosU == 0) {
    // No quotient: the four-quadrant arctangent, brought into 0..360.
    lambda0 = angles::Atan2(cosI * sinU, cosU) * D;
    if (lambda0 < 0) lambda0 = lambda0 + 360;
  } else {
    const double X = cosI * sinU / cosU;
    lambda0 = angles::Atan(X) * D;
    if (X > 0 && Y < 0) lambda0 = lambda0 + 180;
    else if (X < 0 && Y > 0) lambda0 = lambda0 + 180;
    else if (X < 0 && Y < 0) lambda0 = lambda0 + 360;
  }
  double lambda = lambda0 + node;
  if (lambda > 360) lambda = lambda - 360;
  pl.helioLongitude[i] = lambda;
}

}  // namespace

void ComputePlanetHeliocentric(State& s) { HeliocentricSteps<true>(s); }
void ComputePlanetHeliocentricPlace(State& s) { HeliocentricSteps<false>(s); }

}  // namespace sky::ephemeris
