// The shortest formatter against std::to_chars on every float bit pattern and on 2^30
// random double patterns, spread over every core. Built only in the optimised
// `exhaustive` preset (cmake --workflow --preset exhaustive): unoptimised and under the
// sanitizers they would take hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "shortest_comparer.h"

namespace sky::reports {
namespace {

// Runs check(comparer, thread, threads) on every core and expects `values` values
// compared, none different.
template <typename Check>
void OnEveryCore(std::uint64_t values, Check check) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Comparer> comparers(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back([&, t] { check(comparers[t], t, threads); });
  for (std::thread& w : workers) w.join();
  long checked = 0, failures = 0;
  std::string log;
  for (const Comparer& c : comparers) {
    checked += c.checked();
    failures += c.failures();
    log += c.log();
  }
  EXPECT_EQ(static_cast<std::uint64_t>(checked), values);
  EXPECT_EQ(failures, 0) << "of " << checked << " values:\n" << log;
  std::printf("compared %ld values, %ld different\n", checked, failures);
}

TEST(WriteShortestExhaustive, AllFloats) {
  // All 2^32 patterns, both signs, subnormals, infinities and NaNs included.
  OnEveryCore(std::uint64_t{1} << 32, [](Comparer& c, unsigned t, unsigned threads) {
    for (std::uint64_t bits = t; bits < (std::uint64_t{1} << 32); bits += threads)
      c.Check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  });
}

TEST(WriteShortestExhaustive, BillionRandomDoubles) {
  // 2^30 random double patterns, another seed per thread.
  OnEveryCore(std::uint64_t{1} << 30, [](Comparer& c, unsigned t, unsigned threads) {
    std::mt19937_64 random(1000 + t);
    for (std::uint64_t k = t; k < (std::uint64_t{1} << 30); k += threads) c.Check(std::bit_cast<double>(random()));
  });
}

}  // namespace
}  // namespace sky::reports
