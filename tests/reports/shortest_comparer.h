// The comparison of the shortest formatter's texts with std::to_chars, shared by the
// formatter's tests and its exhaustive comparisons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "reports/shortest.h"

namespace sky::reports {

// Compares WriteShortest with std::to_chars for each value; keeps the first few
// differences as text for the failure message.
class Comparer {
 public:
  template <typename T>
  void Check(T v) {
    ++checked_;
    char expected[64];
    const auto [expectedEnd, ec] = std::to_chars(expected, expected + sizeof expected, v);
    ASSERT_EQ(ec, std::errc{});
    char actual[kShortestMax + 8];
    std::memset(actual, '#', sizeof actual);
    char* end = WriteShortest(actual, v);
    const std::string_view want(expected, static_cast<std::size_t>(expectedEnd - expected));
    const auto length = end - actual;
    bool same =
        length >= 0 && length <= kShortestMax && std::string_view(actual, static_cast<std::size_t>(length)) == want;
    // Scratch stores may run past the returned end, never past kShortestMax.
    if (same) same = std::all_of(actual + kShortestMax, actual + sizeof actual, [](char c) { return c == '#'; });
    if (!same) {
      ++failures_;
      if (failures_ <= 10) {
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a", static_cast<double>(v));
        log_ += std::string(hex) + ": expected \"" + std::string(want) + "\", got \"" +
                std::string(actual,
                            static_cast<std::size_t>(std::clamp<long>(static_cast<long>(length), 0, kShortestMax))) +
                "\"\n";
      }
    }
  }

  // v and its `count` neighbours on each side.
  template <typename T>
  void CheckAround(T v, int count) {
    Check(v);
    T up = v, down = v;
    for (int k = 0; k < count; ++k) {
      up = std::nextafter(up, std::numeric_limits<T>::infinity());
      down = std::nextafter(down, -std::numeric_limits<T>::infinity());
      Check(up);
      Check(down);
    }
  }

  long checked() const { return checked_; }
  long failures() const { return failures_; }
  const std::string& log() const { return log_; }

 private:
  long checked_ = 0;
  long failures_ = 0;
  std::string log_;
};

#define EXPECT_ALL_SAME(comparer)                                                                             \
  do {                                                                                                        \
    EXPECT_EQ((comparer).failures(), 0) << "of " << (comparer).checked() << " values:\n" << (comparer).log(); \
    EXPECT_GT((comparer).checked(), 0);                                                                       \
  } while (false)

}  // namespace sky::reports
