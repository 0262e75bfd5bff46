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
#include "libm_kinds.h"

namespace {

using sky::bench::libm::Index;
using sky::bench::libm::Kind;
using sky::bench::libm::kKinds;
constexpr long kCapacity = 4096;

constexpr int kArity[kKinds] = {
#define SKY_BENCH_ARITY(fn, arity) arity,
    SKY_BENCH_LIBM_FUNCTIONS(SKY_BENCH_ARITY)
#undef SKY_BENCH_ARITY
};

// The recorded calls of each observation's pass: by kind, the arguments of every call
// one after the other.
struct RecordedPass {
  std::vector<double> arguments[kKinds];
  long calls[kKinds] = {};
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
      RecordedPass& pass = out[static_cast<std::size_t>(o)];
      for (int k = 0; k < kKinds; ++k) {
        if (counts[k] * kArity[k] > kCapacity) std::exit(1);
        buffers[k].resize(static_cast<std::size_t>(counts[k] * kArity[k]));
        pass.arguments[k] = std::move(buffers[k]);
        pass.calls[k] = counts[k];
      }
    }
    return out;
  }();
  return passes;
}

double CallsPerPass(int kind) {
  double total = 0;
  for (const auto& p : Recorded()) total += static_cast<double>(p.calls[kind]);
  return total / static_cast<double>(Recorded().size());
}

void AddCallCounters(benchmark::State& state) {
  double all = 0;
  for (int k = 0; k < kKinds; ++k) {
    state.counters[sky::bench::libm::kNames[k]] = CallsPerPass(k);
    all += CallsPerPass(k);
  }
  state.counters["libm_calls"] = all;
}

// Makes the calls whose arguments are recorded in `arguments`, `arity` per call, adding
// their results to `sink`.
template <int arity, typename Function>
void Replay(const std::vector<double>& arguments, Function function, double& sink) {
  const double* x = arguments.data();
  for (const double* end = x + arguments.size(); x != end; x += arity) {
    if constexpr (arity == 1) sink += function(x[0]);
    else sink += function(x[0], x[1]);
  }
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
#define SKY_BENCH_REPLAY(fn, arity) \
  Replay<arity>(                    \
      p.arguments[Index(Kind::fn)], [](auto... x) { return std::fn(x...); }, sink);
    SKY_BENCH_LIBM_FUNCTIONS(SKY_BENCH_REPLAY)
#undef SKY_BENCH_REPLAY
    benchmark::DoNotOptimize(sink);
    o = (o + 1) % sky::bench::kObservationCount;
  }
  AddCallCounters(state);
}

BENCHMARK(BM_FullPass);
BENCHMARK(BM_LibmCallsOfAPass);

}  // namespace

BENCHMARK_MAIN();
