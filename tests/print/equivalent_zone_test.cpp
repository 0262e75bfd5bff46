// Each numbered zone against the fixed offset it stands for: the same observations give
// the same numbers, bit for bit, in every format and through a series. Only the labels
// differ (the zone's text and abbreviation) and what a given zone adds or defines its
// own way (its utcOffset, the dated local times of the events, and the risings and
// settings with the twilight that derives from them, which a given zone takes from the
// almanac's search of the local date: civil_clock_test.cpp and zone_test.cpp check
// those); they are taken out before the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "civil/numbered_zones.h"
#include "tool.h"

namespace sky::print {
namespace {

using testing::RunTool;

struct Equivalent {
  int zone;
  const char* offset;     // --utc-offset of the same hours from UTC
  const char* longitude;  // 15 degrees east of the zone's meridian, so every event lies in 0..24
};

// clang-format off
constexpr Equivalent kEquivalents[] = {
    {1, "+0", "-15"}, {2, "-5", "60"},  {3, "-4", "60"},  {4, "-6", "75"},  {5, "-5", "75"},
    {6, "-7", "90"},  {7, "-6", "90"},  {8, "-8", "105"}, {9, "-7", "105"},
};
// clang-format on

// A day of observations three hours apart (the GMT clock stays below 24 in every zone).
std::vector<std::string> Args(const std::vector<std::string>& zone, const char* longitude, const char* format) {
  std::vector<std::string> args = zone;
  for (const char* a : {"--date", "21/6/1990", "--time", "0.00", "--until", "21/6/1990,15.00", "--every", "180",
                        "--lat", "40.4", "--long", longitude, "--format", format})
    args.emplace_back(a);
  return args;
}

std::string Replaced(std::string text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

// The CSV without the columns a given zone adds, and with its zone column blanked.
std::string CsvNumbers(const std::string& csv) {
  std::istringstream lines(csv);
  std::string out, line;
  std::vector<bool> keep;
  std::size_t zoneColumn = 0;
  bool header = true;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream row(line + ",");
    while (std::getline(row, cell, ',')) cells.push_back(cell);
    if (header) {
      for (std::size_t i = 0; i < cells.size(); ++i) {
        static const std::vector<std::string> kSearched = {"utcOffset",    "riseLocal",   "setLocal",        "riseSet",
                                                           "riseZoneTime", "setZoneTime", "twilightDuration"};
        keep.push_back(std::find(kSearched.begin(), kSearched.end(), cells[i]) == kSearched.end());
        if (cells[i] == "zone") zoneColumn = i;
      }
    }
    EXPECT_EQ(cells.size(), keep.size()) << line;
    for (std::size_t i = 0; i < cells.size() && i < keep.size(); ++i)
      if (keep[i]) out += (!header && i == zoneColumn ? "Z" : cells[i]) + ",";
    out += '\n';
    header = false;
  }
  return out;
}

// The first line where the two differ, both versions; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream as(a), bs(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(as, la));
    const bool moreB = static_cast<bool>(std::getline(bs, lb));
    if (!moreA && !moreB) return "";
    if (moreA != moreB || la != lb) return "line " + std::to_string(n) + ":\n" + la + "\n" + lb;
  }
}

TEST(EquivalentZones, ANumberedZoneAndItsOffsetGiveTheSameNumbers) {
  for (const Equivalent& e : kEquivalents) {
    const std::string abbreviation(civil::ZoneAbbreviation(e.zone));
    SCOPED_TRACE(abbreviation);
    // "-5" is written -0500 where an abbreviation stands.
    const std::string numeric = std::string(1, e.offset[0]) + "0" + std::string(e.offset + 1) + "00";
    for (const char* format : {"pages", "csv", "json", "table"}) {
      SCOPED_TRACE(format);
      const auto numbered = RunTool(Args({"--zone", std::to_string(e.zone)}, e.longitude, format));
      const auto given = RunTool(Args({"--utc-offset", e.offset}, e.longitude, format));
      ASSERT_EQ(numbered.status, 0) << numbered.err;
      ASSERT_EQ(given.status, 0) << given.err;
      std::string a = numbered.out, b = given.out;
      if (std::string(format) == "csv") {
        a = CsvNumbers(a);
        b = CsvNumbers(b);
      } else if (std::string(format) == "json") {
        a = Replaced(a, "\"zoneText\":\"[^\"]*\"", "\"zoneText\":\"Z\"");
        b = Replaced(b, "\"zoneText\":\"[^\"]*\"", "\"zoneText\":\"Z\"");
        b = Replaced(b, ",\"utcOffset\":[^,]*", "");
        b = Replaced(b, "\"riseLocal\":(null|\"[^\"]*\"),\"setLocal\":(null|\"[^\"]*\"),", "");
        for (std::string* text : {&a, &b}) {
          *text = Replaced(*text, "\"(riseZoneTime|setZoneTime|twilightDuration)\":[^,}]*", "\"$1\":T");
          *text = Replaced(*text, "\"riseSet\":\"[^\"]*\"", "\"riseSet\":T");
        }
      } else {
        a = Replaced(a, " " + abbreviation + "\\b", " Z");
        b = Replaced(b, " \\" + numeric + "\\b", " Z");
      }
      if (std::string(format) == "pages") {
        for (std::string* text : {&a, &b})
          *text = Replaced(*text, "(for Date and Location  ?= |Duration of Twilight = ).*", "$1T");
      }
      if (std::string(format) == "table") {
        // A given zone's table takes its risings and settings from the almanac's search
        // of the local date (zone_test.cpp checks them); the other columns stay the same.
        a = Replaced(a, "(.*\u00B0  ).{12}", "$1rise  set   ");
        b = Replaced(b, "(.*\u00B0  ).{12}", "$1rise  set   ");
      }
      EXPECT_GT(a.size(), 100u);
      EXPECT_EQ(FirstDifference(a, b), "");
    }
  }
}

}  // namespace
}  // namespace sky::print
