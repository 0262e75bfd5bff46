// The pass cache: values a pass forms once and takes again, kept apart from the
// quantities of the state. Nothing here is a result: the pages never read it, and a
// block gives the same bits whether an entry is found, stale or missing. Each entry
// remembers the arguments it was formed for, bit for bit (-0 is not +0), and is formed
// again for any other, so a cache left by an earlier pass is as good as a fresh one.
//
// Both kinds of entry pay in the full-pass benchmark (bench/ephemeris): a pass makes
// about 710 maths calls with them; the correction terms spare 84 more and the latitude
// and obliquity memos 130. Without the terms a pass took about a tenth longer, without
// the memos about a twentieth.
#pragma once

#include <cstdint>

namespace sky::ephemeris {

// The sine and cosine (taken together) and the tangent of an angle that many blocks of a
// pass take again: the observer's latitude, the obliquity. Each is formed on first use
// and again only for a different argument.
struct TrigMemo {
  bool sinCosKnown = false, tanKnown = false;
  std::uint64_t sinCosArgument = 0, tanArgument = 0;  // radians, as bits
  double sin = 0, cos = 0, tan = 0;
};

// The sines and cosines of the outer planets' correction arguments. They depend on the
// instant alone, so they are formed once for it and reused by every planet of the pass.
struct PerturbationTerms {
  bool known = false;
  std::uint64_t centuriesT = 0, degreesPerRadian = 0;  // the instant they are for, as bits
  double v = 0;
  double sinH = 0, cosH = 0, sin2H = 0;
  double sinV = 0, cosV = 0;
  double sinQ = 0, cosQ = 0;
  double sinZ = 0, cosZ = 0, sin2Z = 0, cos2Z = 0, sin3Z = 0;
};

struct PassCache {
  TrigMemo latitude;   // of observation.latitude / degreesPerRadian
  TrigMemo obliquity;  // of sun.obliquity / degreesPerRadian
  PerturbationTerms outerPlanetTerms;
};

}  // namespace sky::ephemeris
