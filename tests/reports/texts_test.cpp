// The number, picture, minutes and two-part texts of the report pages.
#include "reports/texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace sky::reports {

void PrintTo(const TwoPartText& t, std::ostream* os) { *os << "{\"" << t.first << "\", \"" << t.minutes << "\"}"; }

namespace {

struct PictureCase {
  double value;
  int before;
  int decimals;
  const char* text;
};

TEST(PictureText, RoundsTheExactValueAndPlacesTheSignInsideThePicture) {
  const std::vector<PictureCase> cases = {
      {23.452294, 3, 5, " 23.45229"},
      {-5.25, 3, 5, " -5.25000"},
      {0.5, 3, 5, "  0.50000"},
      {359.999999, 3, 5, "360.00000"},
      {359.999996, 3, 5, "360.00000"},
      {-17.1, 3, 5, "-17.10000"},
      {-1934.142, 3, 5, "%-1934.14200"},
      {99.999996, 3, 5, "100.00000"},
      {-99.999996, 3, 5, "%-100.00000"},  // the carry makes it too wide
      {7, 3, 0, "  7"},
      {-23, 3, 0, "-23"},
      {-0.0, 3, 0, "  0"},  // FIX of a declination between -1 and 0
      {-1934, 3, 0, "%-1934"},
      {-2.5, 3, 0, " -3"},
      {0.49999999999999994, 3, 0, "  0"},  // just below a half: adding .5 would carry
      {-0.000001, 3, 5, "  0.00000"},      // rounds to zero: no sign
      {-0.000005000000000000001, 3, 5, " -0.00001"},
      {-90, 4, 5, " -90.00000"},
      {-180, 4, 5, "-180.00000"},
      {383320.125f, 6, 2, "383320.13"},  // ties go away from zero, unlike printf
      {383320.625f, 6, 2, "383320.63"},
      {383320.75f, 6, 2, "383320.75"},
      {-1.125, 6, 2, "    -1.13"},
      {1234567.891, 6, 2, "%1234567.89"},
      {2448001.1041672975, 7, 5, "2448001.10417"},
      {12345678.5, 7, 5, "%12345678.50000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureText(c.value, c.before, c.decimals), c.text)
        << c.value << " under " << c.before << "." << c.decimals;
  }
  EXPECT_EQ(Picture3_5(1.0), "  1.00000");
  EXPECT_EQ(Picture6_2(1.0), "     1.00");
  EXPECT_EQ(Picture7_5(1.0), "      1.00000");
}

TEST(PictureText, NonFiniteValuesTakeTheWideForm) {
  EXPECT_EQ(Picture3_5(std::numeric_limits<double>::quiet_NaN()), "%NaN");
  EXPECT_EQ(Picture3_5(-std::numeric_limits<double>::infinity()), "%-Inf");
}

// Away from an exact tie, the exact value rounds the same either way, and printf rounds
// it correctly; so printf is the oracle for every value that is not a binary fraction of
// exactly decimals + 1 places. Values just either side of a half stress the shortcut.
TEST(PictureText, AgreesWithCorrectRoundingAwayFromTies) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> magnitude(-4, 7);
  int nearHalf = 0;
  for (int i = 0; i < 200000; ++i) {
    const int decimals = (i % 3 == 0) ? 0 : (i % 3 == 1) ? 2 : 5;
    double v = mantissa(random) * std::pow(10.0, magnitude(random));
    if (i % 2 == 0) {  // a few ulps from a half at the last kept decimal
      const double scale = std::pow(10.0, decimals);
      v = (std::floor(v * scale) + 0.5) / scale;
      for (int step = i % 7 - 3; step != 0; step += step < 0 ? 1 : -1) v = std::nextafter(v, step < 0 ? 0.0 : 1e300);
      ++nearHalf;
    }
    if (i % 5 == 0) v = -v;
    const double a = std::fabs(v);
    const bool tie = std::ldexp(a, decimals + 1) == std::floor(std::ldexp(a, decimals + 1)) &&
                     std::ldexp(a, decimals) != std::floor(std::ldexp(a, decimals));
    if (tie) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
    std::string want = expected;
    if (want[0] == '-' && want.find_first_not_of("-0.") == std::string::npos) want.erase(0, 1);
    std::string got = PictureText(v, 12, decimals);
    got.erase(0, got.find_first_not_of(' '));
    ASSERT_EQ(got, want) << "value " << std::hexfloat << v << " decimals " << decimals;
  }
  EXPECT_EQ(nearHalf, 100000);
}

TEST(NumberText, ShortestTextWithoutLeadingZeroOrBlank) {
  EXPECT_EQ(NumberText(0.5f), ".5");
  EXPECT_EQ(NumberText(-0.25f), "-.25");
  EXPECT_EQ(NumberText(1990.0f), "1990");
  EXPECT_EQ(NumberText(0.0f), "0");
  EXPECT_EQ(NumberText(-0.0f), "0");
  EXPECT_EQ(NumberText(40.4f), "40.4");  // 40.40000152... as a single
  EXPECT_EQ(NumberText(-80.5f), "-80.5");
  EXPECT_EQ(NumberText(-33.87f), "-33.87");
  EXPECT_EQ(NumberText(9.29f), "9.29");
  EXPECT_EQ(NumberText(2.9999999f), "3");  // 2.99999988: the carry reaches the front
  EXPECT_EQ(NumberText(1.0f / 3), ".3333333");
  EXPECT_EQ(NumberText(0.0001f), ".0001");
  EXPECT_EQ(NumberText(1234567.0f), "1234567");
  EXPECT_EQ(NumberText(12345678.0f), "1.234568E+07");
  EXPECT_EQ(NumberText(1e10f), "1E+10");
  EXPECT_EQ(NumberText(-1.5e-12f), "-1.5E-12");
  // A double keeps 16 digits.
  EXPECT_EQ(NumberText(9.29), "9.29");     // 9.28999999999999914...: the shortest text wins
  EXPECT_EQ(NumberText(0.1 + 0.2), ".3");  // needs 17 digits to read back: rounded to 16
  EXPECT_EQ(NumberText(1.0 / 3), ".3333333333333333");
  EXPECT_EQ(NumberText(9999999.5), "9999999.5");
  EXPECT_EQ(NumberText(static_cast<double>(40.4f)), "40.40000152587891");
  EXPECT_EQ(NumberText(14.0), "14");
  EXPECT_EQ(NumberText(-2.5e-100), "-2.5E-100");  // three exponent digits
  EXPECT_EQ(NumberText(1e300), "1E+300");
}

TEST(MinutesText, TwoDigitsAndTheSignedForm) {
  EXPECT_EQ(TwoDigitMinutes(5), "05");
  EXPECT_EQ(TwoDigitMinutes(0), "00");
  EXPECT_EQ(TwoDigitMinutes(37), "37");
  EXPECT_EQ(TwoDigitMinutes(60), "60");
  EXPECT_EQ(SignedTwoDigitMinutes(7), "07");
  EXPECT_EQ(SignedTwoDigitMinutes(0), "00");
  EXPECT_EQ(SignedTwoDigitMinutes(-1), "-01");
  EXPECT_EQ(SignedTwoDigitMinutes(-9), "-09");
  EXPECT_EQ(SignedTwoDigitMinutes(-10), "-10");
  EXPECT_EQ(SignedTwoDigitMinutes(-59), "-59");
}

TEST(TwoPartForms, WhichTruncateAndWhichRound) {
  // Rising, setting and sidereal times truncate the minutes.
  EXPECT_EQ(HoursForm(6 + 59.9 / 60), (TwoPartText{"  6", "59"}));
  EXPECT_EQ(HoursForm(25.06f), (TwoPartText{" 25", "03"}));
  EXPECT_EQ(HoursForm(0.0), (TwoPartText{"  0", "00"}));
  // Right ascension minutes round halves to even and can read 60.
  EXPECT_EQ(RightAscensionForm(5.995f, 59.7f), (TwoPartText{"  5", "60"}));
  EXPECT_EQ(RightAscensionForm(5.99f, 59.5f), (TwoPartText{"  5", "60"}));
  EXPECT_EQ(RightAscensionForm(5.98f, 58.5f), (TwoPartText{"  5", "58"}));
  EXPECT_EQ(RightAscensionForm(1.814f, 48.86f), (TwoPartText{"  1", "49"}));
  // GMT clock: the two decimals of hh.mm, rounded; never wrapped at 24.
  EXPECT_EQ(GmtClockForm(9.29f), (TwoPartText{"  9", "29"}));
  EXPECT_EQ(GmtClockForm(28.5f), (TwoPartText{" 28", "50"}));
  EXPECT_EQ(GmtClockForm(14.3f), (TwoPartText{" 14", "30"}));
  // Sun and Moon declinations round the minutes, the planets' truncate.
  EXPECT_EQ(DeclinationForm(-0.1f, -6.0f), (TwoPartText{"  0", "-06"}));
  EXPECT_EQ(DeclinationForm(-0.4f, -24.0f), (TwoPartText{"  0", "-24"}));
  EXPECT_EQ(DeclinationForm(-5.25f, -15.0f), (TwoPartText{" -5", "-15"}));
  EXPECT_EQ(DeclinationForm(-12.1f, -6.0f), (TwoPartText{"-12", "-06"}));
  EXPECT_EQ(DeclinationForm(-5.13f, -7.8f), (TwoPartText{" -5", "-08"}));
  EXPECT_EQ(DeclinationForm(11.2157f, 12.94f), (TwoPartText{" 11", "13"}));
  EXPECT_EQ(DeclinationForm(-0.005f, -0.3f), (TwoPartText{"  0", "00"}));
  EXPECT_EQ(GeocentricDeclinationForm(-5.13f, -7.8f), (TwoPartText{" -5", "-07"}));
  EXPECT_EQ(GeocentricDeclinationForm(-0.5f, -30.0f), (TwoPartText{"  0", "-30"}));
  EXPECT_EQ(GeocentricDeclinationForm(19.7f, 42.007f), (TwoPartText{" 19", "42"}));
}

TEST(ClockText, HoursAndTheTwoEnteredDecimals) {
  EXPECT_EQ(ClockText(9.29), "9:29");
  EXPECT_EQ(ClockText(9.05), "9:05");
  EXPECT_EQ(ClockText(0.0), "0:00");
  EXPECT_EQ(ClockText(14.30), "14:30");
  EXPECT_EQ(ClockText(23.59), "23:59");
}

}  // namespace
}  // namespace sky::reports
