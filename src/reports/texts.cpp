// Number and picture texts. Both work on the exact decimal expansion of the binary
// value (always finite for a double), so a value is rounded once, at the digit the text
// keeps, and a tie such as 383320.125 at two decimals goes away from zero.
#include "reports/texts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "reports/digit_pairs.h"
#include "reports/shortest.h"

namespace sky::reports {
namespace {

// The digits of |v| (finite) without the point, and how many of them stand before it.
struct Digits {
  std::string digits;
  int intLength = 0;
};

Digits ExactDigits(double v) {
  const double a = std::fabs(v);
  int exponent = 0;
  std::frexp(a, &exponent);
  // a = m * 2^exponent with 53 bits of m: at most 53 - exponent binary places after
  // the point, and as many decimal places give the expansion exactly.
  int places = 53 - exponent;
  if (places < 0) places = 0;
  if (places > 1074) places = 1074;
  // At most 309 digits before the point and 1074 after it.
  std::array<char, 1400> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*f", places, a);
  const std::string text(buffer.data());
  Digits d;
  const std::size_t point = text.find('.');
  if (point == std::string::npos) {
    d.digits = text;
    d.intLength = static_cast<int>(text.size());
  } else {
    d.digits = text.substr(0, point);
    d.digits.append(text, point + 1);
    d.intLength = static_cast<int>(point);
  }
  return d;
}

// Keeps the first `keep` digits (padding with zeros when there are fewer) and rounds by
// the next one, halves away from zero. A carry out of the first digit adds a digit in
// front and one to intLength.
void RoundTo(Digits& d, int keep) {
  if (keep < 0) {
    d.digits.insert(0, static_cast<std::size_t>(-keep), '0');
    d.intLength += -keep;
    keep = 0;
  }
  const auto k = static_cast<std::size_t>(keep);
  if (k >= d.digits.size()) {
    d.digits.append(k - d.digits.size(), '0');
    return;
  }
  const bool up = d.digits[k] >= '5';
  d.digits.resize(k);
  if (!up) return;
  std::size_t i = k;
  while (i > 0) {
    --i;
    if (d.digits[i] == '9') {
      d.digits[i] = '0';
    } else {
      ++d.digits[i];
      return;
    }
  }
  d.digits.insert(0, 1, '1');
  ++d.intLength;
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// The text of the significant digits `mantissa` (no zeros at either end, at most 16)
// whose first digit stands at 10^exponent. A value with more than `maxDigits` digits
// before the point, or more than eight zeros after it, takes the exponent form.
std::string LaidOut(bool negative, std::string_view mantissa, int exponent, int maxDigits) {
  char buffer[64];  // the longest form: a sign, a point, eight zeros and 16 digits
  char* p = buffer;
  const auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  if (negative) *p++ = '-';
  if (exponent >= maxDigits || exponent < -9) {
    *p++ = mantissa[0];
    if (mantissa.size() > 1) {
      *p++ = '.';
      put(mantissa.substr(1));
    }
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
  } else if (exponent >= 0) {
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= intDigits) {
      put(mantissa);
      for (std::size_t k = mantissa.size(); k < intDigits; ++k) *p++ = '0';
    } else {
      put(mantissa.substr(0, intDigits));
      *p++ = '.';
      put(mantissa.substr(intDigits));
    }
  } else {
    *p++ = '.';
    for (int k = 0; k < -exponent - 1; ++k) *p++ = '0';
    put(mantissa);
  }
  return std::string(buffer, p);
}

// The text of |v|'s digits rounded to `significant` significant digits, signed.
std::string RoundedText(bool negative, Digits d, int significant, int maxDigits) {
  const std::size_t first = d.digits.find_first_not_of('0');
  RoundTo(d, static_cast<int>(first) + significant);
  // After a carry the first non-zero digit may have moved one place to the left.
  const std::size_t lead = d.digits.find_first_not_of('0');
  std::string_view mantissa(d.digits);
  mantissa.remove_prefix(lead);
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.remove_suffix(1);
  return LaidOut(negative, mantissa, d.intLength - 1 - static_cast<int>(lead), maxDigits);
}

// The shortest text of at most `maxDigits` significant digits that reads back as the
// same value of type T; when none does, the value rounded to `maxDigits` digits.
template <typename T>
std::string SignificantText(T v, int maxDigits) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  if (v == 0) return "0";
  // Whole numbers (dates, hours, minutes) print their digits.
  if (static_cast<double>(std::fabs(v)) < (maxDigits == 7 ? 1e7 : 1e16) && v == std::floor(v)) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v)).ptr;
    return std::string(buffer, end);
  }
  // The shortest digits that read back as v.
  const ShortestDecimal shortest = ShortestOf(v);
  char digits[24];
  char* const end = digits + sizeof digits;
  char* first = end;
  for (std::uint64_t x = shortest.digits; x != 0; x /= 10) *--first = static_cast<char>('0' + x % 10);
  const auto count = static_cast<int>(end - first);
  if (count <= maxDigits)
    return LaidOut(shortest.negative, std::string_view(first, static_cast<std::size_t>(count)),
                   shortest.exponent + count - 1, maxDigits);
  return RoundedText(v < 0, ExactDigits(v), maxDigits, maxDigits);
}

// Minutes texts of a whole value, without passing through int.
std::string TwoDigitText(double whole) {
  std::string t = NumberText(whole);
  return t.size() == 1 ? "0" + t : t;
}

std::string SignedTwoDigitText(double whole) {
  if (whole <= -1 && whole >= -9) return "-0" + NumberText(-whole);
  return TwoDigitText(whole);
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// |v| rounded to `decimals` places, halves away from zero, as digits with at least one
// digit before the point, from the exact expansion (for values near a half, exact ties
// among them, and values too large for the scaled product).
Digits RoundedDigits(double v, int decimals) {
  Digits d = ExactDigits(v);
  RoundTo(d, d.intLength + decimals);
  return d;
}

// The picture text of |v| * 10^decimals = `scaled` when the double product decides the
// rounding: the product is within a relative 2^-53 of the exact one, so one clear of a
// half by more than that rounds as the exact value does. Built in place, from the right.
// Returns false (and leaves `text` alone) when the exact expansion must decide.
bool PictureFromScaled(bool negative, double scaled, int before, int decimals, std::string& text) {
  if (!(scaled < 0x1p52)) return false;
  // Below 2^52 the truncation is the floor, and the fraction is exact.
  auto units = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(units);
  if (!(std::fabs(fraction - 0.5) > scaled * 0x1p-50 + 0x1p-60)) return false;
  if (fraction > 0.5) ++units;

  char buffer[48];
  char* const end = buffer + sizeof buffer;
  char* p = end;
  const bool zero = units == 0;
  int left = decimals;
  for (; left >= 2; left -= 2) {
    p -= 2;
    WriteDigitPair(p, units % 100);
    units /= 100;
  }
  if (left == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  char* const point = p;
  while (units >= 10) {
    p -= 2;
    WriteDigitPair(p, units % 100);
    units /= 100;
  }
  // What is left is below ten: its digit, unless it would be a 0 in front of others.
  if (units != 0 || p == point) *--p = static_cast<char>('0' + units);
  if (negative && !zero) *--p = '-';
  const auto used = static_cast<int>(point - p);
  if (used > before) {
    *--p = '%';
  } else {
    for (int k = used; k < before; ++k) *--p = ' ';
  }
  text.assign(p, end);
  return true;
}

}  // namespace

std::string NumberText(float v) { return SignificantText(v, 7); }
std::string NumberText(double v) { return SignificantText(v, 16); }

std::string PictureText(double v, int before, int decimals) {
  if (!std::isfinite(v)) return std::string("%").append(NonFiniteText(v));
  // The usual case, a value clear of a half at the kept decimal, needs no digit strings.
  if (decimals >= 0 && decimals <= 15) {
    std::string text;
    if (PictureFromScaled(std::signbit(v), std::fabs(v) * kPowersOfTen[decimals], before, decimals, text)) return text;
  }
  const Digits d = RoundedDigits(v, decimals);
  const bool zero = d.digits.find_first_not_of('0') == std::string::npos;
  std::string intPart = d.digits.substr(0, static_cast<std::size_t>(d.intLength));
  const std::size_t lead = intPart.find_first_not_of('0');
  intPart = lead == std::string::npos ? "0" : intPart.substr(lead);
  if (std::signbit(v) && !zero) intPart.insert(0, 1, '-');
  std::string fraction;
  if (decimals > 0) fraction.append(".").append(d.digits, static_cast<std::size_t>(d.intLength));
  if (static_cast<int>(intPart.size()) > before) return std::string("%").append(intPart).append(fraction);
  return std::string(static_cast<std::size_t>(before) - intPart.size(), ' ').append(intPart).append(fraction);
}

std::string TwoDigitMinutes(int n) { return TwoDigitText(n); }
std::string SignedTwoDigitMinutes(int n) { return SignedTwoDigitText(n); }

TwoPartText HoursForm(double t) {
  const double hours = std::floor(t);
  return {PictureText(hours, 3, 0), TwoDigitText(std::floor((t - hours) * 60))};
}

TwoPartText RightAscensionForm(double alpha, double minutes) {
  return {PictureText(std::floor(alpha), 3, 0), TwoDigitText(std::nearbyint(minutes))};
}

TwoPartText GmtClockForm(double g) {
  const double hours = std::floor(g);
  return {PictureText(hours, 3, 0), TwoDigitText(std::nearbyint((g - hours) * 100))};
}

TwoPartText DeclinationForm(double delta, double minutes) {
  return {PictureText(std::trunc(delta), 3, 0), SignedTwoDigitText(std::nearbyint(minutes))};
}

TwoPartText GeocentricDeclinationForm(double delta, double minutes) {
  return {PictureText(std::trunc(delta), 3, 0), SignedTwoDigitText(std::trunc(minutes))};
}

std::string ClockText(double localTime) {
  const double hours = std::trunc(localTime);
  return NumberText(hours) + ":" + TwoDigitText(std::nearbyint((localTime - hours) * 100));
}

}  // namespace sky::reports
