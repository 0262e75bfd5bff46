// The numeric conversion of field texts, the range checks in field order, the zone the
// zone field selects, and the pass a parsed observation prepares: the precision each
// value is stored in and the pass's zone.
#include "mainflow/observation.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "mainflow/civil_clock.h"

namespace sky::mainflow {
namespace {

TEST(ConvertNumber, TakesTheNumberATextBeginsWith) {
  struct Case {
    const char* text;
    double expected;
  };
  // clang-format off
  const Case cases[] = {
      {"40.4N", 40.4},   {"80", 80},         {"  -12.5", -12.5}, {"+3", 3},
      {"9.30 ", 9.3},    {".5", 0.5},        {"5.", 5},          {"-.25", -0.25},
      {"A", 0},          {"", 0},            {"     ", 0},        {".", 0},
      {"-", 0},          {"+.", 0},          {"1 2", 1},         {"1e5", 1},
      {"12-3", 12},      {"1.2.3", 1.2},     {"\t5", 0},         {"--1", 0},
      {"0.000001", 1e-6}, {"1994", 1994},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ConvertNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ConvertNumber, LongDigitStringsRoundOnceOrLeaveTheDoubleRange) {
  // Correctly rounded however many digits; past the double range, infinity, and below
  // it, zero, as the C library reads them.
  EXPECT_EQ(ConvertNumber("0.1000000000000000055511151231257827"), 0.1);
  EXPECT_EQ(ConvertNumber("40.39999999999999857891452847979962825775146484375001"), 40.4);
  EXPECT_EQ(ConvertNumber("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ConvertNumber("-1" + std::string(400, '0') + "x"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ConvertNumber("+0." + std::string(400, '0') + "1"), 0.0);
}

TEST(ConvertNumber, GivesFromCharsDoubleForEveryNumberText) {
  // The conversion's own reading (the C library's) against std::from_chars of this
  // library, bit for bit: ties between two doubles, the last digits of long texts, and
  // texts of every shape a field can hold.
  const auto fromChars = [](const std::string& number) {
    const std::size_t from = !number.empty() && number[0] == '+' ? 1 : 0;
    double v = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(number.data() + from, number.data() + number.size(), v);
    return v;
  };
  std::vector<std::string> texts = {
      "9007199254740993",             // halfway between two doubles: the even one
      "9007199254740993.0000000001",  // just past halfway
      "0.30000000000000004",
      "2.2250738585072011",
      "-.5",
      "+.25",
      "5.",
      "-0",
      "0.000000000000000000001",
      "123456789012345678901234567890",
      "40.4",
      "-151.2",
      "23.59",
      "1999",
      "1.7976931348623157",
  };
  std::mt19937_64 random(20261221);
  const char* const signs[] = {"", "-", "+"};
  for (int n = 0; n < 200000; ++n) {
    std::string text = signs[random() % 3];
    const int whole = static_cast<int>(random() % 22), fraction = static_cast<int>(random() % 26);
    for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
    if (fraction > 0 || whole == 0) {
      text += '.';
      for (int k = 0; k < std::max(fraction, 1); ++k) text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  int differing = 0;
  for (const std::string& text : texts) {
    const double expected = fromChars(text);
    const double got = ConvertNumber(text + " rest");  // what follows the number is not read
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(expected) && ++differing <= 10)
      ADD_FAILURE() << '"' << text << "\" reads as " << got << ", from_chars gives " << expected;
  }
  EXPECT_EQ(differing, 0);
}

TEST(FirstInvalidField, ChecksTheFieldsInOrderAgainstInclusiveRanges) {
  const ObservationTexts good{"2", "9.30", "19", "4", "1990", "40.4", "80"};
  EXPECT_EQ(FirstInvalidField(good), -1);

  struct Case {
    int field;
    const char* text;
    int expected;  // first invalid field, -1 for none
  };
  // clang-format off
  const Case cases[] = {
      {0, "0", 0},     {0, "A", 0},      {0, "9", -1},     {0, "10", 0},    {0, "1", -1},
      {1, "24", -1},   {1, "24.1", 1},   {1, "0", -1},     {1, "-0.1", 1},  {1, "9.75", -1},
      {2, "31", -1},   {2, "32", 2},     {2, "0", 2},      {3, "12", -1},   {3, "13", 3},
      {4, "1900", -1}, {4, "1899", 4},   {4, "1999", -1},  {4, "2000", 4},  {4, "  99", 4},
      {5, "-90", -1},  {5, "90.01", 5},  {5, "40.4N", -1}, {6, "-180", -1}, {6, "180.5", 6},
  };
  // clang-format on
  for (const Case& c : cases) {
    ObservationTexts texts = good;
    texts.field(c.field) = c.text;
    EXPECT_EQ(FirstInvalidField(texts), c.expected)
        << kFields[static_cast<std::size_t>(c.field)].name << " = \"" << c.text << '"';
  }

  // With two bad fields the earlier one is reported.
  ObservationTexts two = good;
  two.monthText = "13";
  two.timeText = "25";
  EXPECT_EQ(FirstInvalidField(two), 1);
}

TEST(ParseObservation, StoresEachValueInItsOwnPrecision) {
  const ObservationTexts texts{"2", "9.30", "19.7", "4", "1990", "40.4N", "-80.1"};
  ephemeris::State s;
  ParseObservation(texts, ZoneOfField(texts.zoneText), s);
  const ephemeris::Observation& o = s.observation;
  EXPECT_EQ(o.zoneNumber, 2.0f);
  EXPECT_EQ(o.localTime, 9.3);  // double
  EXPECT_EQ(o.day, 19.7);       // double
  EXPECT_EQ(o.month, 4.0f);
  EXPECT_EQ(o.year, 1990.0f);
  EXPECT_EQ(o.latitude, 40.4f);  // single: 40.4 rounded to float
  EXPECT_NE(static_cast<double>(o.latitude), 40.4);
  EXPECT_EQ(o.longitude, -80.1f);
}

// A numbered zone's pass is its table entry bit for bit, at any instant; a zone given by
// name or offset has no zone number, and its values are those of its reading.
TEST(ParseObservation, SetsThePassZoneFromTheZoneAtTheInstant) {
  for (int z = civil::kFirstZone; z <= civil::kLastZone; ++z) {
    ObservationTexts texts{std::to_string(z), "9.30", "19", "4", "1990", "40.4", "80"};
    const ephemeris::PassZone table = mainflow::NumberedPassZone(static_cast<float>(z));
    for (const std::int64_t instant : {std::int64_t{0}, std::int64_t{4'000'000'000}}) {
      ephemeris::State s;
      ParseObservation(texts, civil::Zone::Numbered(z), instant, s);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(s.zone.hoursToGmt), std::bit_cast<std::uint32_t>(table.hoursToGmt)) << z;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(s.zone.meridian), std::bit_cast<std::uint32_t>(table.meridian)) << z;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(s.zone.daylightHour), std::bit_cast<std::uint32_t>(table.daylightHour))
          << z;
      EXPECT_EQ(s.zone.abbreviation, table.abbreviation);
      EXPECT_EQ(s.observation.zoneNumber, static_cast<float>(z));
    }
  }

  // Kathmandu, 5:45 ahead: the meridian of its standard time is 86.25 degrees east.
  ephemeris::State s;
  ParseObservation({"+5.45", "12.00", "15", "1", "2026", "27.7", "-85.3"}, civil::Zone::FixedOffset("+5.45"), s);
  EXPECT_EQ(s.observation.zoneNumber, 0.0f);
  EXPECT_EQ(s.zone.hoursToGmt, -5.75f);
  EXPECT_EQ(s.zone.meridian, -86.25f);
  EXPECT_EQ(s.zone.daylightHour, 0.0f);
  EXPECT_EQ(s.zone.abbreviation, "+0545");
}

TEST(ParseObservation, ReadsANamedZoneAtTheTextsOwnInstant) {
  const civil::Zone berlin = civil::Zone::Named("Europe/Berlin");
  ephemeris::State s;
  ParseObservation({"Europe/Berlin", "12.00", "15", "7", "2026", "52.5", "-13.4"}, berlin, s);
  EXPECT_EQ(s.zone.abbreviation, "CEST");
  EXPECT_EQ(s.zone.hoursToGmt, -2.0f);
  EXPECT_EQ(s.zone.daylightHour, 1.0f);
  EXPECT_EQ(s.zone.meridian, -15.0f);
  ParseObservation({"Europe/Berlin", "12.00", "15", "1", "2026", "52.5", "-13.4"}, berlin, s);
  EXPECT_EQ(s.zone.abbreviation, "CET");
  EXPECT_EQ(s.zone.hoursToGmt, -1.0f);
  // A fractional day has no instant to read the zone at; a skipped time none either.
  EXPECT_THROW(ParseObservation({"Europe/Berlin", "12.00", "15.5", "1", "2026", "52.5", "-13.4"}, berlin, s),
               civil::ZoneError);
  EXPECT_THROW(ParseObservation({"Europe/Berlin", "2.30", "29", "3", "2026", "52.5", "-13.4"}, berlin, s),
               civil::ZoneError);
}

TEST(ZoneOfField, NumbersEverywhereNamesAndOffsetsOnlyWhereTheTableTakesThem) {
  struct Case {
    const char* text;
    int defaultNumber;  // 0: no zone in the default table
    civil::Zone::Kind extendedKind;
    bool extendedValid;
  };
  using Kind = civil::Zone::Kind;
  // clang-format off
  const Case cases[] = {
      {"1", 1, Kind::kNumbered, true},         {"9", 9, Kind::kNumbered, true},
      {"2.4", 2, Kind::kNumbered, true},       {"0", 0, Kind::kNumbered, false},
      {"", 0, Kind::kNumbered, false},         {"Europe/Berlin", 0, Kind::kNamed, true},
      // The default table reads only the number a text begins with (its one column never
      // holds a sign and digits).
      {"+5.45", 5, Kind::kFixedOffset, true},  {"-3.30", 0, Kind::kFixedOffset, true},
      {"+15", 0, Kind::kFixedOffset, false},   {"Europe/Atlantis", 0, Kind::kNamed, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.defaultNumber != 0) {
      const civil::Zone z = ZoneOfField(c.text);
      EXPECT_EQ(z.kind(), Kind::kNumbered);
      EXPECT_EQ(z.number(), c.defaultNumber);
    } else {
      EXPECT_THROW(ZoneOfField(c.text), civil::ZoneError);
    }
    if (c.extendedValid) {
      EXPECT_EQ(ZoneOfField(c.text, kExtendedFields).kind(), c.extendedKind);
    } else {
      EXPECT_THROW(ZoneOfField(c.text, kExtendedFields), civil::ZoneError);
    }
    ObservationTexts texts{c.text, "9.30", "19", "4", "1990", "40.4", "80"};
    EXPECT_EQ(FirstInvalidField(texts), c.defaultNumber != 0 ? -1 : 0);
    EXPECT_EQ(FirstInvalidField(texts, kExtendedFields), c.extendedValid ? -1 : 0);
  }
}

// The extended table reads place and time as people write them; the default table reads
// only the number a text begins with, exactly as the form always has.
TEST(FieldValue, PlaceAndTimeAsPeopleWriteThemOnlyInTheExtendedTable) {
  struct Case {
    int field;
    const char* text;
    double standard;
    double extended;
  };
  // clang-format off
  const Case cases[] = {
      {kLatitudeField, "33.9S", 33.9, -33.9},    {kLatitudeField, "33.9N", 33.9, 33.9},
      {kLatitudeField, "40.4n", 40.4, 40.4},     {kLatitudeField, "-34.93", -34.93, -34.93},
      {kLongitudeField, "13.4E", 13.4, -13.4},   {kLongitudeField, "13.4W", 13.4, 13.4},
      {kLongitudeField, "151.21e", 151.21, -151.21}, {kLongitudeField, "80", 80, 80},
      {kTimeField, "8:30", 8, 8.3},              {kTimeField, "23:05", 23, 23.05},
      {kTimeField, "9.30", 9.3, 9.3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ObservationTexts texts{"1", "12", "1", "1", "2000", "0", "0"};
    texts.field(c.field) = c.text;
    EXPECT_EQ(FieldValue(texts, c.field), c.standard);
    EXPECT_EQ(FieldValue(texts, c.field, kExtendedFields), c.extended);
    ephemeris::State s;
    ParseObservation(texts, civil::Zone::Numbered(1), 0, s, kExtendedFields);
    const double parsed = c.field == kTimeField       ? s.observation.localTime
                          : c.field == kLatitudeField ? s.observation.latitude
                                                      : s.observation.longitude;
    EXPECT_EQ(parsed, c.field == kTimeField ? c.extended : static_cast<float>(c.extended));
  }
}

// The classic form reads only the number a text begins with: a text the extended
// reading takes for another value is refused there, and one it reads alike is not.
TEST(FieldValue, TheClassicFormRefusesWhatItWouldReadAsAnotherValue) {
  struct Case {
    int field;
    const char* text;
    bool refused;
  };
  const Case cases[] = {
      {kLongitudeField, "13.4E", true}, {kLongitudeField, "13.4e", true}, {kLongitudeField, "13.4W", false},
      {kLatitudeField, "33.9S", true},  {kLatitudeField, "40.4N", false}, {kLatitudeField, "-33.9", false},
      {kTimeField, "8:30", true},       {kTimeField, "0:00", false},      {kTimeField, "8.30", false},
  };
  for (const Case& c : cases) {
    ObservationTexts texts{"1", "12", "1", "1", "1990", "0", "0"};
    texts.field(c.field) = c.text;
    EXPECT_EQ(FirstInvalidField(texts), c.refused ? c.field : -1) << c.text;
    EXPECT_EQ(FirstInvalidField(texts, kExtendedFields), -1) << c.text;
  }
}

// The extended form reads a text as people write it, so what is left over after the
// number is refused there instead of dropped: "x" would be computed at 0, "52x" at 52.
// The classic form keeps its reading of the leading number.
TEST(FieldValue, TheExtendedFormRefusesATextThatIsNotWhollyANumber) {
  struct Case {
    int field;
    const char* text;
    bool extendedAccepts;
    int classic;  // FirstInvalidField with kFields
  };
  const Case cases[] = {
      {kLongitudeField, "x", false, -1},       {kLongitudeField, "52x", false, -1},
      {kLongitudeField, "5e1", false, -1},     {kLongitudeField, "52,5", false, -1},
      {kLongitudeField, "", false, -1},        {kLatitudeField, "13.4NN", false, -1},
      {kYearField, "1990a", false, -1},        {kYearField, "1990.", true, -1},
      {kLongitudeField, " -13.4 ", true, -1},  {kLongitudeField, "13.4e", true, kLongitudeField},
      {kLatitudeField, ".5", true, -1},        {kTimeField, "8:30", true, kTimeField},
      {kTimeField, "8:3o", false, kTimeField}, {kTimeField, "20", true, -1},
  };
  for (const Case& c : cases) {
    ObservationTexts texts{"1", "12", "1", "1", "1990", "0", "0"};
    texts.field(c.field) = c.text;
    EXPECT_EQ(ReadsWhole(c.text, c.field, kExtendedFields), c.extendedAccepts) << c.text;
    EXPECT_EQ(FirstInvalidField(texts, kExtendedFields), c.extendedAccepts ? -1 : c.field) << c.text;
    EXPECT_EQ(FirstInvalidField(texts), c.classic) << c.text;
  }
}

TEST(FieldValue, MinutesOf60OrMoreAreRefusedOnlyInTheExtendedTable) {
  for (const char* time : {"8.75", "8:60", "0.60", "23.99"}) {
    const ObservationTexts texts{"1", time, "1", "1", "1990", "0", "0"};
    EXPECT_FALSE(MinutesBelow60(texts, kExtendedFields)) << time;
    EXPECT_EQ(FirstInvalidField(texts, kExtendedFields), kTimeField) << time;
    // 9.75 is 10:15 on the classic form; "8:60" it would read as 8.00, so it refuses it.
    EXPECT_EQ(FirstInvalidField(texts), std::string_view(time).find(':') == std::string_view::npos ? -1 : kTimeField)
        << time;
  }
  for (const char* time : {"8.59", "8:59", "0", "24", "12.5"}) {
    const ObservationTexts texts{"1", time, "1", "1", "1990", "0", "0"};
    EXPECT_TRUE(MinutesBelow60(texts, kExtendedFields)) << time;
    EXPECT_EQ(FirstInvalidField(texts, kExtendedFields), -1) << time;
  }
}

}  // namespace
}  // namespace sky::mainflow
