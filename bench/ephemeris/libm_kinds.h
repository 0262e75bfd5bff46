// The maths-library functions the ephemeris calls (through its angles.h wrappers), each
// with its number of arguments: one list for the counting build and the benchmark.
#pragma once

#define SKY_BENCH_LIBM_FUNCTIONS(X) \
  X(sin, 1)                         \
  X(cos, 1) X(tan, 1) X(atan, 1) X(atan2, 2) X(sqrt, 1) X(log, 1) X(fabs, 1) X(floor, 1) X(trunc, 1) X(nearbyint, 1)

namespace sky::bench::libm {

enum class Kind {
#define SKY_BENCH_KIND(fn, arity) fn,
  SKY_BENCH_LIBM_FUNCTIONS(SKY_BENCH_KIND)
#undef SKY_BENCH_KIND
};

inline constexpr const char* kNames[] = {
#define SKY_BENCH_NAME(fn, arity) #fn,
    SKY_BENCH_LIBM_FUNCTIONS(SKY_BENCH_NAME)
#undef SKY_BENCH_NAME
};
inline constexpr int kKinds = sizeof kNames / sizeof kNames[0];

constexpr int Index(Kind kind) { return static_cast<int>(kind); }

}  // namespace sky::bench::libm
