// The counting hook of the ephemeris, compiled into the benchmark's counting build only
// (its CMakeLists names this file in SKY_EPHEMERIS_LIBM_HOOK, which angles.h includes):
// every maths-library call is counted by kind and, while buffers are given, its
// arguments are kept in order, so that the benchmark can replay exactly the calls of a
// pass.
#pragma once

#include <cmath>
#include <initializer_list>

#include "libm_kinds.h"

namespace sky::bench::libm {

struct Recording {
  long counts[kKinds] = {};
  double* arguments[kKinds] = {};  // each call's arguments one after the other, or none
  long capacity = 0;               // doubles each buffer holds
};
inline Recording recording;

template <typename... Arguments>
inline void Note(Kind kind, Arguments... arguments) {
  const int k = Index(kind);
  long at = recording.counts[k]++ * static_cast<long>(sizeof...(arguments));
  double* const buffer = recording.arguments[k];
  if (buffer == nullptr) return;
  for (const double x : {static_cast<double>(arguments)...}) {
    if (at < recording.capacity) buffer[at] = x;
    ++at;
  }
}

}  // namespace sky::bench::libm

#define SKY_LIBM(fn, ...) (::sky::bench::libm::Note(::sky::bench::libm::Kind::fn, __VA_ARGS__), std::fn(__VA_ARGS__))
