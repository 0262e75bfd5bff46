// Shortest round-trip text of one value: WriteShortest against std::to_chars on the
// kinds of values the printer writes. One iteration is one value, so the time per
// iteration is the time per value.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "reports/shortest.h"

namespace sky::reports {
namespace {

constexpr std::size_t kCount = 4096;  // a power of two: the index wraps with a mask

std::vector<double> Doubles(int kind) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> v(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    switch (kind) {
      case 0: v[i] = 360.0 * unit(random); break;                       // angles
      case 1: v[i] = 2447892.5 + static_cast<double>(i) / 24.0; break;  // Julian days
      case 2: v[i] = std::pow(10.0, -5.0 + 2.0 * unit(random)); break;  // 1e-5 .. 1e-3
      default: v[i] = (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, -10.0 + 18.0 * unit(random));
    }
  }
  return v;
}

std::vector<float> Floats(int kind) {
  std::mt19937_64 random(43);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<float> v(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    switch (kind) {
      case 0: v[i] = static_cast<float>(360.0 * unit(random)); break;  // angles
      case 1:                                                          // seven-digit constants like 23.43929f
        v[i] = static_cast<float>(std::nearbyint(1e7 * unit(random)) / 1e5);
        break;
      case 2: v[i] = static_cast<float>(std::pow(10.0, -5.0 + 2.0 * unit(random))); break;
      default: v[i] = static_cast<float>((unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, -10.0 + 18.0 * unit(random)));
    }
  }
  return v;
}

template <typename T>
std::vector<T> Values(int kind) {
  if constexpr (sizeof(T) == sizeof(double)) return Doubles(kind);
  else return Floats(kind);
}

template <typename T>
void BM_WriteShortest(benchmark::State& st) {
  const std::vector<T> values = Values<T>(static_cast<int>(st.range(0)));
  char buffer[kShortestMax];
  std::size_t i = 0;
  for (auto _ : st) {
    char* end = WriteShortest(buffer, values[i]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = (i + 1) & (kCount - 1);
  }
}

template <typename T>
void BM_ToChars(benchmark::State& st) {
  const std::vector<T> values = Values<T>(static_cast<int>(st.range(0)));
  char buffer[kShortestMax];
  std::size_t i = 0;
  for (auto _ : st) {
    char* end = std::to_chars(buffer, buffer + sizeof buffer, values[i]).ptr;
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = (i + 1) & (kCount - 1);
  }
}

// Argument: 0 angles, 1 Julian days (doubles) or seven-digit singles (floats),
// 2 small values 1e-5..1e-3, 3 log-uniform 1e-10..1e8 of both signs.
BENCHMARK_TEMPLATE(BM_WriteShortest, double)->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_ToChars, double)->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_WriteShortest, float)->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_ToChars, float)->DenseRange(0, 3);

}  // namespace
}  // namespace sky::reports

BENCHMARK_MAIN();
