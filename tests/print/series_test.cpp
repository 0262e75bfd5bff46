// Series stepping: the calendar carried across month and year ends and leap days, clock
// times across midnight, the texts as the form holds them, and the --until forms.
#include "series.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "civil/calendar.h"
#include "tool.h"

namespace sky::print {
namespace {

using civil::CivilDate;
using civil::DateOf;
using civil::DaysFrom1900;
using civil::DaysInMonth;
using civil::IsLeapYear;
using mainflow::LocalMinutesOf;

// The zone and place are the same for every case: zone "2" here has to stay in step with
// Zone::Numbered(2) in SeriesSteps, which also checks that 40.4 and 80 come back unchanged. The
// braces fill the fields by position, zone first and longitude last.
mainflow::ObservationTexts Texts(std::string time, std::string day, std::string month, std::string year) {
  return {"2", std::move(time), std::move(day), std::move(month), std::move(year), "40.4", "80"};
}

// Joins the texts as they stand, with no padding or normalising, so a start typed as "9.75" or
// "24" stays visible in the comparison.
std::string DateTime(const mainflow::ObservationTexts& t) {
  return t.dayText + "/" + t.monthText + "/" + t.yearText + " " + t.timeText;
}

// 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400 and
// has one. Day numbers start at 0 on 1/1/1900, so 1/1/1901 is 365.
TEST(PrintCalendar, LeapYearsAndMonthLengths) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1999));
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(1996, 2), 29);
  EXPECT_EQ(DaysInMonth(1990, 4), 30);
  EXPECT_EQ(DaysInMonth(1990, 12), 31);
  EXPECT_EQ(DaysFrom1900(1900, 1, 1), 0);
  EXPECT_EQ(DaysFrom1900(1901, 1, 1), 365);
  EXPECT_EQ(DaysFrom1900(2000, 1, 1), 36524);  // 24 leap days: 1904 .. 1996
  // Every day of the century goes to its date and back.
  for (std::int64_t d = 0; d < 36524; ++d) {
    const CivilDate c = DateOf(d);
    ASSERT_EQ(DaysFrom1900(c.year, c.month, c.day), d);
    // The round trip alone could pass a day beyond the month's end, such as 29/2/1900 standing for
    // 1/3/1900, so the length is checked as well.
    ASSERT_LE(c.day, DaysInMonth(c.year, c.month));
  }
}

struct StepCase {
  const char* name;
  mainflow::ObservationTexts start;
  // In minutes; 1440 is one day.
  std::int64_t step;
  std::vector<std::string> expected;  // "D/M/YYYY hh.mm" of observations 0, 1, ...
};

class SeriesSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(SeriesSteps, CarriesTheCalendar) {
  const StepCase& c = GetParam();
  const auto start = LocalMinutesOf(c.start);
  ASSERT_TRUE(start);
  const civil::Zone zone = civil::Zone::Numbered(2);
  // Observation 0 is the start itself, and the count comes from the expected list, so adding an
  // entry there lengthens the series.
  Series series{c.start, zone, zone.InstantOf(*start), c.step, c.expected.size()};
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const mainflow::ObservationTexts t = series.At(i).texts;
    // Worked cases: 9.75 is 9 h 75 min, or 10:15, so an hour later is 11.15. 31/2/1990 runs three
    // days past the 28th to 3/3, and 24 on 31/12/1998 is 0.00 on 1/1/1999, so five minutes later
    // is 0.05.
    EXPECT_EQ(DateTime(t), c.expected[i]) << "observation " << i;
    EXPECT_EQ(t.zoneText, "2");
    EXPECT_EQ(t.latitudeText, "40.4");
    EXPECT_EQ(t.longitudeText, "80");
    // -1 means no field was refused. This covers the odd starts too: 9.75, 31/2/1990 and 24 must
    // pass as form texts.
    EXPECT_EQ(mainflow::FirstInvalidField(t), -1);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Print, SeriesSteps,
    ::testing::Values(
        StepCase{"MonthEnd", Texts("23.00", "30", "4", "1990"), 60,
                 {"30/4/1990 23.00", "1/5/1990 0.00", "1/5/1990 1.00"}},
        StepCase{"YearEnd", Texts("23.30", "31", "12", "1950"), 45,
                 {"31/12/1950 23.30", "1/1/1951 0.15", "1/1/1951 1.00"}},
        StepCase{"February1900", Texts("12.00", "27", "2", "1900"), 1440,
                 {"27/2/1900 12.00", "28/2/1900 12.00", "1/3/1900 12.00"}},
        StepCase{"February1996", Texts("12.00", "27", "2", "1996"), 1440,
                 {"27/2/1996 12.00", "28/2/1996 12.00", "29/2/1996 12.00", "1/3/1996 12.00"}},
        StepCase{"AcrossMidnight", Texts("22.50", "9", "6", "1975"), 25,
                 {"9/6/1975 22.50", "9/6/1975 23.15", "9/6/1975 23.40", "10/6/1975 0.05"}},
        // The start is the form's own text; the steps are proper clock times and dates.
        StepCase{"MinutesPast59", Texts("9.75", "19", "4", "1990"), 60,
                 {"19/4/1990 9.75", "19/4/1990 11.15"}},
        StepCase{"ImpossibleDate", Texts("0", "31", "2", "1990"), 60,
                 {"31/2/1990 0", "3/3/1990 1.00"}},
        StepCase{"TimeOf24", Texts("24", "31", "12", "1998"), 5,
                 {"31/12/1998 24", "1/1/1999 0.05"}}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(PrintSeries, StartNeedsWholeNumbers) {
  // 9.305 would be 9 h 30.5 min, which is no whole minute; the next two have a fractional day and
  // year.
  EXPECT_FALSE(LocalMinutesOf(Texts("9.305", "19", "4", "1990")));
  EXPECT_FALSE(LocalMinutesOf(Texts("9.30", "19.5", "4", "1990")));
  EXPECT_FALSE(LocalMinutesOf(Texts("9.30", "19", "4", "1990.5")));
  // Two decimals stored in binary (9.29) still read as whole minutes.
  const auto t = LocalMinutesOf(Texts("9.29", "1", "1", "1900"));
  ASSERT_TRUE(t);
  // 1/1/1900 is day 0, so only the clock time is left: 569 minutes.
  EXPECT_EQ(*t, 9 * 60 + 29);
}

TEST(PrintSeries, UntilForms) {
  const auto dateOnly = ParseUntil("31/12/1990");
  ASSERT_TRUE(dateOnly);
  // Without a time the end is the day's last minute, 23.59, so the whole day is included.
  EXPECT_EQ(dateOnly->minutes, DaysFrom1900(1990, 12, 31) * 1440 + 23 * 60 + 59);
  const auto withTime = ParseUntil("29/2/1996,9.05");
  ASSERT_TRUE(withTime);
  EXPECT_EQ(withTime->minutes, DaysFrom1900(1996, 2, 29) * 1440 + 9 * 60 + 5);
  // The digits after the point are hundredths, so 9.3 is 9.30 and not 9.03.
  EXPECT_EQ(ParseUntil("1/1/1990,9.3")->minutes, DaysFrom1900(1990, 1, 1) * 1440 + 9 * 60 + 30);
  // 24 is accepted as 0.00 of the following day, while 24.01 is refused below.
  EXPECT_EQ(ParseUntil("1/1/1990,24")->minutes, DaysFrom1900(1990, 1, 2) * 1440);
  // A year past 1999 still parses and is reported in the result; the limit on years is applied by
  // the tool, not here.
  EXPECT_EQ(ParseUntil("1/1/2000")->year, 2000);
  // Stricter than the start of a series: impossible dates and minutes past 59 are refused instead
  // of carried over, as are an empty time, a sign, and stray characters before or after.
  for (const char* bad : {"29/2/1900", "31/4/1990", "0/1/1990", "1/13/1990", "1/1/1990,9.60", "1/1/1990,24.01",
                          "1/1/1990,", "1/1", "1-1-1990", "a/1/1990", "1/1/1990,9.5x", " 1/1/1990", "1/1/1990,-1"})
    EXPECT_FALSE(ParseUntil(bad)) << bad;
}

TEST(PrintSeries, CountIncludesTheEndInstant) {
  using testing::RunTool;
  // A year of hours: 1/1 0.00 through 31/12 23.00.
  auto run = RunTool({"--zone", "1", "--time", "0", "--date", "1/1/1990", "--lat", "0", "--long", "0", "--until",
                      "31/12/1990", "--option", "2", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // One header line, then 365 * 24 rows: the step is an hour when --every is not given, and option
  // 2 prints one row, the Sun's, for each observation.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 8760);
  EXPECT_NE(run.out.find("\n31/12/1990,23.00,1,0,0,Sun,"), std::string::npos);
  // An end that falls between steps is not passed.
  run = RunTool({"--zone", "1", "--time", "0", "--date", "28/2/1996", "--lat", "0", "--long", "0", "--until",
                 "1/3/1996,0.10", "--every", "1440", "--option", "2", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Daily steps give 28/2, 29/2 and 1/3 at 0.00; the next, 2/3, lies past the end at 0.10 on 1/3.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 3);
  EXPECT_NE(run.out.find("\n29/2/1996,0.00,"), std::string::npos);
  EXPECT_NE(run.out.find("\n1/3/1996,0.00,"), std::string::npos);
}

}  // namespace
}  // namespace sky::print
