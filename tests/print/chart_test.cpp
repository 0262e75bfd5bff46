// The web page's chart of an accepted observation against skymerion-print --almanac
// --format svg for the same texts: the same zone, date, place and instant, in either
// edition's texts, and no chart where the texts name no instant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civil/zone.h"
#include "mainflow/observation.h"
#include "mainflow/observation_almanac.h"
#include "tool.h"

namespace sky::print {
namespace {

using testing::RunTool;

struct ChartCase {
  mainflow::ObservationTexts texts;  // zone, time, day, month, year, latitude, longitude
  std::vector<std::string> args;
  double elevation = 0;  // the observer's metres, given to both
};

TEST(ObservationChart, IsTheToolsChartForTheSameTexts) {
  const std::vector<ChartCase> cases = {
      // Today's sky in a named zone, a long night.
      {{"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-13.4"},
       {"--tz", "Europe/Berlin", "--time", "20.00", "--date", "21/12/2026", "--lat", "52.5", "--long", "-13.4"}},
      // An offset of hours and minutes, place as people write it; the day the clocks of
      // no zone change.
      {{"+5.45", "6.30", "1", "7", "2030", "27.7N", "85.3E"},
       {"--utc-offset", "+5.45", "--time", "6.30", "--date", "1/7/2030", "--lat", "27.7N", "--long", "85.3E"}},
      // The day the clocks go forward in Berlin: a day of 23 hours.
      {{"Europe/Berlin", "12.00", "29", "3", "2026", "52.5", "-13.4"},
       {"--tz", "Europe/Berlin", "--time", "12.00", "--date", "29/3/2026", "--lat", "52.5", "--long", "-13.4"}},
      // The classic edition's texts: a numbered zone, the southern summer.
      {{"1", "23.59", "31", "12", "1999", "-33.9", "-151.2"},
       {"--zone", "1", "--time", "23.59", "--date", "31/12/1999", "--lat", "-33.9", "--long", "-151.2"}},
      // Fractional minutes name no instant: the Moon's phase is for the day's start.
      {{"2", "9.305", "19", "4", "1990", "40.4", "80"},
       {"--zone", "2", "--time", "9.305", "--date", "19/4/1990", "--lat", "40.4", "--long", "80"}},
      // La Paz, 3640 m up: the lowered horizon moves the rise and set marks.
      {{"America/La_Paz", "20.00", "21", "12", "2026", "-16.5", "68.15"},
       {"--tz", "America/La_Paz", "--time", "20.00", "--date", "21/12/2026", "--lat", "-16.5", "--long", "68.15",
        "--elevation", "3640"},
       3640},
  };
  for (const ChartCase& c : cases) {
    std::vector<std::string> args = c.args;
    for (const char* a : {"--almanac", "--format", "svg"}) args.emplace_back(a);
    const auto run = RunTool(args);
    ASSERT_EQ(run.status, 0) << c.texts.zoneText << " " << run.err;
    ASSERT_NE(run.out.find("<svg"), std::string::npos);
    EXPECT_EQ(mainflow::ObservationChart(c.texts, c.elevation), run.out) << c.texts.zoneText << " " << c.texts.dayText;
  }
}

TEST(ObservationChart, NoChartWithoutAnInstant) {
  // 2.30 on the morning the clocks skip it, and a zone no database has.
  EXPECT_THROW(mainflow::ObservationChart({"Europe/Berlin", "2.30", "29", "3", "2026", "52.5", "-13.4"}, 0),
               civil::ZoneError);
  EXPECT_THROW(mainflow::ObservationChart({"Europe/Atlantis", "2.30", "29", "3", "2026", "52.5", "-13.4"}, 0),
               civil::ZoneError);
}

}  // namespace
}  // namespace sky::print
