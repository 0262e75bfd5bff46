// Shortest round-trip digits of a float or double and their plain text.
//
// The digits come from Ulf Adams' Ryu method (2018): the binary value and the two
// midpoints to its neighbours are scaled by a 128-bit power of five so that they become
// integers of about 17 decimal digits (exact enough to decide every digit), then digits
// are removed from the right for as long as the scaled bounds still differ; the last
// removed digit rounds the result. Floats run through the same scaling with their own
// mantissa width and exponent bias; the tables are far more precise than they need.
// The standard library prints with this very method, so the digits, the tie rule and
// the choice between fixed and scientific form below agree with std::to_chars byte for
// byte (the tests compare them).
#include "reports/shortest.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sky::reports {
namespace {

__extension__ typedef unsigned __int128 Uint128;

#include "reports/shortest_tables.inc"

// ceil(log2(5^e)) for 0 < e <= 3528, and 1 for e == 0.
constexpr int Pow5Bits(int e) {
  return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359u) >> 19) + 1;
}
// floor(log10(2^e)) for 0 <= e <= 1650.
constexpr int Log10Pow2(int e) {
  return static_cast<int>((static_cast<std::uint32_t>(e) * 78913u) >> 18);
}
// floor(log10(5^e)) for 0 <= e <= 2620.
constexpr int Log10Pow5(int e) {
  return static_cast<int>((static_cast<std::uint32_t>(e) * 732923u) >> 20);
}

bool MultipleOfPowerOf5(std::uint64_t value, int p) {
  int count = 0;
  while (value != 0 && value % 5 == 0) {
    value /= 5;
    ++count;
  }
  return count >= p;
}

bool MultipleOfPowerOf2(std::uint64_t value, int p) {
  return (value & ((std::uint64_t{1} << p) - 1)) == 0;
}

// (m * mul) >> j for the 128-bit multiplier {low, high}, j >= 64.
inline std::uint64_t MulShift64(std::uint64_t m, const std::uint64_t* mul, int j) {
  const Uint128 b0 = static_cast<Uint128>(m) * mul[0];
  const Uint128 b2 = static_cast<Uint128>(m) * mul[1];
  return static_cast<std::uint64_t>(((b0 >> 64) + b2) >> (j - 64));
}

struct Decimal {
  std::uint64_t digits;
  int exponent;
};

// Shortest decimal of the positive finite non-zero value whose fields are `mantissa`
// (without the hidden bit) and `biased` (the biased binary exponent).
template <int kMantissaBits, int kBias>
Decimal ToDecimal(std::uint64_t mantissa, std::uint32_t biased) {
  // Whole numbers below 2^kMantissaBits+1: the integer itself, trailing zeros removed.
  if (biased != 0) {
    const int shift = kBias + kMantissaBits - static_cast<int>(biased);
    if (shift >= 0 && shift <= kMantissaBits) {
      const std::uint64_t m = (std::uint64_t{1} << kMantissaBits) | mantissa;
      if ((m & ((std::uint64_t{1} << shift) - 1)) == 0) {
        Decimal d{m >> shift, 0};
        while (d.digits % 10 == 0) {
          d.digits /= 10;
          ++d.exponent;
        }
        return d;
      }
    }
  }

  int e2;
  std::uint64_t m2;
  if (biased == 0) {
    e2 = 1 - kBias - kMantissaBits - 2;
    m2 = mantissa;
  } else {
    e2 = static_cast<int>(biased) - kBias - kMantissaBits - 2;
    m2 = (std::uint64_t{1} << kMantissaBits) | mantissa;
  }
  const bool acceptBounds = (m2 & 1) == 0;

  // The value is mv * 2^e2, its neighbours' midpoints (mv + 2) * 2^e2 and
  // (mv - 1 - mmShift) * 2^e2 (closer below at a power of two).
  const std::uint64_t mv = 4 * m2;
  const std::uint32_t mmShift = (mantissa != 0 || biased <= 1) ? 1 : 0;

  std::uint64_t vr, vp, vm;
  int e10;
  bool vmIsTrailingZeros = false;
  bool vrIsTrailingZeros = false;
  if (e2 >= 0) {
    // One decimal digit more than needed, so that the first removed digit is known.
    const int q = Log10Pow2(e2) - (e2 > 3 ? 1 : 0);
    e10 = q;
    const int k = kPow5InvBitCount + Pow5Bits(q) - 1;
    const int i = -e2 + q + k;
    const std::uint64_t* mul = kPow5InvSplit[q];
    vr = MulShift64(4 * m2, mul, i);
    vp = MulShift64(4 * m2 + 2, mul, i);
    vm = MulShift64(4 * m2 - 1 - mmShift, mul, i);
    if (q <= 21) {
      // At most one of mp, mv and mm is a multiple of 5.
      if (mv % 5 == 0)
        vrIsTrailingZeros = MultipleOfPowerOf5(mv, q);
      else if (acceptBounds)
        vmIsTrailingZeros = MultipleOfPowerOf5(mv - 1 - mmShift, q);
      else
        vp -= MultipleOfPowerOf5(mv + 2, q) ? 1 : 0;
    }
  } else {
    const int q = Log10Pow5(-e2) - (-e2 > 1 ? 1 : 0);
    e10 = q + e2;
    const int i = -e2 - q;
    const int k = Pow5Bits(i) - kPow5BitCount;
    const int j = q - k;
    const std::uint64_t* mul = kPow5Split[i];
    vr = MulShift64(4 * m2, mul, j);
    vp = MulShift64(4 * m2 + 2, mul, j);
    vm = MulShift64(4 * m2 - 1 - mmShift, mul, j);
    if (q <= 1) {
      // mv has at least q trailing zero bits, so vr is exact.
      vrIsTrailingZeros = true;
      if (acceptBounds)
        vmIsTrailingZeros = mmShift == 1;
      else
        --vp;
    } else if (q < 63) {
      vrIsTrailingZeros = MultipleOfPowerOf2(mv, q);
    }
  }

  int removed = 0;
  std::uint64_t output;
  if (vmIsTrailingZeros || vrIsTrailingZeros) {
    // Rare: an exact bound or an exact value, where ties need the removed digits.
    std::uint32_t lastRemovedDigit = 0;
    while (vp / 10 > vm / 10) {
      vmIsTrailingZeros &= vm % 10 == 0;
      vrIsTrailingZeros &= lastRemovedDigit == 0;
      lastRemovedDigit = static_cast<std::uint32_t>(vr % 10);
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    if (vmIsTrailingZeros) {
      while (vm % 10 == 0) {
        vrIsTrailingZeros &= lastRemovedDigit == 0;
        lastRemovedDigit = static_cast<std::uint32_t>(vr % 10);
        vr /= 10;
        vp /= 10;
        vm /= 10;
        ++removed;
      }
    }
    if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0)
      lastRemovedDigit = 4;  // exactly halfway: round to even
    output = vr + (((vr == vm && (!acceptBounds || !vmIsTrailingZeros)) ||
                    lastRemovedDigit >= 5)
                       ? 1
                       : 0);
  } else {
    bool roundUp = false;
    if (vp / 100 > vm / 100) {
      roundUp = vr % 100 >= 50;
      vr /= 100;
      vp /= 100;
      vm /= 100;
      removed += 2;
    }
    while (vp / 10 > vm / 10) {
      roundUp = vr % 10 >= 5;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    output = vr + ((vr == vm || roundUp) ? 1 : 0);
  }
  return Decimal{output, e10 + removed};
}

Decimal DecimalOf(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return ToDecimal<52, 1023>(bits & ((std::uint64_t{1} << 52) - 1),
                             static_cast<std::uint32_t>((bits >> 52) & 0x7ff));
}

Decimal DecimalOf(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  return ToDecimal<23, 127>(bits & ((std::uint32_t{1} << 23) - 1), (bits >> 23) & 0xff);
}

constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DecimalLength(std::uint64_t v) {
  int n = 1;
  while (v >= 10000) {
    v /= 10000;
    n += 4;
  }
  if (v >= 100) return v >= 1000 ? n + 3 : n + 2;
  return v >= 10 ? n + 1 : n;
}

// Writes the decimal digits of v so that they end just before `end`.
inline void WriteDigitsBefore(char* end, std::uint64_t v) {
  while (v >= 100000000) {
    auto chunk = static_cast<std::uint32_t>(v % 100000000);
    v /= 100000000;
    for (int k = 0; k < 4; ++k) {
      end -= 2;
      std::memcpy(end, kDigitPairs + 2 * (chunk % 100), 2);
      chunk /= 100;
    }
  }
  auto rest = static_cast<std::uint32_t>(v);
  while (rest >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * rest, 2);
  } else {
    *--end = static_cast<char>('0' + rest);
  }
}

// Writes the exact whole number x of `length` digits (x < 10^32).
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
template <typename Whole>
char* WriteDecimal(char* p, Decimal d, Whole whole) {
  const int length = DecimalLength(d.digits);
  const int exponent = d.exponent;
  const int sciExponent = exponent + length - 1;
  const int fixedLength =
      exponent >= 0 ? length + exponent : (length + exponent > 0 ? length + 1 : 2 - exponent);
  const int sciLength = length + (length > 1 ? 1 : 0) + 2 +
                        (sciExponent >= 100 || sciExponent <= -100 ? 3 : 2);

  if (fixedLength <= sciLength) {
    if (exponent >= 0) {
      if (exponent > 0) {
        Uint128 exact;
        if (whole(exact)) return WriteWhole(p, exact, fixedLength);
      }
      WriteDigitsBefore(p + length, d.digits);
      std::memset(p + length, '0', static_cast<std::size_t>(exponent));
      return p + fixedLength;
    }
    const int before = length + exponent;
    if (before > 0) {
      // Digits one place to the right, then the whole part back over the gap.
      WriteDigitsBefore(p + 1 + length, d.digits);
      std::memmove(p, p + 1, static_cast<std::size_t>(before));
      p[before] = '.';
      return p + length + 1;
    }
    p[0] = '0';
    p[1] = '.';
    std::memset(p + 2, '0', static_cast<std::size_t>(-before));
    WriteDigitsBefore(p + fixedLength, d.digits);
    return p + fixedLength;
  }

  WriteDigitsBefore(p + 1 + length, d.digits);
  char* q = p + 1 + length;
  p[0] = p[1];
  if (length > 1)
    p[1] = '.';
  else
    q = p + 1;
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
  std::memcpy(q, kDigitPairs + 2 * e, 2);
  return q + 2;
}

char* WriteSpecial(char* first, double v) {
  return std::to_chars(first, first + kShortestMax, v).ptr;
}

}  // namespace

ShortestDecimal ShortestOf(double v) {
  const Decimal d = DecimalOf(v);
  return ShortestDecimal{d.digits, d.exponent, std::signbit(v)};
}

ShortestDecimal ShortestOf(float v) {
  const Decimal d = DecimalOf(v);
  return ShortestDecimal{d.digits, d.exponent, std::signbit(v)};
}

char* WriteShortest(char* first, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<std::uint32_t>((bits >> 52) & 0x7ff);
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return WriteSpecial(first, v);
  char* p = first;
  if (bits >> 63) *p++ = '-';
  if (biased == 0 && mantissa == 0) {
    *p++ = '0';
    return p;
  }
  const Decimal d = ToDecimal<52, 1023>(mantissa, biased);
  return WriteDecimal(p, d, [&](Uint128& exact) {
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
  if (biased == 0xff) return std::to_chars(first, first + kShortestMax, v).ptr;
  char* p = first;
  if (bits >> 31) *p++ = '-';
  if (biased == 0 && mantissa == 0) {
    *p++ = '0';
    return p;
  }
  const Decimal d = ToDecimal<23, 127>(mantissa, biased);
  return WriteDecimal(p, d, [&](Uint128& exact) {
    const int e2 = static_cast<int>(biased) - 150;
    if (e2 <= 0) return false;
    exact = static_cast<Uint128>((std::uint32_t{1} << 23) | mantissa) << e2;
    return true;
  });
}

}  // namespace sky::reports
