// The angle helpers of the ephemeris, internal to it: only the ephemeris's own files
// include this header (the other modules read the state, never these helpers). Every
// conversion between degrees and radians goes through the single-precision
// degreesPerRadian the time base installs (57.29578f, not 180/pi), and every call into
// the maths library goes through one of the wrappers below.
//
// Given D, always the widened single 57.29578f; arguments in degrees unless a name says
// radians. All arithmetic is double; callers round to float where they store a single.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "ephemeris/pass_cache.h"

// Each wrapper makes its call as SKY_LIBM(function, arguments...). The benchmark's
// counting build of the ephemeris (bench/ephemeris) names a header of its own in
// SKY_EPHEMERIS_LIBM_HOOK that records every call before making it; in every other
// build it is the plain call.
#ifdef SKY_EPHEMERIS_LIBM_HOOK
#include SKY_EPHEMERIS_LIBM_HOOK
#else
#define SKY_LIBM(fn, ...) std::fn(__VA_ARGS__)
#endif

namespace sky::ephemeris::angles {

// The single-precision degrees per radian: 57.295780181884766.
inline constexpr float kDegreesPerRadian = 57.29578f;

// Plain maths-library calls on radians (and the rounding functions INT and FIX).
inline double Sin(double radians) { return SKY_LIBM(sin, radians); }
inline double Cos(double radians) { return SKY_LIBM(cos, radians); }
inline double Tan(double radians) { return SKY_LIBM(tan, radians); }
inline double Atan(double q) { return SKY_LIBM(atan, q); }
// The four-quadrant arctangent of y / x, radians in -pi..pi.
inline double Atan2(double y, double x) { return SKY_LIBM(atan2, y, x); }
inline double Sqrt(double x) { return SKY_LIBM(sqrt, x); }
inline double Log(double x) { return SKY_LIBM(log, x); }
inline double Abs(double x) { return SKY_LIBM(fabs, x); }
// INT: the largest whole number not above x.
inline double Int(double x) { return SKY_LIBM(floor, x); }
// FIX: x with its fraction dropped towards zero.
inline double Fix(double x) { return SKY_LIBM(trunc, x); }
// The nearest whole number, halves to even (table indices).
inline double Nearest(double x) { return SKY_LIBM(nearbyint, x); }

// The sine, cosine and tangent of `radians` through a memo of the pass cache: the very
// values Sin, Cos and Tan give, taken from the maths library only when the argument is
// new.
inline const TrigMemo& SinCosOf(TrigMemo& m, double radians) {
  const auto bits = std::bit_cast<std::uint64_t>(radians);
  if (!m.sinCosKnown || m.sinCosArgument != bits) {
    m.sinCosKnown = true;
    m.sinCosArgument = bits;
    m.sin = Sin(radians);
    m.cos = Cos(radians);
  }
  return m;
}
inline double SinOf(TrigMemo& m, double radians) { return SinCosOf(m, radians).sin; }
inline double CosOf(TrigMemo& m, double radians) { return SinCosOf(m, radians).cos; }
inline double TanOf(TrigMemo& m, double radians) {
  const auto bits = std::bit_cast<std::uint64_t>(radians);
  if (!m.tanKnown || m.tanArgument != bits) {
    m.tanKnown = true;
    m.tanArgument = bits;
    m.tan = Tan(radians);
  }
  return m.tan;
}

// Trigonometric functions of an angle in degrees: f(x / D).
inline double SinD(double degrees, double D) { return Sin(degrees / D); }
inline double CosD(double degrees, double D) { return Cos(degrees / D); }
inline double TanD(double degrees, double D) { return Tan(degrees / D); }

// Arctangent in degrees: atan(q) * D.
inline double AtanD(double q, double D) { return Atan(q) * D; }

// Reduce to one turn with the floor: (x/360 - INT(x/360)) * 360, so 0 <= x < 360.
inline double Reduce360(double x) { return (x / 360 - Int(x / 360)) * 360; }

// The arcsine form ATN(x / sqrt(1 - x*x)) * D, in degrees. At |x| = 1 (and beyond, which
// rounding alone can reach) the quotient has no value; the limit +-90 is returned.
inline double AsinFormD(double x, double D) {
  const double radicand = 1 - x * x;
  if (!(radicand > 0)) return x > 0 ? 90.0 : -90.0;
  return Atan(x / Sqrt(radicand)) * D;
}

// The arccosine form (halfPi - ATN(x / sqrt(1 - x*x + guard))) * D, in degrees. halfPi
// and guard are the caller's constants, in the caller's precision. Where the root has
// no positive value (|x| at or past 1 beyond what the guard absorbs: an observer at a
// pole, a body at the zenith) the limit is returned: 0 for x > 0, 180 for x < 0.
inline double AcosFormD(double x, double halfPi, double guard, double D) {
  const double radicand = 1 - x * x + guard;
  if (!(radicand > 0)) return x > 0 ? 0.0 : 180.0;
  return (halfPi - Atan(x / Sqrt(radicand))) * D;
}

}  // namespace sky::ephemeris::angles

#undef SKY_LIBM
