// The extended observation (years 1600 to 2400): its checks, its year columns on the
// form, and the default table beside it, which must not move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainflow/observation.h"
#include "mainflow/observation_input.h"
#include "support.h"

namespace sky::mainflow {
namespace {

namespace keys = console::keys;

TEST(ExtendedFields, YearsFrom1600To2400AndTheRestAsBefore) {
  struct Case {
    const char* year;
    int standard;  // FirstInvalidField with kFields
    int extended;  // with kExtendedFields
  };
  const Case cases[] = {
      {"1599", kYearField, kYearField},
      {"1600", kYearField, -1},
      {"1899", kYearField, -1},
      {"1900", -1, -1},
      {"1999", -1, -1},
      {"2026", kYearField, -1},
      {"2400", kYearField, -1},
      {"2400.5", kYearField, kYearField},
      {"2401", kYearField, kYearField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const ObservationTexts texts{"1", "12.00", "15", "7", c.year, "52.5", "-13.4"};
    EXPECT_EQ(FirstInvalidField(texts), c.standard);
    EXPECT_EQ(FirstInvalidField(texts, kFields), c.standard);
    EXPECT_EQ(FirstInvalidField(texts, kExtendedFields), c.extended);
  }
  // Every other field keeps its range and place; the zone field is wide enough for a
  // zone name, latitude and longitude for two decimals after a sign or before a
  // hemisphere.
  for (int i = 0; i < kFieldCount; ++i) {
    if (i == kYearField) continue;
    const FieldSpec& a = kFields[static_cast<std::size_t>(i)];
    const FieldSpec& b = kExtendedFields[static_cast<std::size_t>(i)];
    EXPECT_EQ(a.low, b.low) << a.name;
    EXPECT_EQ(a.high, b.high) << a.name;
    EXPECT_EQ(a.firstColumn, b.firstColumn) << a.name;
    const int wider = i == kZoneField ? kZoneNameWidth : i == kLatitudeField ? 6 : i == kLongitudeField ? 7 : a.width;
    EXPECT_EQ(b.width, wider) << a.name;
    EXPECT_EQ(b.lastColumn, b.firstColumn + b.width - 1) << a.name;
    EXPECT_TRUE(b.asWritten) << a.name;
    EXPECT_FALSE(a.asWritten) << a.name;
    EXPECT_EQ(b.zoneNames, i == kZoneField) << a.name;
    EXPECT_FALSE(a.zoneNames) << a.name;
  }
  const ObservationTexts badZone{"0", "12.00", "15", "7", "2026", "52.5", "-13.4"};
  EXPECT_EQ(FirstInvalidField(badZone, kExtendedFields), 0);
}

TEST(ExtendedFields, TheCursorReachesAllFourDigitsOfTheYear) {
  struct Case {
    const char* what;
    int column;    // where a key left the cursor in the year row
    int standard;  // after the limits of kFields
    int extended;  // after those of kExtendedFields
  };
  const Case cases[] = {
      {"column 39", 39, 42, 39}, {"column 40", 40, 42, 40}, {"column 41", 41, 41, 41},
      {"column 42", 42, 42, 42}, {"column 43", 43, 42, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState standard{"", 17, c.column};
    ApplyCursorLimits(standard, kFields);
    EXPECT_EQ(standard.cursorColumn, c.standard);
    EditorState plain{"", 17, c.column};
    ApplyCursorLimits(plain);
    EXPECT_EQ(plain.cursorColumn, c.standard);
    EditorState extended{"", 17, c.column};
    ApplyCursorLimits(extended, kExtendedFields);
    EXPECT_EQ(extended.cursorColumn, c.extended);
  }
}

// Typing 2026 over 1994 and calculating: the classic form reaches only the last two
// digits (1996), the extended one all four.
TEST(ExtendedFields, TheFormTakesAYearOfTodayOnlyWhenExtended) {
  const ObservationTexts start{"1", "21.30", "4 ", "7 ", "1994 ", "52.5 ", "-13.4 "};
  const std::string down = keys::Extended(keys::kDown), left = keys::Extended(keys::kLeft);
  const std::string enter(1, keys::kEnter), altC = keys::Extended(keys::kAltC);
  struct Case {
    const FieldTable* fields;
    const char* year;
  };
  for (const Case& c : {Case{&kFields, "1996 "}, Case{&kExtendedFields, "2026 "}}) {
    SCOPED_TRACE(c.year);
    Program p;
    p.fields = *c.fields;
    p.texts = start;
    testing::RecordingConsole console;
    ShowObservationFields(start, console.display());
    // Down into the year row, two steps left, then the four digits.
    for (const std::string& k : {enter, enter, enter, down, left, left, std::string("2"), std::string("0"),
                                 std::string("2"), std::string("6"), altC})
      console.PushKey(k);
    EXPECT_EQ(EditObservation(p, console), EditOutcome::kCalculate);
    EXPECT_EQ(p.texts.yearText, c.year);
  }
}

}  // namespace
}  // namespace sky::mainflow
