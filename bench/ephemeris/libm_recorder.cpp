// The counting build of the ephemeris, loaded by the benchmark as a module: runs one full
// pass of an observation and reports every maths-library call it made, by kind, with
// its argument.
#include "full_pass.h"

#include "ephemeris/angles.h"

extern "C" __attribute__((visibility("default"))) void SkyRecordLibmCalls(int observation,
                                                                           double* const* arguments,
                                                                           long capacity, long* counts) {
  namespace lc = sky::ephemeris::libm_count;
  for (int k = 0; k < lc::kKinds; ++k) {
    lc::counts[k] = 0;
    lc::arguments[k] = arguments[k];
  }
  lc::capacity = capacity;
  sky::ephemeris::State s;
  sky::bench::FullPass(s, sky::bench::kObservations[observation]);
  for (int k = 0; k < lc::kKinds; ++k) {
    counts[k] = lc::counts[k];
    lc::arguments[k] = nullptr;
  }
}
