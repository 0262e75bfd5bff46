// The cost of one full ephemeris pass (time base, Sun, Moon, eight planets) beside the
// floor it cannot go below: the same maths-library calls, with the same arguments, made
// on their own in the same run. The calls are recorded once per observation by the
// counting build of the ephemeris, loaded as a module.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "full_pass.h"

namespace {

enum Kind { kSin, kCos, kTan, kAtan, kSqrt, kLog, kFloor, kTrunc, kNearbyint, kKinds };
constexpr const char* kKindNames[kKinds] = {"sin", "cos", "tan", "atan", "sqrt", "log", "floor", "trunc", "nearbyint"};
constexpr long kCapacity = 4096;

// The recorded calls of each observation's pass: arguments by kind.
struct RecordedPass {
  std::vector<double> arguments[kKinds];
};

std::vector<RecordedPass>& Recorded() {
  static std::vector<RecordedPass> passes = [] {
    void* module = dlopen(SKY_LIBM_RECORDER, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      std::fprintf(stderr, "cannot load the counting build: %s\n", dlerror());
      std::exit(1);
    }
    using Record = void (*)(int, double* const*, long, long*);
    const auto record = reinterpret_cast<Record>(dlsym(module, "SkyRecordLibmCalls"));
    if (record == nullptr) std::exit(1);
    std::vector<RecordedPass> out(sky::bench::kObservationCount);
    for (int o = 0; o < sky::bench::kObservationCount; ++o) {
      std::vector<double> buffers[kKinds];
      double* pointers[kKinds];
      for (int k = 0; k < kKinds; ++k) {
        buffers[k].resize(kCapacity);
        pointers[k] = buffers[k].data();
      }
      long counts[kKinds];
      record(o, pointers, kCapacity, counts);
      for (int k = 0; k < kKinds; ++k) {
        if (counts[k] > kCapacity) std::exit(1);
        buffers[k].resize(static_cast<std::size_t>(counts[k]));
        out[static_cast<std::size_t>(o)].arguments[k] = std::move(buffers[k]);
      }
    }
    return out;
  }();
  return passes;
}

double CallsPerPass(int kind) {
  double total = 0;
  for (const auto& p : Recorded()) total += static_cast<double>(p.arguments[kind].size());
  return total / static_cast<double>(Recorded().size());
}

void AddCallCounters(benchmark::State& state) {
  double all = 0;
  for (int k = 0; k < kKinds; ++k) {
    state.counters[kKindNames[k]] = CallsPerPass(k);
    all += CallsPerPass(k);
  }
  state.counters["libm_calls"] = all;
}

// One pass per iteration, cycling through the observations.
void BM_FullPass(benchmark::State& state) {
  sky::ephemeris::State s;
  int o = 0;
  for (auto _ : state) {
    sky::bench::FullPass(s, sky::bench::kObservations[o]);
    benchmark::DoNotOptimize(s);
    benchmark::ClobberMemory();
    o = (o + 1) % sky::bench::kObservationCount;
  }
  AddCallCounters(state);
}

// The recorded calls of one pass per iteration, cycling through the same observations.
void BM_LibmCallsOfAPass(benchmark::State& state) {
  const auto& passes = Recorded();
  int o = 0;
  double sink = 0;
  for (auto _ : state) {
    const RecordedPass& p = passes[static_cast<std::size_t>(o)];
    for (double x : p.arguments[kSin]) sink += std::sin(x);
    for (double x : p.arguments[kCos]) sink += std::cos(x);
    for (double x : p.arguments[kTan]) sink += std::tan(x);
    for (double x : p.arguments[kAtan]) sink += std::atan(x);
    for (double x : p.arguments[kSqrt]) sink += std::sqrt(x);
    for (double x : p.arguments[kLog]) sink += std::log(x);
    for (double x : p.arguments[kFloor]) sink += std::floor(x);
    for (double x : p.arguments[kTrunc]) sink += std::trunc(x);
    for (double x : p.arguments[kNearbyint]) sink += std::nearbyint(x);
    benchmark::DoNotOptimize(sink);
    o = (o + 1) % sky::bench::kObservationCount;
  }
  AddCallCounters(state);
}

BENCHMARK(BM_FullPass);
BENCHMARK(BM_LibmCallsOfAPass);

}  // namespace

BENCHMARK_MAIN();
