// The counting build of the ephemeris, loaded by the benchmark as a module: runs one full
// pass of an observation and reports every maths-library call it made, by kind, with
// its arguments.
#include "full_pass.h"
#include "libm_hook.h"

extern "C" __attribute__((visibility("default"))) void SkyRecordLibmCalls(int observation, double* const* arguments,
                                                                          long capacity, long* counts) {
  namespace libm = sky::bench::libm;
  libm::recording = {};
  for (int k = 0; k < libm::kKinds; ++k) libm::recording.arguments[k] = arguments[k];
  libm::recording.capacity = capacity;
  sky::ephemeris::State s;
  sky::bench::FullPass(s, sky::bench::kObservations[observation]);
  for (int k = 0; k < libm::kKinds; ++k) counts[k] = libm::recording.counts[k];
  libm::recording = {};
}
