// The text forms every report page uses for its numbers: the plain number text, the
// fixed-width pictures ("###", "###.#####", ...), the two-digit minutes texts, the
// two-part hours/degrees forms and the clock text of the page header. Pure functions,
// value in, text out.
#pragma once

#include <string>

namespace sky::reports {

// Number text: the shortest text of at most 7 significant digits (a single) or 16 (a
// double) that reads back as the same value, else the value rounded to 7 (16) digits
// with halves away from zero; no trailing zeros, no point when nothing follows it, no
// zero before the point and no leading blank: «1990», «.5», «-.25», «40.4». Magnitudes that would need more
// than the available digits before the point, or more than eight zeros after it, are
// written as mantissa and exponent: «1.5E+10», «-2.5E-12».
std::string NumberText(float v);
std::string NumberText(double v);

// Picture text of v with `before` digit positions before the point and `decimals`
// decimals ("###" is (3, 0), "###.#####" is (3, 5), "######.##" is (6, 2)). The exact
// binary value is rounded to `decimals` decimals, halves away from zero; the integer
// digits stand right-aligned with blanks in front, a single 0 when there are none, and
// a minus sign just before the first digit. When sign and digits need more than
// `before` positions the text is "%" followed by the full number. A value that rounds
// to zero carries no sign; NaN and infinities print as «%NaN», «%Inf», «%-Inf».
// `before` is at least 1 and `decimals` at least 0.
std::string PictureText(double v, int before, int decimals);

// The five pictures of the pages.
inline std::string Picture3(double v) { return PictureText(v, 3, 0); }    // "###"
inline std::string Picture3_5(double v) { return PictureText(v, 3, 5); }  // "###.#####"
inline std::string Picture4_5(double v) { return PictureText(v, 4, 5); }  // "####.#####"
inline std::string Picture6_2(double v) { return PictureText(v, 6, 2); }  // "######.##"
inline std::string Picture7_5(double v) { return PictureText(v, 7, 5); }  // "#######.#####"

// Minutes texts: a "0" in front of a single digit («05», «60»); the signed form writes
// −1..−9 as «-05» and keeps larger texts as they are («-15»).
std::string TwoDigitMinutes(int n);
std::string SignedTwoDigitMinutes(int n);

// The two parts of an hours-and-minutes or degrees-and-minutes value; each page joins
// them with its own texts.
struct TwoPartText {
  std::string first;  // hours or degrees, under "###"
  std::string minutes;
  friend bool operator==(const TwoPartText&, const TwoPartText&) = default;
};

// Decimal hours t (a sidereal, rising or setting time, a duration): INT(t) under "###"
// and the minutes truncated, 0..59.
TwoPartText HoursForm(double t);
// Right ascension α in hours with its minutes value m: INT(α) under "###" and m rounded
// to the nearest whole, halves to even; the minutes can read «60».
TwoPartText RightAscensionForm(double alpha, double minutes);
// GMT clock time g in hh.mm coding: INT(g) under "###" and the two decimals rounded to
// the nearest whole, halves to even.
TwoPartText GmtClockForm(double g);
// Declination δ with its minutes value m (same sign) as the Sun and Moon pages show it:
// FIX(δ) under "###" and m rounded to the nearest whole, halves to even, signed.
TwoPartText DeclinationForm(double delta, double minutes);
// The planets' declination: FIX(δ) under "###" and the minutes truncated, signed.
TwoPartText GeocentricDeclinationForm(double delta, double minutes);

// The header's clock text of a local time in hh.mm coding: «9:05», «14:30», «0:00».
std::string ClockText(double localTime);

}  // namespace sky::reports
