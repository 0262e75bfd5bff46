// The angle helpers of the ephemeris: every conversion between degrees and radians goes
// through the single-precision degreesPerRadian the time base installs (57.29578f, not
// 180/pi), and every call into the maths library goes through one of the wrappers below,
// so the benchmark can count them.
//
// Given D, always the widened single 57.29578f; arguments in degrees unless a name says
// radians. All arithmetic is double; callers round to float where they store a single.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "ephemeris/state.h"

#ifdef SKY_EPHEMERIS_COUNT_LIBM
// Only the benchmark's counting build has these: the calls made since the last reset, by
// kind, and (when buffers are given) their arguments, so that the benchmark can replay
// exactly the calls of a pass.
namespace sky::ephemeris::libm_count {
enum Kind { kSin, kCos, kTan, kAtan, kSqrt, kLog, kFloor, kTrunc, kNearbyint, kKinds };
inline long counts[kKinds] = {};
inline double* arguments[kKinds] = {};
inline long capacity = 0;
inline void Note(Kind kind, double x) {
  const long n = counts[kind]++;
  if (arguments[kind] != nullptr && n < capacity) arguments[kind][n] = x;
}
}  // namespace sky::ephemeris::libm_count
#define SKY_COUNT_LIBM(kind, x) ::sky::ephemeris::libm_count::Note(::sky::ephemeris::libm_count::kind, x)
#else
#define SKY_COUNT_LIBM(kind, x) ((void)0)
#endif

namespace sky::ephemeris::angles {

// The single-precision degrees per radian: 57.295780181884766.
inline constexpr float kDegreesPerRadian = 57.29578f;

// Plain maths-library calls on radians (and the rounding functions INT and FIX).
inline double Sin(double radians) { SKY_COUNT_LIBM(kSin, radians); return std::sin(radians); }
inline double Cos(double radians) { SKY_COUNT_LIBM(kCos, radians); return std::cos(radians); }
inline double Tan(double radians) { SKY_COUNT_LIBM(kTan, radians); return std::tan(radians); }
inline double Atan(double q) { SKY_COUNT_LIBM(kAtan, q); return std::atan(q); }
inline double Sqrt(double x) { SKY_COUNT_LIBM(kSqrt, x); return std::sqrt(x); }
inline double Log(double x) { SKY_COUNT_LIBM(kLog, x); return std::log(x); }
// INT: the largest whole number not above x.
inline double Int(double x) { SKY_COUNT_LIBM(kFloor, x); return std::floor(x); }
// FIX: x with its fraction dropped towards zero.
inline double Fix(double x) { SKY_COUNT_LIBM(kTrunc, x); return std::trunc(x); }
// The nearest whole number, halves to even (table indices).
inline double Nearest(double x) { SKY_COUNT_LIBM(kNearbyint, x); return std::nearbyint(x); }

// The sine, cosine and tangent of `radians` through a memo (see TrigMemo): the very values
// Sin, Cos and Tan give, taken from the libm only when the argument is new.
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
