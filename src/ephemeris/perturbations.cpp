// OuterPlanetCorrections: periodic corrections to the mean longitude and mean anomaly of
// Jupiter, Saturn, Uranus and Neptune.
//
// Given:   timeBase centuriesT and degreesPerRadian; e, the eccentricity of the planet
//          being computed (every mean-anomaly correction divides by it).
// Returns: perturbations deltaL and deltaM of all four planets, degrees.
// Notes:   The arguments are radians formed from degree expressions; multiples such as
//          2 zeta are taken of the radian values. Their sines and cosines depend on the
//          instant only and are kept in the pass cache for the next planet. The
//          caller applies only its own planet's pair, so each pair is formed with that
//          planet's eccentricity.
#include <bit>
#include <cstdint>

#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using angles::Cos;
using angles::Sin;
using horizon::F;

namespace {

// 1. Arguments: v a plain number, the rest radians; their sines and cosines.
const PerturbationTerms& TermsFor(PerturbationTerms& t, double T, double D) {
  const auto tBits = std::bit_cast<std::uint64_t>(T), dBits = std::bit_cast<std::uint64_t>(D);
  if (t.known && t.centuriesT == tBits && t.degreesPerRadian == dBits) return t;
  t.known = true;
  t.centuriesT = tBits;
  t.degreesPerRadian = dBits;
  t.v = T / 5 + F(0.1f);
  const double P = (237.47555 + 3034.9061 * T) / D;
  const double Q = (265.91650 + 1222.1139 * T) / D;
  const double S = (F(243.5171f) + F(428.4677f) * T) / D;
  const double H = (167.53844 + F(436.9802f) * T) / D - S;
  const double V = 5 * Q - 2 * P;
  const double zeta = Q - P;
  t.sinH = Sin(H), t.cosH = Cos(H), t.sin2H = Sin(H * 2);
  t.sinV = Sin(V), t.cosV = Cos(V);
  t.sinQ = Sin(Q), t.cosQ = Cos(Q);
  t.sinZ = Sin(zeta), t.cosZ = Cos(zeta);
  t.sin2Z = Sin(zeta * 2), t.cos2Z = Cos(zeta * 2), t.sin3Z = Sin(zeta * 3);
  return t;
}

}  // namespace

void OuterPlanetCorrections(State& s, double e) {
  Perturbations& p = s.perturbations;
  const PerturbationTerms& t =
      TermsFor(s.cache.outerPlanetTerms, s.timeBase.centuriesT, F(s.timeBase.degreesPerRadian));
  const double v = t.v;
  const double sinH = t.sinH, cosH = t.cosH, sin2H = t.sin2H;
  const double sinV = t.sinV, cosV = t.cosV;
  const double sinQ = t.sinQ, cosQ = t.cosQ;
  const double sinZ = t.sinZ, cosZ = t.cosZ;
  const double sin2Z = t.sin2Z, cos2Z = t.cos2Z, sin3Z = t.sin3Z;

  // 2. Uranus.
  p.deltaLUranus = F(0.864319f) * sinH + F(0.0822f) * cosH + F(0.036f) * sin2H;
  p.deltaMUranus = p.deltaLUranus - (F(0.1203f) * sinH + F(0.0195f) * cosH) / e;

  // 3. Neptune.
  p.deltaLNeptune = -F(0.5898f) * sinH - F(0.0561f) * cosH - F(0.0243f) * sin2H;
  p.deltaMNeptune = p.deltaLNeptune - (F(0.024f) * sinH - F(0.0253f) * cosH) / e;

  // 4. Jupiter.
  p.deltaLJupiter = (F(0.331364f) - F(0.010281f) * v) * sinV - F(0.064436f) * v * cosV - F(0.033839f) * cosZ * sinQ -
                    F(0.035681f) * sinZ * cosQ + F(0.013619f) * sinZ + F(0.018472f) * sin2Z;
  p.deltaMJupiter = p.deltaLJupiter - (-F(0.020428f) * cosV + F(0.034f) * cosZ * sinQ + F(0.03776f) * sinZ * cosQ) / e;

  // 5. Saturn.
  p.deltaLSaturn = -F(0.814181f) * sinV + F(0.160906f) * v * cosV - F(0.149f) * sinZ - F(0.041f) * sin2Z +
                   F(0.081f) * cosZ * sinQ + F(0.086f) * sinZ * cosQ - F(0.015f) * sin3Z - F(0.017f) * sin2Z * sinQ +
                   F(0.015f) * cos2Z * sinQ + F(0.025f) * cosZ * cosQ + F(0.014f) * cos2Z * cosQ;
  p.deltaMSaturn =
      p.deltaLSaturn -
      (F(0.077f) * sinV + F(0.046f) * cosV - F(0.076f) * sinZ * sinQ - F(0.073f) * cosQ - F(0.15f) * cosZ * cosQ) / e +
      F(0.024f) * sin2Z * sinQ / e - F(0.027f) * cos2Z * cosQ / e;
}

}  // namespace sky::ephemeris
