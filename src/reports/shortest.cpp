// Shortest round-trip digits of a float or double and their plain text.
//
// Why this and not std::to_chars, whose texts it writes byte for byte: the batch tool's
// CSV and JSON series write hundreds of these values per observation, and there this is
// 1.1-1.4x faster than std::to_chars (bench/reports for one value, bench/print for the
// series); and the WebAssembly toolchain's C++ library (emscripten 3.1.6, the libc++ of
// LLVM 14) has no floating-point to_chars at all, so the browser edition could not write
// these texts without it. The tests compare every text with std::to_chars: families of
// hard cases in every test run, every float and a billion random doubles in the
// optimised `exhaustive` preset.
//
// The digits come from Raffaello Giulietti's Schubfach method (2020): the value and the
// two midpoints to its neighbours are scaled by a 126-bit power of ten into units of
// 10^k, where k makes the interval of numbers that read back as the value between 1 and
// 10 units wide. Then at most one multiple of ten lies inside (one digit fewer), or else
// the closer of the two integers around the value does (ties: the even one). That is
// the same decimal the standard library's own method picks (the shortest, the closest
// among the shortest, ties to even), and the choice between fixed and scientific form
// below is the library's too. Floats take the same steps in 64-bit arithmetic.
#include "reports/shortest.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "reports/digit_pairs.h"

namespace sky::reports {
namespace {

__extension__ typedef unsigned __int128 Uint128;

#include "reports/shortest_tables.inc"

// floor(log10(2^e)), floor(log10(3/4 * 2^e)) and floor(log2(10^e)), exact for
// |e| <= 1100 (checked against exact rational arithmetic over that range).
constexpr int FloorLog10Pow2(int e) { return static_cast<int>((static_cast<std::int64_t>(e) * 661971961083) >> 41); }
constexpr int FloorLog10ThreeQuartersPow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 661971961083 - 274743187321) >> 41);
}
constexpr int FloorLog2Pow10(int e) { return static_cast<int>((static_cast<std::int64_t>(e) * 913124641741) >> 38); }

struct Decimal {
  std::uint64_t digits;
  int exponent;
};

// floor(g * cp / 2^127) for g = {g1, g0} (63-bit halves), rounded to odd: the lowest bit
// is set when the bits below it (from 2^64 up) are not all zero, which keeps the
// comparisons with the even bounds exact.
inline std::uint64_t RoundToOdd(std::uint64_t g1, std::uint64_t g0, std::uint64_t cp) {
  constexpr std::uint64_t kMask63 = (std::uint64_t{1} << 63) - 1;
  const auto x1 = static_cast<std::uint64_t>((static_cast<Uint128>(g0) * cp) >> 64);
  const Uint128 y = static_cast<Uint128>(g1) * cp;
  const auto y0 = static_cast<std::uint64_t>(y);
  const auto y1 = static_cast<std::uint64_t>(y >> 64);
  const std::uint64_t z = (y0 >> 1) + x1;
  const std::uint64_t vbp = y1 + (z >> 63);
  return vbp | (((z & kMask63) + kMask63) >> 63);
}

// Removes the trailing zeros of a non-zero decimal.
inline Decimal Trimmed(Decimal d) {
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

// The shortest decimal from the value scaled to units of 10^k, vb, and the bounds of
// the numbers that read back as it, vbl and vbr (all three times 4 and rounded to odd;
// `out` is 1 when the bounds themselves do not read back).
template <typename Word>
Decimal Closest(Word vb, Word vbl, Word vbr, Word out, int k) {
  const Word s = vb >> 2;
  // One digit fewer: at most one multiple of ten fits in the interval.
  const Word s10 = s / 10;
  const Word sp10 = 10 * s10;
  const Word tp10 = sp10 + 10;
  const bool upin = vbl + out <= sp10 << 2;
  const bool wpin = (tp10 << 2) + out <= vbr;
  if (upin != wpin) return Trimmed(Decimal{upin ? s10 : s10 + 1, k + 1});

  // Otherwise the closer of s and s + 1 that fits; halfway: the even one.
  const Word t = s + 1;
  const bool uin = vbl + out <= s << 2;
  const bool win = (t << 2) + out <= vbr;
  if (uin != win) return Trimmed(Decimal{uin ? s : t, k});
  const auto cmp = static_cast<std::make_signed_t<Word>>(vb - ((s + t) << 1));
  return Trimmed(Decimal{(cmp < 0 || (cmp == 0 && (s & 1) == 0)) ? s : t, k});
}

// g * cp / 2^95 for a 64-bit g, rounded to odd: the scaling of a float.
inline std::uint32_t RoundToOdd(std::uint64_t g, std::uint64_t cp) {
  constexpr std::uint64_t kMask32 = (std::uint64_t{1} << 32) - 1;
  const auto x1 = static_cast<std::uint64_t>((static_cast<Uint128>(g) * cp) >> 64);
  const std::uint64_t vbp = x1 >> 31;
  return static_cast<std::uint32_t>(vbp | (((x1 & kMask32) + kMask32) >> 32));
}

// Shortest decimal of the positive finite non-zero value whose fields are `fraction`
// (without the hidden bit) and `biased` (the biased binary exponent).
template <int kPrecision, int kMinExponent>
Decimal ToDecimal(std::uint64_t fraction, std::uint32_t biased) {
  constexpr std::uint64_t kHidden = std::uint64_t{1} << (kPrecision - 1);
  std::uint64_t c;
  int q;
  if (biased != 0) {
    c = kHidden | fraction;
    q = kMinExponent - 1 + static_cast<int>(biased);
    // Whole numbers below 2^kPrecision: the integer itself.
    if (q <= 0 && q > -kPrecision) {
      const int shift = -q;
      if ((c & ((std::uint64_t{1} << shift) - 1)) == 0) return Trimmed(Decimal{c >> shift, 0});
    }
  } else {
    c = fraction;
    q = kMinExponent;
  }

  // The value is c * 2^q; the numbers that read back as it lie between the midpoints
  // cbl * 2^(q-2) and cbr * 2^(q-2) (inclusive when c is even). k is chosen so that this
  // interval is between 1 and 10 units of 10^k wide.
  const std::uint64_t out = c & 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl;
  int k;
  if (c != kHidden || q == kMinExponent) {
    cbl = cb - 2;
    k = FloorLog10Pow2(q);
  } else {
    // A power of two: the neighbour below is half as far.
    cbl = cb - 1;
    k = FloorLog10ThreeQuartersPow2(q);
  }
  if constexpr (kPrecision == 53) {
    const int h = q + FloorLog2Pow10(-k) + 2;
    const std::uint64_t* g = kPow10Table[-k - kPow10Min];
    // All three scaled by 4 * 10^-k: vb / 4 is the value in units of 10^k.
    const std::uint64_t vb = RoundToOdd(g[0], g[1], cb << h);
    const std::uint64_t vbl = RoundToOdd(g[0], g[1], cbl << h);
    const std::uint64_t vbr = RoundToOdd(g[0], g[1], cbr << h);
    return Closest(vb, vbl, vbr, out, k);
  } else {
    // A float in 64-bit arithmetic: the top 63 bits of the power of ten (rounded up) are
    // more than precise enough for 24-bit significands, which every float pattern
    // confirms in the tests.
    const int h = q + FloorLog2Pow10(-k) + 33;
    const std::uint64_t g = kPow10Table[-k - kPow10Min][0] + 1;
    const std::uint32_t vb = RoundToOdd(g, cb << h);
    const std::uint32_t vbl = RoundToOdd(g, cbl << h);
    const std::uint32_t vbr = RoundToOdd(g, cbr << h);
    return Closest(vb, vbl, vbr, static_cast<std::uint32_t>(out), k);
  }
}

Decimal DecimalOf(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return ToDecimal<53, -1074>(bits & ((std::uint64_t{1} << 52) - 1), static_cast<std::uint32_t>((bits >> 52) & 0x7ff));
}

Decimal DecimalOf(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  return ToDecimal<24, -149>(bits & ((std::uint32_t{1} << 23) - 1), (bits >> 23) & 0xff);
}

constexpr std::uint64_t kPowersOfTen[20] = {1u,
                                            10u,
                                            100u,
                                            1000u,
                                            10000u,
                                            100000u,
                                            1000000u,
                                            10000000u,
                                            100000000u,
                                            1000000000u,
                                            10000000000u,
                                            100000000000u,
                                            1000000000000u,
                                            10000000000000u,
                                            100000000000000u,
                                            1000000000000000u,
                                            10000000000000000u,
                                            100000000000000000u,
                                            1000000000000000000u,
                                            10000000000000000000u};

// Number of decimal digits of v: log10 from the bit length, corrected by one compare.
inline int DecimalLength(std::uint64_t v) {
  const int bits = 64 - std::countl_zero(v | 1);
  const int t = (bits * 1233) >> 12;
  return t + 1 - (v < kPowersOfTen[t] ? 1 : 0);
}

// The digit words below hold the first character in their lowest byte and are stored
// with memcpy: text order only in a little-endian machine's memory (x86-64, AArch64 as
// built here, WebAssembly).
static_assert(std::endian::native == std::endian::little, "the digit words are laid out for little-endian memory");

// The eight digits of v < 10^8 as ASCII bytes in one word, the first digit in the lowest
// byte: four, then two, then one digit per lane, each lane divided by a multiply and a
// shift, without branches.
inline std::uint64_t EightDigits(std::uint32_t v) {
  const std::uint64_t x = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits + 0x3030303030303030u;
}

// The kDigits (17 or 9) digits of v in [10^(kDigits-1), 10^kDigits): the first as a
// byte, the rest as one or two words.
template <int kDigits>
struct Scaled {
  char first;
  std::uint64_t middle;
  std::uint64_t last;
};
template <int kDigits>
inline Scaled<kDigits> ScaledDigits(std::uint64_t v) {
  static_assert(kDigits == 17 || kDigits == 9);
  if constexpr (kDigits == 17) {
    const auto lead = static_cast<std::uint32_t>(v / 10000000000000000u);
    const std::uint64_t rest = v % 10000000000000000u;
    return Scaled<kDigits>{static_cast<char>('0' + lead), EightDigits(static_cast<std::uint32_t>(rest / 100000000)),
                           EightDigits(static_cast<std::uint32_t>(rest % 100000000))};
  } else {
    const auto lead = static_cast<std::uint32_t>(v / 100000000);
    return Scaled<kDigits>{static_cast<char>('0' + lead), EightDigits(static_cast<std::uint32_t>(v % 100000000)), 0};
  }
}

inline void Store(char* p, std::uint64_t word) { std::memcpy(p, &word, 8); }
// The digits after the first, from p on.
template <int kDigits>
inline void StoreRest(char* p, const Scaled<kDigits>& s) {
  Store(p, s.middle);
  if constexpr (kDigits == 17) Store(p + 8, s.last);
}
template <int kDigits>
inline void Store(char* p, const Scaled<kDigits>& s) {
  p[0] = s.first;
  StoreRest(p + 1, s);
}

// Exactly eight digits of v < 10^8, in two independent halves.
inline void WriteEight(char* p, std::uint32_t v) {
  const std::uint32_t high = v / 10000;
  const std::uint32_t low = v % 10000;
  WriteDigitPair(p, high / 100);
  WriteDigitPair(p + 2, high % 100);
  WriteDigitPair(p + 4, low / 100);
  WriteDigitPair(p + 6, low % 100);
}

// Writes the decimal digits of v so that they end just before `end`.
inline void WriteDigitsBefore(char* end, std::uint64_t v) {
  while (v >= 100000000) {
    end -= 8;
    WriteEight(end, static_cast<std::uint32_t>(v % 100000000));
    v /= 100000000;
  }
  auto rest = static_cast<std::uint32_t>(v);
  if (rest >= 10000) {
    end -= 4;
    const std::uint32_t low = rest % 10000;
    WriteDigitPair(end, low / 100);
    WriteDigitPair(end + 2, low % 100);
    rest /= 10000;
  }
  if (rest >= 100) {
    end -= 2;
    WriteDigitPair(end, rest % 100);
    rest /= 100;
  }
  if (rest >= 10) WriteDigitPair(end - 2, rest);
  else end[-1] = static_cast<char>('0' + rest);
}

// Writes the exact whole number x of `length` digits (x < 10^35).
char* WriteWhole(char* p, Uint128 x, int length) {
  constexpr std::uint64_t kTen16 = 10000000000000000u;
  char* end = p + length;
  if (x >> 64 == 0) {
    WriteDigitsBefore(end, static_cast<std::uint64_t>(x));
    return end;
  }
  const auto low = static_cast<std::uint64_t>(x % kTen16);
  const auto high = static_cast<std::uint64_t>(x / kTen16);
  char* mid = end - 16;
  std::memset(mid, '0', 16);
  if (low != 0) WriteDigitsBefore(end, low);
  WriteDigitsBefore(mid, high);
  return end;
}

// The text of digits * 10^exponent, fixed or scientific, whichever is shorter (fixed
// when both are as long). `whole` gives the exact value when the fixed form is a whole
// number: beyond 2^53 (2^24 for a float) the shortest digits followed by zeros need not
// be the value itself, and the fixed form writes the value.
// The digits are scaled to exactly kDigits (17 for a double, 9 for a float) and stored
// whole, so most forms are written without branching on the number of digits; the stores
// may run past the end of the text but stay within kShortestMax characters of the start
// (a sign and at most 23 more).
template <int kDigits, typename Whole>
char* WriteDecimal(char* p, Decimal d, Whole whole) {
  const int length = DecimalLength(d.digits);
  const int exponent = d.exponent;
  const int sciExponent = exponent + length - 1;
  const int fixedLength = exponent >= 0 ? length + exponent : (length + exponent > 0 ? length + 1 : 2 - exponent);
  const int sciLength = length + (length > 1 ? 1 : 0) + 2 + (sciExponent >= 100 || sciExponent <= -100 ? 3 : 2);
  const Scaled<kDigits> digits = ScaledDigits<kDigits>(d.digits * kPowersOfTen[kDigits - length]);

  if (fixedLength <= sciLength) {
    if (exponent >= 0) {
      if (exponent > 0) {
        Uint128 exact;
        if (whole(exact)) return WriteWhole(p, exact, fixedLength);
      }
      // Below 2^53 (2^24) the fixed form has at most 16 (8) digits: the scaled digits and
      // their own zeros.
      Store(p, digits);
      return p + fixedLength;
    }
    const int before = length + exponent;
    if (before > 0) {
      // All digits one place to the right, then the whole part, the point and the first
      // fraction digits in one word over the first eight places.
      Store(p + 1, digits);
      if (before <= 7) {
        const std::uint64_t head = static_cast<unsigned char>(digits.first) | (digits.middle << 8);
        const std::uint64_t low = (std::uint64_t{1} << (8 * before)) - 1;
        Store(p, (head & low) | (std::uint64_t{'.'} << (8 * before)) | ((head << 8) & ~((low << 8) | 0xFFu)));
      } else {
        for (int k = 0; k < before; ++k) p[k] = p[k + 1];
        p[before] = '.';
      }
      return p + length + 1;
    }
    // "0." and at most three zeros, then the digits.
    Store(p, 0x3030303030302E30u);  // "0.000000"
    Store(p + fixedLength - length, digits);
    return p + fixedLength;
  }

  p[0] = digits.first;
  p[1] = '.';
  StoreRest(p + 2, digits);
  char* q = p + (length > 1 ? length + 1 : 1);
  *q++ = 'e';
  int e = sciExponent;
  if (e < 0) {
    *q++ = '-';
    e = -e;
  } else {
    *q++ = '+';
  }
  if (e >= 100) {
    *q++ = static_cast<char>('0' + e / 100);
    e %= 100;
  }
  WriteDigitPair(q, static_cast<std::uint64_t>(e));
  return q + 2;
}

}  // namespace

ShortestDecimal ShortestOf(double v) {
  if (v == 0 || !std::isfinite(v)) return ShortestDecimal{0, 0, std::signbit(v)};
  const Decimal d = DecimalOf(v);
  return ShortestDecimal{d.digits, d.exponent, std::signbit(v)};
}

ShortestDecimal ShortestOf(float v) {
  if (v == 0 || !std::isfinite(v)) return ShortestDecimal{0, 0, std::signbit(v)};
  const Decimal d = DecimalOf(v);
  return ShortestDecimal{d.digits, d.exponent, std::signbit(v)};
}

namespace {

// Infinity and NaN as std::to_chars writes them (not every C++ library we build with has
// the floating-point to_chars).
char* WriteNonFinite(char* first, bool negative, bool nan) {
  const std::string_view text = nan ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

}  // namespace

char* WriteShortest(char* first, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<std::uint32_t>((bits >> 52) & 0x7ff);
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return WriteNonFinite(first, bits >> 63, mantissa != 0);
  char* p = first;
  if (bits >> 63) *p++ = '-';
  if (biased == 0 && mantissa == 0) {
    *p++ = '0';
    return p;
  }
  const Decimal d = ToDecimal<53, -1074>(mantissa, biased);
  return WriteDecimal<17>(p, d, [&](Uint128& exact) {
    const int e2 = static_cast<int>(biased) - 1075;
    if (e2 <= 0) return false;
    exact = static_cast<Uint128>((std::uint64_t{1} << 52) | mantissa) << e2;
    return true;
  });
}

char* WriteShortest(char* first, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t biased = (bits >> 23) & 0xff;
  const std::uint32_t mantissa = bits & ((std::uint32_t{1} << 23) - 1);
  if (biased == 0xff) return WriteNonFinite(first, bits >> 31, mantissa != 0);
  char* p = first;
  if (bits >> 31) *p++ = '-';
  if (biased == 0 && mantissa == 0) {
    *p++ = '0';
    return p;
  }
  const Decimal d = ToDecimal<24, -149>(mantissa, biased);
  return WriteDecimal<9>(p, d, [&](Uint128& exact) {
    const int e2 = static_cast<int>(biased) - 150;
    if (e2 <= 0) return false;
    exact = static_cast<Uint128>((std::uint32_t{1} << 23) | mantissa) << e2;
    return true;
  });
}

}  // namespace sky::reports
