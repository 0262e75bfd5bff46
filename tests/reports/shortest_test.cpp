// The shortest round-trip formatter against std::to_chars: the text must be the same,
// byte for byte, for every float and double the printer may meet. Families that stress
// the digit generation (random bit patterns, exact bounds, ties, subnormals) and the
// fixed/scientific choice (whole numbers and fractions around every power of ten and of
// two), plus a sweep of float bit patterns. All 2^32 floats and 2^30 random doubles are
// compared in shortest_exhaustive_test.cpp, in the optimised `exhaustive` preset.
#include "reports/shortest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shortest_comparer.h"

namespace sky::reports {
namespace {

TEST(WriteShortest, KnownTexts) {
  // The forms the printer relies on, as the standard library writes them.
  struct Case {
    double v;
    const char* text;
  };
  const Case doubles[] = {
      {100, "100"},
      {10000, "10000"},   // fixed and scientific equally long: fixed
      {100000, "1e+05"},  // scientific shorter
      {150000, "150000"},
      {123456.7, "123456.7"},
      {0.000123, "0.000123"},  // equally long: fixed
      {0.0001, "1e-04"},
      {1.2e-5, "1.2e-05"},
      {2.5e-7, "2.5e-07"},
      {0.1, "0.1"},
      {-2447892.5, "-2447892.5"},
      {1e23, "1e+23"},
      {1.2345678901234568e21, "1234567890123456774144"},  // fixed form: the exact value
      {1152921504606846976.0, "1152921504606846976"},
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : doubles) {
    char buffer[kShortestMax];
    char* end = WriteShortest(buffer, c.v);
    EXPECT_EQ(std::string(buffer, end), c.text) << c.v;
  }
  struct FloatCase {
    float v;
    const char* text;
  };
  const FloatCase floats[] = {
      {23.43929f, "23.43929"},    {0.3f, "0.3"},     {1e10f, "1e+10"}, {16777216.0f, "16777216"},
      {FLT_MAX, "3.4028235e+38"}, {1e-45f, "1e-45"}, {-0.0f, "-0"},    {1.23e9f, "1.23e+09"},
  };
  for (const FloatCase& c : floats) {
    char buffer[kShortestMax];
    char* end = WriteShortest(buffer, c.v);
    EXPECT_EQ(std::string(buffer, end), c.text) << c.v;
  }
  char buffer[kShortestMax];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(std::string(buffer, WriteShortest(buffer, nan)), "nan");
  EXPECT_EQ(std::string(buffer, WriteShortest(buffer, -nan)), "-nan");
  EXPECT_EQ(std::string(buffer, WriteShortest(buffer, -std::numeric_limits<float>::quiet_NaN())), "-nan");
}

TEST(WriteShortest, RandomDoubleBitPatterns) {
  Comparer c;
  std::mt19937_64 random(20261220);
  for (int k = 0; k < 2'500'000; ++k) c.Check(std::bit_cast<double>(random()));
  EXPECT_ALL_SAME(c);
}

TEST(WriteShortest, DoublesInThePrintedRanges) {
  // Log-uniform magnitudes 1e-10..1e8 of both signs, angles 0..360 and Julian days at
  // full precision, and widened singles.
  Comparer c;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> logMagnitude(-10.0, 8.0);
  std::uniform_real_distribution<double> angle(0.0, 360.0);
  std::uniform_real_distribution<double> julianDay(2415020.5, 2488069.5);
  for (int k = 0; k < 300'000; ++k) {
    const double v = std::pow(10.0, logMagnitude(random));
    c.Check(v);
    c.Check(-v);
    c.Check(angle(random));
    c.Check(julianDay(random));
    c.Check(static_cast<double>(static_cast<float>(v)));
  }
  // Julian days on a grid of minutes, as successive observations step through them.
  for (int k = 0; k < 100'000; ++k) c.Check(2447892.5 + k / 1440.0);
  EXPECT_ALL_SAME(c);
}

TEST(WriteShortest, DoublesAroundPowersOfTenAndTwo) {
  Comparer c;
  // Decimal fractions and whole numbers k * 10^n: the fixed/scientific boundary, exact
  // decimal ties, and whole numbers beyond 2^53 whose fixed form is the exact value.
  for (int n = -30; n <= 30; ++n) {
    for (const double k : {1.0, 2.0, 5.0, 9.0, 12.0, 99.0, 123.0, 999.0, 1234.0, 9999.0, 12345.0, 99999.0, 123456.0,
                           999999.0, 1234567.0, 9999999.0, 12345678901234567.0, 99999999999999999.0}) {
      const double v = n >= 0 ? k * std::pow(10.0, n) : k / std::pow(10.0, -n);
      c.CheckAround(v, 3);
      c.CheckAround(-v, 1);
    }
  }
  for (int n = -325; n <= 308; ++n) c.CheckAround(std::pow(10.0, n), 4);
  for (int n = -1074; n <= 1023; ++n) c.CheckAround(std::ldexp(1.0, n), 2);
  // Whole numbers near 2^53 .. 2^75 and near 10^15 .. 10^23.
  for (int n = 50; n <= 76; ++n) c.CheckAround(std::ldexp(1.0, n) * 1.5, 40);
  for (int n = 15; n <= 23; ++n) c.CheckAround(std::pow(10.0, n), 200);
  // 9.999...e-5 and friends: a digit string that rounds up to the next power of ten.
  for (int n = -8; n <= 8; ++n) c.CheckAround(9.9999999999999999 * std::pow(10.0, n), 30);
  EXPECT_ALL_SAME(c);
}

TEST(WriteShortest, DoubleSubnormalsAndLimits) {
  Comparer c;
  c.CheckAround(DBL_MIN, 1000);
  c.CheckAround(DBL_MAX, 1000);
  c.CheckAround(std::numeric_limits<double>::denorm_min(), 1000);
  std::mt19937_64 random(11);
  for (int k = 0; k < 100'000; ++k) c.Check(std::bit_cast<double>(random() & ((std::uint64_t{1} << 52) - 1)));
  // Few mantissa bits: short digit strings, exact bounds, halfway ties.
  for (std::uint64_t exponent = 0; exponent < 2047; ++exponent)
    for (std::uint64_t top = 0; top < 16; ++top) c.Check(std::bit_cast<double>(exponent << 52 | top << 48));
  EXPECT_ALL_SAME(c);
}

TEST(WriteShortest, FloatFamilies) {
  Comparer c;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> logMagnitude(-10.0, 8.0);
  for (int k = 0; k < 200'000; ++k) {
    const auto v = static_cast<float>(std::pow(10.0, logMagnitude(random)));
    c.Check(v);
    c.Check(-v);
  }
  for (int n = -45; n <= 38; ++n) {
    for (const double k : {1.0, 2.0, 5.0, 9.0, 12.0, 99.0, 123.0, 9999.0, 123456.0, 9999999.0}) {
      const auto v = static_cast<float>(k * std::pow(10.0, n));
      if (v != 0 && std::isfinite(v)) c.CheckAround(v, 5);
    }
  }
  for (int n = -149; n <= 127; ++n) c.CheckAround(std::ldexp(1.0f, n), 3);
  for (int n = 20; n <= 48; ++n) c.CheckAround(std::ldexp(1.5f, n), 50);
  c.CheckAround(FLT_MIN, 500);
  c.CheckAround(FLT_MAX, 500);
  c.CheckAround(std::numeric_limits<float>::denorm_min(), 500);
  EXPECT_ALL_SAME(c);
}

TEST(WriteShortest, FloatBitPatternSweep) {
  // Every 997th of all 2^32 float patterns, both signs, every exponent.
  Comparer c;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 997)
    c.Check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  EXPECT_ALL_SAME(c);
}

template <typename T>
T ReadBack(const ShortestDecimal& d) {
  std::string text = (d.negative ? "-" : "") + std::to_string(d.digits) + "e" + std::to_string(d.exponent);
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_EQ(ec, std::errc{}) << text;
  return v;
}

TEST(ShortestOf, ReadsBackWithoutTrailingZeros) {
  std::mt19937_64 random(5);
  int checked = 0;
  for (int k = 0; k < 20'000; ++k) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v) || v == 0) continue;
    const ShortestDecimal d = ShortestOf(v);
    ASSERT_NE(d.digits % 10, 0u) << v;
    ASSERT_EQ(d.negative, std::signbit(v));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ReadBack<double>(d)), std::bit_cast<std::uint64_t>(v));
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(f) || f == 0) continue;
    const ShortestDecimal g = ShortestOf(f);
    ASSERT_NE(g.digits % 10, 0u) << f;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(ReadBack<float>(g)), std::bit_cast<std::uint32_t>(f));
    ++checked;
  }
  EXPECT_GT(checked, 10'000);
  // Whole numbers take their own short path; powers of ten keep only the digit 1.
  const ShortestDecimal million = ShortestOf(1e6);
  EXPECT_EQ(million.digits, 1u);
  EXPECT_EQ(million.exponent, 6);
  const ShortestDecimal tenth = ShortestOf(-0.1f);
  EXPECT_EQ(tenth.digits, 1u);
  EXPECT_EQ(tenth.exponent, -1);
  EXPECT_TRUE(tenth.negative);
  // Values without digits: no digits, and no endless trimming of zeros.
  for (const double v :
       {0.0, -0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const ShortestDecimal none = ShortestOf(v);
    EXPECT_EQ(none.digits, 0u) << v;
    EXPECT_EQ(none.negative, std::signbit(v)) << v;
    EXPECT_EQ(ShortestOf(static_cast<float>(v)).digits, 0u) << v;
  }
}

}  // namespace
}  // namespace sky::reports
