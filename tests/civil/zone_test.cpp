// The zone kinds answer alike: offsets, abbreviations, wall-clock instants and their
// gaps, and the texts that name them.
#include "civil/zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "civil/calendar.h"

namespace sky::civil {
namespace {

// Seconds from 1900 of a UTC date and time.
std::int64_t Utc(int y, int m, int d, int hh, int mm) { return (DaysFrom1900(y, m, d) * 1440 + hh * 60 + mm) * 60; }

// Dates before 1900 give negative day counts, so the round trip covers both sides of day 0 as well
// as a leap day.
TEST(Calendar, DaysRoundTripAndRunOn) {
  for (const CivilDate date : {CivilDate{1600, 1, 1}, CivilDate{1899, 12, 31}, CivilDate{1900, 3, 1},
                               CivilDate{2000, 2, 29}, CivilDate{2400, 12, 31}}) {
    EXPECT_EQ(DateOf(DaysFrom1900(date.year, date.month, date.day)), date);
  }
  EXPECT_EQ(DaysFrom1900(1900, 1, 1), 0);
  // February 1990 has 28 days, so day 31 runs three days on, to 3 March.
  EXPECT_EQ(DateOf(DaysFrom1900(1990, 2, 31)), (CivilDate{1990, 3, 3}));
  // 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  // 125 minutes past midnight is 2:05: the minutes are padded to two digits, the hour, day and
  // month are not.
  EXPECT_EQ(WallClockText(DaysFrom1900(2026, 3, 29) * 1440 + 125), "29/3/2026 2:05");
}

TEST(Zone, NumberedZonesAreTheTableEntries) {
  struct Case {
    int number;
    int offsetHours;
    int saveHours;
    const char* abbreviation;
  };
  // saveHours is already contained in offsetHours, not added to it: EDT is -4 with 1 hour of
  // daylight time, which leaves EST's -5 as its standard offset.
  for (const Case c : {Case{1, 0, 0, "GMT"}, Case{2, -5, 0, "EST"}, Case{3, -4, 1, "EDT"}, Case{4, -6, 0, "CST"},
                       Case{5, -5, 1, "CDT"}, Case{6, -7, 0, "MST"}, Case{7, -6, 1, "MDT"}, Case{8, -8, 0, "PST"},
                       Case{9, -7, 1, "PDT"}}) {
    const Zone z = Zone::FromText(std::to_string(c.number));
    EXPECT_EQ(z.kind(), Zone::Kind::kNumbered);
    EXPECT_EQ(z.number(), c.number);
    // The same all year: a numbered zone has no rules.
    for (const std::int64_t t : {Utc(1990, 1, 15, 12, 0), Utc(1990, 7, 15, 12, 0)}) {
      EXPECT_EQ(z.At(t), (Reading{c.offsetHours * 3600, c.saveHours * 3600, c.abbreviation})) << c.number;
    }
  }
  EXPECT_THROW(Zone::Numbered(0), ZoneError);
  EXPECT_THROW(Zone::Numbered(10), ZoneError);
}

// The digits after the point are minutes, not a decimal fraction: +5.45 is 5 * 3600 + 45 * 60 =
// 20700 seconds. The sign covers both parts, so -3.30 is -(10800 + 1800) = -12600.
TEST(Zone, FixedOffsetsAcceptHoursAndTwoDigitMinutes) {
  struct Case {
    const char* text;
    // The marker cannot clash with a real offset, because these are whole minutes.
    std::int64_t offsetSeconds;  // -1 marks a refused text
    const char* abbreviation;
  };
  // The range is uneven, from -12 to +14, and one minute past +14 is refused. Minutes need exactly
  // two digits below 60, hence the refusals of +5.7 and +5.60.
  for (const Case c :
       {Case{"+5.45", 20700, "+0545"}, Case{"-3.30", -12600, "-0330"}, Case{"+14", 50400, "+1400"},
        Case{"-12", -43200, "-1200"}, Case{"+0", 0, "+0000"}, Case{"+14.01", -1, ""}, Case{"-12.30", -1, ""},
        Case{"+5.7", -1, ""}, Case{"+5.60", -1, ""}, Case{"+", -1, ""}, Case{"+123", -1, ""}, Case{"+1e1", -1, ""}}) {
    if (c.offsetSeconds == -1) {
      EXPECT_THROW(Zone::FromText(c.text), ZoneError) << c.text;
      continue;
    }
    const Zone z = Zone::FromText(c.text);
    EXPECT_EQ(z.kind(), Zone::Kind::kFixedOffset);
    EXPECT_EQ(z.label(), c.text);
    EXPECT_EQ(z.At(0), (Reading{c.offsetSeconds, 0, c.abbreviation})) << c.text;
    // InstantOf takes local minutes from 1900 and gives UTC seconds. For +5.45, 10:00 local is
    // 36000 - 20700 = 15300.
    EXPECT_EQ(z.InstantOf(600), 600 * 60 - c.offsetSeconds);
  }
}

TEST(Zone, NamedZonesFollowTheDatabase) {
  const Zone london = Zone::FromText("Europe/London");
  EXPECT_EQ(london.kind(), Zone::Kind::kNamed);
  // The clocks change at 1:00 UTC, so these two lines check the last minute before the change and
  // the first instant after it.
  EXPECT_EQ(london.At(Utc(2026, 3, 29, 0, 59)), (Reading{0, 0, "GMT"}));
  EXPECT_EQ(london.At(Utc(2026, 3, 29, 1, 0)), (Reading{3600, 3600, "BST"}));
  // Past the last transition the compiled file lists, the footer's rule goes on.
  EXPECT_EQ(london.At(Utc(2300, 7, 1, 12, 0)).abbreviation, "BST");
  EXPECT_EQ(london.At(Utc(2300, 1, 1, 12, 0)).abbreviation, "GMT");
  EXPECT_EQ(Zone::Named("Asia/Kathmandu").At(Utc(2026, 12, 21, 0, 0)), (Reading{20700, 0, "+0545"}));

  // 1:30 on the morning the clocks go forward does not exist; on the morning they go
  // back it is taken in daylight time, its first occurrence.
  const std::int64_t spring = DaysFrom1900(2026, 3, 29) * 1440;
  try {
    // 90 minutes past midnight is 1:30, inside the skipped hour from 1:00 to 2:00.
    london.InstantOf(spring + 90);
    ADD_FAILURE() << "a skipped time was accepted";
  } catch (const ZoneError& e) {
    EXPECT_STREQ(e.what(),
                 "29/3/2026 1:30 does not exist in Europe/London: the clocks go forward from 1:00 GMT to 2:00 BST");
  }
  const std::int64_t autumn = DaysFrom1900(2026, 10, 25) * 1440;
  // 1:30 BST is 0:30 UTC; the second 1:30 that morning, in GMT, would be 1:30 UTC.
  EXPECT_EQ(london.InstantOf(autumn + 90), Utc(2026, 10, 25, 0, 30));

  EXPECT_THROW(Zone::FromText("Europe/Atlantis"), ZoneError);
  // Without a sign this is read neither as an offset nor as a numbered zone, whose numbers end at
  // 9.
  EXPECT_THROW(Zone::FromText("12"), ZoneError);
}

TEST(Zone, SystemLocalHonoursTz) {
  // setenv may invalidate the pointer from getenv, so the text is copied first. Afterwards the
  // pointer serves only as a null test, which tells an unset TZ from an empty one when it is
  // restored.
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  setenv("TZ", "America/Chicago", 1);
  EXPECT_EQ(Zone::SystemLocal().label(), "America/Chicago");
  // The leading colon is accepted and does not become part of the label.
  setenv("TZ", ":Asia/Kathmandu", 1);
  EXPECT_EQ(Zone::SystemLocal().label(), "Asia/Kathmandu");
  setenv("TZ", "No/Such_Zone", 1);
  EXPECT_THROW(Zone::SystemLocal(), ZoneError);
  if (saved) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
}

// The text shows local time followed by the offset that produced it: 5:48 UTC is 6:48 at +01:00
// and 2:18 at -03:30.
TEST(Zone, IsoTextCarriesTheOffset) {
  const std::int64_t t = Utc(2026, 3, 29, 5, 48);
  EXPECT_EQ(IsoLocalText(t, Zone::Named("Europe/London").At(t)), "2026-03-29T06:48+01:00");
  EXPECT_EQ(IsoLocalText(t, Zone::FromText("-3.30").At(t)), "2026-03-29T02:18-03:30");
  // The reading is taken at instant 0 but used for 1600, which works because a numbered zone reads
  // the same at every instant.
  EXPECT_EQ(IsoLocalText(Utc(1600, 1, 1, 0, 0), Zone::Numbered(1).At(0)), "1600-01-01T00:00+00:00");
}

}  // namespace
}  // namespace sky::civil
