// The shortest text that reads back as the same float or double, written byte for byte
// as std::to_chars(first, last, v) writes it (the overload without format or precision):
// faster where the printer writes hundreds of such values per observation, and there
// where the C++ library has no floating-point to_chars (the WebAssembly build). Why it
// is kept is told in shortest.cpp.
#pragma once

#include <cstdint>

namespace sky::reports {

// v = (negative ? -1 : 1) * digits * 10^exponent, where digits has no trailing zeros and
// is the shortest decimal that reads back as v; among the shortest, the closest to v
// (remaining ties: the even digit). Zero, infinity and NaN give digits 0, exponent 0.
struct ShortestDecimal {
  std::uint64_t digits;
  int exponent;
  bool negative;
};
ShortestDecimal ShortestOf(double v);
ShortestDecimal ShortestOf(float v);

// The space WriteShortest needs at `first`: it may use all of it as scratch, beyond the end
// of the text it returns.
inline constexpr int kShortestMax = 32;

// Writes what std::to_chars(first, first + kShortestMax, v) writes: the shorter of the
// fixed and the scientific form of the shortest decimal (fixed when not longer; the
// scientific exponent has at least two digits, "1e+05", "2.5e-07"; a whole number in
// fixed form is written with its exact digits), and "0", "-0", "inf", "nan" and their
// negatives. Returns the end of the text.
char* WriteShortest(char* first, double v);
char* WriteShortest(char* first, float v);

}  // namespace sky::reports
