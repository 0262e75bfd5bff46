// Named zones, fixed offsets, --now and --extended in skymerion-print: the offset and
// abbreviation in force at each instant, the same instant as the GMT zone would give
// it, series across the clock changes, the skipped and the repeated hour, and the
// almanac table of one observation.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "scoped_env.h"
#include "tool.h"

namespace sky::print {
namespace {

using testing::JsonValue;
using testing::ParseJson;
using testing::RunTool;

std::vector<std::string> Observation(std::vector<std::string> zone, const std::string& date, const std::string& time,
                                     std::vector<std::string> extra = {}) {
  std::vector<std::string> args = std::move(zone);
  for (const std::string& a : {std::string("--date"), date, std::string("--time"), time, std::string("--lat"),
                               std::string("52.5"), std::string("--long"), std::string("-13.4")})
    args.push_back(a);
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

JsonValue Json(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  for (const char* a : {"--format", "json", "--option", "2"}) all.push_back(a);
  const auto run = RunTool(all);
  EXPECT_EQ(run.status, 0) << run.err;
  return ParseJson(run.out);
}

double Value(const JsonValue& observation, std::size_t block, const char* name) {
  return std::stod(observation["blocks"].items.at(block)["values"][name].text);
}

// The header line of the Sun page.
std::string Header(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  for (const char* a : {"--option", "2"}) all.push_back(a);
  const auto run = RunTool(all);
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("Astronomical Data for") != std::string::npos) return line;
  return "";
}

TEST(GivenZone, OffsetAndAbbreviationInForceAtTheInstant) {
  struct Case {
    const char* what;
    std::vector<std::string> zone;
    const char* date;
    const char* time;
    const char* utcOffset;     // as the JSON writes it
    const char* abbreviation;  // in the page header
    const char* gmtDate;       // the same instant on the GMT clock
    const char* gmtTime;
  };
  // clang-format off
  const Case cases[] = {
      {"Berlin in winter", {"--tz", "Europe/Berlin"}, "15/1/2026", "12.00", "1", "CET", "15/1/2026", "11.00"},
      {"Berlin in summer", {"--tz", "Europe/Berlin"}, "15/7/2026", "12.00", "2", "CEST", "15/7/2026", "10.00"},
      {"Berlin in summer past the listed transitions", {"--tz", "Europe/Berlin"}, "15/7/2100", "12.00", "2",
       "CEST", "15/7/2100", "10.00"},
      {"Sydney in the southern summer", {"--tz", "Australia/Sydney"}, "15/1/2026", "12.00", "11", "AEDT",
       "15/1/2026", "1.00"},
      {"Sydney in the southern winter", {"--tz", "Australia/Sydney"}, "15/7/2026", "12.00", "10", "AEST",
       "15/7/2026", "2.00"},
      {"the repeated hour in New York: first, daylight occurrence", {"--tz", "America/New_York"}, "1/11/2026",
       "1.30", "-4", "EDT", "1/11/2026", "5.30"},
      {"a zone without letters", {"--tz", "Asia/Kathmandu"}, "15/1/2026", "12.00", "5.75", "+0545", "15/1/2026",
       "6.15"},
      {"a fixed offset with minutes", {"--utc-offset", "+5.45"}, "15/1/2026", "12.00", "5.75", "+0545",
       "15/1/2026", "6.15"},
      {"a fixed offset west", {"--utc-offset", "-3.30"}, "15/1/2026", "12.00", "-3.5", "-0330", "15/1/2026",
       "15.30"},
      {"UTC across midnight", {"--tz", "UTC"}, "31/12/2026", "23.30", "0", "UTC", "31/12/2026", "23.30"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto args = Observation(c.zone, c.date, c.time);
    const JsonValue zoned = Json(args);
    EXPECT_EQ(zoned["fields"]["zoneText"].text, c.zone[1]);
    EXPECT_EQ(zoned["utcOffset"].text, c.utcOffset);
    const std::string header = Header(args);
    EXPECT_NE(header.find(std::string(" at ") + std::to_string(std::stoi(c.time)) + ":" +
                          std::string(c.time).substr(std::string(c.time).find('.') + 1) + " " + c.abbreviation +
                          " Lat= 52.5"),
              std::string::npos)
        << header;

    // The instant is the GMT zone's at the GMT clock time: the same Julian Day to the
    // rounding of the single-precision local day. The rising and setting are the
    // almanac's of the local date, each on the clock in force then (New York's sunrise
    // after the clocks go back is in EST), and their decimal hours are that clock time.
    const JsonValue gmt = Json(Observation({"--zone", "1", "--extended"}, c.gmtDate, c.gmtTime));
    EXPECT_FALSE(gmt.Has("utcOffset"));
    EXPECT_NEAR(Value(zoned, 0, "julianDay"), Value(gmt, 0, "julianDay"), 2e-6);
    std::vector<std::string> almanacArgs = args;
    for (const char* a : {"--almanac", "--format", "csv"}) almanacArgs.push_back(a);
    const auto almanac = RunTool(almanacArgs);
    ASSERT_EQ(almanac.status, 0) << almanac.err;
    for (const auto& [time, local, kind] :
         {std::tuple{"riseZoneTime", "riseLocal", ",Sun,rise,"}, std::tuple{"setZoneTime", "setLocal", ",Sun,set,"}}) {
      const std::string iso = zoned["blocks"].items.at(1)[local].text;
      ASSERT_EQ(iso.size(), 22u) << iso;
      const auto row = almanac.out.find(kind);
      ASSERT_NE(row, std::string::npos) << almanac.out;
      EXPECT_EQ(almanac.out.substr(row + std::strlen(kind), 22), iso) << time;
      const double hours = Value(zoned, 1, time);
      const long minutes = std::lround(hours * 60);
      EXPECT_EQ(iso.substr(11, 5), (minutes / 60 < 10 ? "0" : "") + std::to_string(minutes / 60) + ":" +
                                       (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60))
          << iso;
    }
  }
}

// One CSV row per observation (the Sun only): time, then utcOffset.
std::vector<std::string> TimesAndOffsets(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  for (const char* a : {"--format", "csv", "--option", "2"}) all.push_back(a);
  const auto run = RunTool(all);
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("date,time,zone,utcOffset,latitude,longitude,body,", 0), 0u) << line;
  std::vector<std::string> out;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    out.push_back(cells.at(0) + " " + cells.at(1) + " " + cells.at(3));
  }
  return out;
}

TEST(GivenZone, AnHourlySeriesHas23StepsInSpringAnd25InAutumn) {
  const std::vector<std::string> ny = {"--tz", "America/New_York"};
  const auto spring = TimesAndOffsets(Observation(ny, "8/3/2026", "0.00", {"--until", "8/3/2026"}));
  ASSERT_EQ(spring.size(), 23u);
  EXPECT_EQ(spring[0], "8/3/2026 0.00 -5");
  EXPECT_EQ(spring[1], "8/3/2026 1.00 -5");
  EXPECT_EQ(spring[2], "8/3/2026 3.00 -4");  // 2:00 EST is 3:00 EDT
  EXPECT_EQ(spring[22], "8/3/2026 23.00 -4");

  const auto autumn = TimesAndOffsets(Observation(ny, "1/11/2026", "0.00", {"--until", "1/11/2026"}));
  ASSERT_EQ(autumn.size(), 25u);
  EXPECT_EQ(autumn[0], "1/11/2026 0.00 -4");
  EXPECT_EQ(autumn[1], "1/11/2026 1.00 -4");  // 1:00 EDT
  EXPECT_EQ(autumn[2], "1/11/2026 1.00 -5");  // then 1:00 EST
  EXPECT_EQ(autumn[3], "1/11/2026 2.00 -5");
  EXPECT_EQ(autumn[24], "1/11/2026 23.00 -5");

  // Steps of 90 minutes across the autumn change keep elapsed time, not the clock.
  const auto ninety =
      TimesAndOffsets(Observation(ny, "1/11/2026", "0.00", {"--until", "1/11/2026,3.00", "--every", "90"}));
  EXPECT_EQ(ninety, (std::vector<std::string>{"1/11/2026 0.00 -4", "1/11/2026 1.30 -4", "1/11/2026 2.00 -5"}));
}

TEST(GivenZone, TheSkippedHourIsAnErrorNamingTheZoneAndTheGap) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {Observation({"--tz", "America/New_York"}, "8/3/2026", "2.30"),
       "skymerion-print: 8/3/2026 2:30 does not exist in America/New_York: the clocks go forward "
       "from 2:00 EST to 3:00 EDT\n"},
      {Observation({"--tz", "Europe/Berlin"}, "29/3/2026", "2.00"),
       "skymerion-print: 29/3/2026 2:00 does not exist in Europe/Berlin: the clocks go forward "
       "from 2:00 CET to 3:00 CEST\n"},
      // The end of a series too.
      {Observation({"--tz", "Europe/Berlin"}, "28/3/2026", "2.00", {"--until", "29/3/2026,2.59"}),
       "skymerion-print: 29/3/2026 2:59 does not exist in Europe/Berlin: the clocks go forward "
       "from 2:00 CET to 3:00 CEST\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
  }
}

TEST(GivenZone, RejectedCombinationsAndValues) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  // clang-format off
  const Case cases[] = {
      {Observation({"--tz", "Europe/Berlin", "--zone", "1"}, "1/1/2026", "0"), {"only one of --zone, --tz"}},
      {Observation({"--tz", "Europe/Berlin", "--utc-offset", "+1"}, "1/1/2026", "0"), {"only one of"}},
      {Observation({"--tz", "Europe/Nowhere"}, "1/1/2026", "0"), {"Europe/Nowhere", "not a time zone"}},
      {Observation({"--utc-offset", "+15"}, "1/1/2026", "0"), {"--utc-offset +15", "-12 to +14"}},
      {Observation({"--utc-offset", "+1.5"}, "1/1/2026", "0"), {"--utc-offset +1.5"}},
      {Observation({"--utc-offset", "+1.60"}, "1/1/2026", "0"), {"--utc-offset +1.60"}},
      {Observation({"--utc-offset", "1:30"}, "1/1/2026", "0"), {"--utc-offset 1:30"}},
      {Observation({"--tz", "UTC"}, "1/1/2026", "9.305"), {"whole minutes"}},
      {{"--now", "--until", "1/1/2027", "--lat", "0", "--long", "0", "--tz", "UTC"}, {"--now", "--until"}},
      {{"--now", "--time", "1.00", "--lat", "0", "--long", "0", "--tz", "UTC"}, {"--now", "--time"}},
      // The years: the default range without the flag, the extended one with it.
      {Observation({"--zone", "1"}, "1/1/2026", "0"), {"year \"2026\"", "1900 to 1999"}},
      {Observation({"--zone", "1", "--extended"}, "1/1/2401", "0"), {"year \"2401\"", "1600 to 2400"}},
      {Observation({"--tz", "UTC"}, "31/12/1599", "0"), {"year \"1599\"", "1600 to 2400"}},
      {Observation({"--zone", "1", "--extended"}, "1/1/2400", "0", {"--until", "1/1/2401"}), {"past 2400"}},
      {Observation({"--zone", "1"}, "1/1/1999", "0", {"--until", "1/1/2000"}), {"past 1999"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const std::string& m : c.mentions) EXPECT_NE(run.err.find(m), std::string::npos) << run.err;
  }
}

using test::ScopedEnv;

// A zone database that cannot serve, or a zone text from outside: one line on the error
// stream, status 2, and nothing of the text that could move the terminal.
TEST(GivenZone, DatabaseFaultsAndOutsideTextAreOneLineErrors) {
  const std::filesystem::path db = std::filesystem::temp_directory_path() / "sky-print-tzdir";
  std::filesystem::remove_all(db);
  std::filesystem::create_directories(db / "Europe");
  std::ofstream(db / "Europe/Paris").close();
  struct Case {
    const char* what;
    std::optional<std::string> tzdir, tz;
    std::vector<std::string> args;
    std::string message;  // the whole error line, or empty to check only its shape
  };
  const std::string bigName(10000, 'A');
  const Case cases[] = {
      {"an empty zone file", db.string(), std::nullopt, Observation({"--tz", "Europe/Paris"}, "1/1/2026", "0"),
       "skymerion-print: --tz Europe/Paris: " + (db / "Europe/Paris").string() + " is not a zone file (truncated)\n"},
      {"no database", "/nonexistent/zoneinfo", std::nullopt, Observation({"--tz", "Europe/Berlin"}, "1/1/2026", "0"),
       "skymerion-print: --tz Europe/Berlin: no time-zone database at /nonexistent/zoneinfo (set TZDIR, or give "
       "--utc-offset)\n"},
      {"--now and TZ naming no zone",
       std::nullopt,
       "Foo/Bar",
       {"--now", "--lat", "0", "--long", "0"},
       "skymerion-print: --now: the system's zone (TZ=Foo/Bar) cannot be used: Foo/Bar is not a time zone of the "
       "database at /usr/share/zoneinfo; give a name such as Europe/Berlin or UTC\n"},
      {"a 10 KB name", std::nullopt, std::nullopt, Observation({"--tz", bigName}, "1/1/2026", "0"), ""},
      {"a name with escapes", std::nullopt, std::nullopt,
       Observation({"--tz", "Europe/Berlin\n\x1b[2J"}, "1/1/2026", "0"), ""},
      {"an offset with escapes", std::nullopt, std::nullopt,
       Observation({"--utc-offset", "+1\x1b]0;title\a"}, "1/1/2026", "0"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv tzdir("TZDIR", c.tzdir);
    ScopedEnv tz("TZ", c.tz);
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, c.message);
    }
    EXPECT_LT(run.err.size(), 300u);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\a'), std::string::npos) << run.err;
  }
  std::filesystem::remove_all(db);
}

// A zone file of a hostile folder whose abbreviations are terminal escapes ("\e]0;PWNED\a"
// sets a window title, "\e[2J" clears the screen), one of them 200 KB long: on every
// face the abbreviations show escaped and cut, never as bytes a terminal acts on, and no
// line outgrows the 80 columns. So does a data file's zone field holding an escape.
TEST(GivenZone, AbbreviationsAndFieldsFromFilesReachNoTerminalRaw) {
  const std::string title = "\x1b]0;PWNED\x07\x1b[2J", huge(200000, 'X');
  // Version 2: an empty first block, then standard and daylight time changing in 2026 at
  // the hours Europe's clocks change, and no rule line.
  const auto put = [](std::string& f, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) f += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  const std::string chars = title + '\0' + huge + '\0';
  std::string f = "TZif2" + std::string(15, '\0');
  for (const std::uint64_t c : {0, 0, 0, 0, 1, 4}) put(f, c, 4);
  f += std::string("\0\0\0\0\0\0UTC\0", 10);
  f += "TZif2" + std::string(15, '\0');
  for (const std::uint64_t c : {std::uint64_t{0}, std::uint64_t{0}, std::uint64_t{0}, std::uint64_t{2},
                                std::uint64_t{2}, std::uint64_t{chars.size()}})
    put(f, c, 4);
  put(f, 1774746000, 8), put(f, 1792890000, 8);  // 29/3/2026 and 25/10/2026, 1:00 UTC
  f += '\1', f += '\0';
  put(f, 3600, 4), f += '\0', f += '\0';                                 // the escapes, +1
  put(f, 7200, 4), f += '\1', f += static_cast<char>(title.size() + 1);  // 200 KB, +2
  f += chars + "\n\n";
  const std::filesystem::path db = std::filesystem::temp_directory_path() / "sky-print-hostile";
  std::filesystem::remove_all(db);
  std::filesystem::create_directories(db / "Hostile");
  std::ofstream(db / "Hostile/Zone", std::ios::binary) << f;
  std::ofstream(db / "skdata", std::ios::binary) << "0\x1b[2J\r\n12\r\n29\r\n3\r\n2026\r\n52.5\r\n-13.4\r\n";
  ScopedEnv tzdir("TZDIR", db.string());
  const std::vector<std::string> zone = {"--tz", "Hostile/Zone"};
  const struct {
    const char* face;
    std::vector<std::string> args;
    int status;
    const char* shown;  // how an abbreviation or the field shows
  } cases[] = {
      {"the pages in winter", Observation(zone, "1/3/2026", "12", {"--option", "2"}), 0, "12:00 \\x1b]0;P… Lat"},
      {"the pages in summer", Observation(zone, "1/6/2026", "12", {"--option", "2"}), 0, "12:00 XXXXXXXX… Lat"},
      {"the table across the change", Observation(zone, "29/3/2026", "0", {"--format", "table"}), 0, "\\x1b]0;"},
      {"the almanac of the day of the change", Observation(zone, "29/3/2026", "12", {"--almanac"}), 0, "XXXXXXX"},
      {"the hour the clocks skip", Observation(zone, "29/3/2026", "2.30"), 2, "from 2:00 \\x1b]0;P… to 3:00 XXXXXXXX…"},
      {"a data file's zone field", {"--extended", "--observation", (db / "skdata").string()}, 2, "\"0\\x1b[2J\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const std::string* text : {&run.out, &run.err}) {
      EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
      EXPECT_EQ(text->find('\x07'), std::string::npos) << *text;
      std::istringstream lines(*text);
      for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;  // UTF-8 characters
        for (const char ch : line) columns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_LE(columns, c.status == 0 ? 80u : 300u) << line;
      }
    }
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.shown), std::string::npos) << run.out << run.err;
  }
  std::filesystem::remove_all(db);
}

TEST(Extended, JulianDaysAcrossFourCenturiesOfTheGregorianCalendar) {
  struct Case {
    const char* date;
    const char* time;
    double julianDay;
  };
  // clang-format off
  const Case cases[] = {
      {"1/1/1600", "0", 2305447.5},   {"28/2/1700", "0", 2342030.5}, {"1/3/1700", "0", 2342031.5},
      {"1/1/2000", "12.00", 2451545}, {"1/1/2400", "0", 2597641.5},  {"29/2/2400", "0", 2597700.5},
      {"1/3/2400", "0", 2597701.5},   {"31/12/2400", "23.59", 2598006.5 + 1439.0 / 1440},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const JsonValue j = Json(Observation({"--zone", "1", "--extended"}, c.date, c.time));
    EXPECT_NEAR(Value(j, 0, "julianDay"), c.julianDay, 1e-6);
  }
  // A series may run to the last minute of 2400.
  const auto run = RunTool(Observation({"--zone", "1", "--extended"}, "31/12/2400", "23.00",
                                       {"--until", "31/12/2400,23.59", "--every", "59", "--format", "csv"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("31/12/2400,23.59,1,"), std::string::npos);
}

// The tool with a fixed clock, and Berlin as the system's zone.
testing::ToolRun RunAt(std::vector<std::string> args, std::chrono::system_clock::time_point now) {
  for (const char* a : {"--lat", "52.5", "--long", "-13.4", "--format", "json", "--option", "2"}) args.push_back(a);
  testing::ToolRun run;
  std::vector<std::string_view> views(args.begin(), args.end());
  CommandLineDefaults defaults;
  defaults.dataFile = "/nonexistent/skdata";
  defaults.clock = [now] { return now; };
  defaults.localZone = "Europe/Berlin";
  PrintStreams streams{
      [&](std::string_view t) { return run.out.append(t), true; }, [&](std::string_view t) { run.err.append(t); }, {}};
  run.status = PrintMain(views, defaults, streams);
  return run;
}

TEST(Now, TheCurrentMinuteOnTheClockOfTheZone) {
  using std::chrono::hours;
  using std::chrono::minutes;
  using std::chrono::seconds;
  using std::chrono::sys_days;
  // 24 December 2026, 18:42:37 UTC, and 1 July 2026, 0:30:59 UTC.
  const auto winter = sys_days{std::chrono::year{2026} / 12 / 24} + hours{18} + minutes{42} + seconds{37};
  const auto summer = sys_days{std::chrono::year{2026} / 7 / 1} + minutes{30} + seconds{59};
  struct Case {
    std::vector<std::string> zone;
    std::chrono::system_clock::time_point now;
    const char* zoneText;
    const char* date;  // day/month/year texts
    const char* time;
    const char* utcOffset;  // "" when the field must be absent
  };
  // clang-format off
  const Case cases[] = {
      {{}, winter, "Europe/Berlin", "24/12/2026", "19.42", "1"},
      {{}, summer, "Europe/Berlin", "1/7/2026", "2.30", "2"},
      {{"--tz", "America/New_York"}, winter, "America/New_York", "24/12/2026", "13.42", "-5"},
      {{"--tz", "America/New_York"}, summer, "America/New_York", "30/6/2026", "20.30", "-4"},
      {{"--utc-offset", "+5.45"}, winter, "+5.45", "25/12/2026", "0.27", "5.75"},
      {{"--zone", "2"}, winter, "2", "24/12/2026", "13.42", ""},
      {{"--zone", "1"}, summer, "1", "1/7/2026", "0.30", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zoneText) + " " + c.date);
    std::vector<std::string> args = c.zone;
    args.push_back("--now");
    const auto run = RunAt(args, c.now);
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue j = ParseJson(run.out);
    const JsonValue& f = j["fields"];
    EXPECT_EQ(f["zoneText"].text, c.zoneText);
    EXPECT_EQ(f["dayText"].text + "/" + f["monthText"].text + "/" + f["yearText"].text, c.date);
    EXPECT_EQ(f["timeText"].text, c.time);
    EXPECT_EQ(j.Has("utcOffset"), *c.utcOffset != 0);
    if (*c.utcOffset != 0) {
      EXPECT_EQ(j["utcOffset"].text, c.utcOffset);
    }
  }
  // The instant itself, not its wall-clock reading, in the repeated hour: 5:30 UTC on
  // 1 November 2026 is 1:30 EST, the second 1:30 of New York's day.
  const auto repeated = sys_days{std::chrono::year{2026} / 11 / 1} + hours{6} + minutes{30};
  const auto run = RunAt({"--tz", "America/New_York", "--now"}, repeated);
  ASSERT_EQ(run.status, 0) << run.err;
  const JsonValue j = ParseJson(run.out);
  EXPECT_EQ(j["fields"]["timeText"].text, "1.30");
  EXPECT_EQ(j["utcOffset"].text, "-5");
}

// An almanac of one observation (the Pittsburgh reference: its pages give the same
// right ascensions, rising and setting times, distances and phases, rounded).
TEST(Table, OneObservationAtAGlance) {
  const auto run = RunTool(
      {"--zone", "2", "--time", "9.30", "--date", "19/4/1990", "--lat", "40.4", "--long", "80", "--format", "table"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Body    RA       Dec        Alt     Az  Rises  Sets     Distance   Mag  Phase\n"
            "19/4/1990 at 9:30 EST, latitude 40.4 N, longitude 80 W\n"
            "Sun     01h 49m  +11\u00B013\u2032  42.7\u00B0 116.0\u00B0  05:40  18:58   1.0045 AU\n"
            "Moon    21h 09m  -16\u00B017\u2032  27.7\u00B0 210.3\u00B0  02:36  12:41   383321 km        0.37\n"
            "Mercury 02h 54m  +19\u00B042\u2032  36.3\u00B0  94.4\u00B0  06:13  20:35   0.7358 AU  -1.0  0.20\n"
            "Venus   23h 02m  -06\u00B041\u2032  42.9\u00B0 179.4\u00B0  03:54  15:08   0.8408 AU  -4.4  0.59\n"
            "Mars    22h 07m  -13\u00B010\u2032  35.0\u00B0 195.9\u00B0  03:22  13:50   1.6142 AU   0.9  0.89\n"
            "Jupiter 06h 23m  +23\u00B027\u2032   0.6\u00B0  59.1\u00B0  09:26  00:19   5.5196 AU  -1.6  0.99\n"
            "Saturn  19h 48m  -20\u00B056\u2032  14.2\u00B0 225.6\u00B0  01:34  11:02   9.9379 AU   1.6  1.00\n"
            "Uranus  18h 41m  -23\u00B024\u2032   2.4\u00B0 236.1\u00B0  00:38  09:45  19.0631 AU   6.2  1.00\n"
            "Neptune 19h 03m  -21\u00B047\u2032   6.9\u00B0 233.5\u00B0  00:52  10:13  29.9792 AU   8.4  1.00\n"
            "Pluto   15h 13m  -01\u00B039\u2032 -21.2\u00B0 286.8\u00B0  19:48  07:37  28.7489 AU  14.2  1.00\n");
}

TEST(Table, SeriesLinesFitEightyColumnsAndCircumpolarBodiesSaySo) {
  // Midsummer and midwinter far north: the Sun always up, then never rising; a
  // series of two, a blank line between them.
  const auto run = RunTool({"--zone", "1", "--time", "12.00", "--date", "21/6/1990", "--lat", "78", "--long", "-15",
                            "--option", "2", "--format", "table", "--until", "21/6/1990,12.00", "--every", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("always up"), std::string::npos) << run.out;
  const auto polarNight = RunTool({"--zone", "1", "--time", "12.00", "--date", "21/12/1990", "--lat", "78", "--long",
                                   "-15", "--format", "table", "--until", "21/12/1990,13.00"});
  ASSERT_EQ(polarNight.status, 0) << polarNight.err;
  const auto sunLine = polarNight.out.find("\nSun ");
  ASSERT_NE(sunLine, std::string::npos) << polarNight.out;
  EXPECT_NE(polarNight.out.substr(sunLine, polarNight.out.find('\n', sunLine + 1) - sunLine).find("never rises"),
            std::string::npos)
      << polarNight.out;
  EXPECT_NE(polarNight.out.find("\n\n21/12/1990 at 13:00 GMT"), std::string::npos) << polarNight.out;
  std::istringstream lines(polarNight.out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    int columns = 0;
    for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(columns, 80) << line;
  }
  EXPECT_EQ(count, 1 + 2 * 11 + 1);  // heads, two observations of a heading and ten bodies, one blank
}

// The table's rising and setting cells of each body, by the heading's date ("21/12/2026"
// and "Moon"): "08:15", "08:15*", "--", or "up all day" / "down all day" in rise.
using TableCells = std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>>;
TableCells RiseSetCells(const std::string& table) {
  static const std::regex kRow(
      "^(\\w+) .*\u00B0 +(?:(\\d\\d:\\d\\d\\*?|--) +(\\d\\d:\\d\\d\\*?|--)|(up all day|down all day|always up|never "
      "rises)) ");
  TableCells cells;
  std::istringstream lines(table);
  std::string date;
  for (std::string line; std::getline(lines, line);) {
    if (const auto at = line.find(" at "); at != std::string::npos && std::isdigit(line[0])) date = line.substr(0, at);
    std::smatch m;
    if (!std::regex_search(line, m, kRow)) continue;
    cells[{date, m[1]}] = m[4].matched ? std::pair{m[4].str(), std::string()} : std::pair{m[2].str(), m[3].str()};
  }
  return cells;
}

// In a zone given by name the rising and setting are the local date's as the almanac's
// search finds them on the horizon asked for (here the centre at true altitude 0): the
// first of each, "--" on a day without one (the Moon's, once a month), on the clock in
// force.
TEST(Table, CivilZoneRisesAndSetsAreTheAlmanacsOfTheLocalDate) {
  const std::vector<std::string> place = {
      "--tz", "Europe/Berlin", "--date", "1/12/2026", "--time",           "20.00",   "--lat",
      "52.5", "--long",        "13.4E",  "--until",   "30/12/2026,20.00", "--every", "1440"};
  std::vector<std::string> tableArgs = place, almanacArgs = place;
  for (const char* a : {"--format", "table", "--horizon", "centre"}) tableArgs.push_back(a);
  for (const char* a : {"--almanac", "--horizon", "centre", "--format", "csv"}) almanacArgs.push_back(a);
  const auto table = RunTool(tableArgs);
  const auto almanac = RunTool(almanacArgs);
  ASSERT_EQ(table.status, 0) << table.err;
  ASSERT_EQ(almanac.status, 0) << almanac.err;

  TableCells expected;
  std::istringstream rows(almanac.out);
  std::string row;
  std::getline(rows, row);  // the header
  while (std::getline(rows, row)) {
    std::vector<std::string> f;
    std::istringstream cells(row);
    for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
    ASSERT_GE(f.size(), 5u) << row;
    // "1/12/2026" as the table heading writes it.
    auto& [rise, set] = expected[{f[0], f[2]}];
    if (rise.empty()) rise = set = "--";
    const std::string clock = f[4].size() >= 16 ? f[4].substr(11, 5) : "";
    if (f[3] == "rise" && rise == "--") rise = clock;
    if (f[3] == "set" && set == "--") set = clock;
    if (f[3] == "note" && (f[8] == "up all day" || f[8] == "down all day")) rise = f[8], set = "";
  }
  const TableCells got = RiseSetCells(table.out);
  ASSERT_EQ(got.size(), 30u * 10) << table.out;
  int moonDaysWithoutOne = 0;
  for (const auto& [key, cells] : got) {
    const auto want = expected.find(key);
    ASSERT_NE(want, expected.end()) << key.first << " " << key.second;
    EXPECT_EQ(cells, want->second) << key.first << " " << key.second;
    if (key.second == "Moon" && (cells.first == "--" || cells.second == "--")) ++moonDaysWithoutOne;
  }
  EXPECT_GE(moonDaysWithoutOne, 1) << table.out;
}

// A table cell on another clock than the heading's is marked, and the note names it:
// the Sun rises in summer time on the day the clocks go forward. Where the body neither
// rises nor sets in the local day, the cell says which.
TEST(Table, CivilZoneMarksTheClockInForceAndTheDaysWithoutEvents) {
  const auto spring = RunTool({"--tz", "Europe/Berlin", "--date", "29/3/2026", "--time", "0.30", "--lat", "52.5",
                               "--long", "13.4E", "--option", "2", "--format", "table"});
  ASSERT_EQ(spring.status, 0) << spring.err;
  const TableCells cells = RiseSetCells(spring.out);
  const auto sun = cells.find({"29/3/2026", "Sun"});
  ASSERT_NE(sun, cells.end()) << spring.out;
  EXPECT_EQ(sun->second.first.substr(0, 3), "06:") << spring.out;  // 5:5x CET, after the change
  EXPECT_EQ(sun->second.first.back(), '*') << spring.out;
  EXPECT_EQ(sun->second.second.back(), '*') << spring.out;
  EXPECT_NE(spring.out.find("* on CEST, the clock in force then\n"), std::string::npos) << spring.out;

  const auto polar =
      RunTool({"--tz", "Europe/Oslo", "--date", "21/6/2026", "--time", "12.00", "--lat", "78.2", "--long", "15.6E",
               "--until", "21/12/2026,12.00", "--every", "263520", "--format", "table"});
  ASSERT_EQ(polar.status, 0) << polar.err;
  const TableCells polarCells = RiseSetCells(polar.out);
  EXPECT_EQ(polarCells.at({"21/6/2026", "Sun"}).first, "up all day") << polar.out;
  EXPECT_EQ(polarCells.at({"21/12/2026", "Sun"}).first, "down all day") << polar.out;
  // The numbered zones keep the pass's own words.
  const auto numbered = RunTool({"--zone", "1", "--date", "21/6/1990", "--time", "12.00", "--lat", "78.2", "--long",
                                 "-15.6", "--option", "2", "--format", "table"});
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  EXPECT_EQ(RiseSetCells(numbered.out).at({"21/6/1990", "Sun"}).first, "always up") << numbered.out;
}

// One rising and setting per mode: in a zone mode every format gives the almanac's
// searched events of the local date (Berlin's sunrise 08:15 and moonset 05:15, as the
// newspapers print them), whether the zone is a database name or an offset; the
// numbered zones keep the pass's single estimate (7:22 and 5:09 GMT at the same instant).
TEST(OneRiseAndSet, EveryFormatOfAZoneModeGivesTheAlmanacsEvents) {
  struct Case {
    std::vector<std::string> zone;
    const char* time;
    const char* sunrise;  // hh:mm
    const char* moonset;
    const char* abbreviation;  // as a pattern
  };
  const Case cases[] = {
      {{"--tz", "Europe/Berlin"}, "20.00", "08:15", "05:15", "CET"},
      {{"--utc-offset", "+1"}, "20.00", "08:15", "05:15", "\\+0100"},
      {{"--zone", "1", "--extended"}, "19.00", "07:22", "05:09", "GMT"},
  };
  // "8 hr 15 min" (the Sun page), "5 hr  15 min" (the Moon's), "08:15", or the clock of
  // a dated local time: as hh:mm.
  const auto clock = [](const std::string& text, const std::regex& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, pattern)) return std::string("not found");
    const int hours = std::stoi(m[1]);
    return (hours < 10 ? "0" : "") + std::to_string(hours) + ":" + m[2].str();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone[1]);
    const bool numbered = c.zone[0] == "--zone";
    const auto run = [&](const char* format) {
      std::vector<std::string> args = c.zone;
      for (const char* a : {"--date", "21/12/2026", "--lat", "52.52", "--long", "-13.40", "--format", format})
        args.emplace_back(a);
      args.emplace_back("--time");
      args.emplace_back(c.time);
      const auto r = RunTool(args);
      EXPECT_EQ(r.status, 0) << r.err;
      return r.out;
    };
    const std::string pages = run("pages");
    EXPECT_EQ(clock(pages, std::regex("Sunrise for Date and Location = +(\\d+) hr (\\d\\d) min " +
                                      std::string(c.abbreviation))),
              c.sunrise);
    EXPECT_EQ(clock(pages, std::regex("Moonset for Date and Location = +(\\d+) hr  (\\d\\d) min")), c.moonset);
    if (numbered) continue;  // the numbered zones' data formats are the reference tests'
    const std::string table = run("table");
    EXPECT_EQ(clock(table, std::regex("\nSun .*\u00B0  (\\d\\d):(\\d\\d)")), c.sunrise) << table;
    EXPECT_EQ(clock(table, std::regex("\nMoon .*\u00B0  \\d\\d:\\d\\d  (\\d\\d):(\\d\\d)")), c.moonset) << table;
    const std::string csv = run("csv");
    EXPECT_EQ(clock(csv, std::regex(",Sun,normal,.*?,2026-12-21T(\\d\\d):(\\d\\d)\\+01:00,")), c.sunrise) << csv;
    EXPECT_EQ(clock(csv, std::regex(",Moon,normal,.*?T\\d\\d:\\d\\d\\+01:00,2026-12-21T(\\d\\d):(\\d\\d)\\+01:00,")),
              c.moonset)
        << csv;
    const JsonValue json = ParseJson(run("json"));
    const auto& blocks = json["blocks"].items;
    ASSERT_EQ(blocks.size(), 3u + 2 * 8);  // the time base, the Sun, the Moon, two per planet
    EXPECT_EQ(blocks.at(1)["name"].text, "sun");
    EXPECT_EQ(blocks.at(1)["riseLocal"].text.substr(11, 5), c.sunrise);
    EXPECT_EQ(blocks.at(2)["name"].text, "moon");
    EXPECT_EQ(blocks.at(2)["setLocal"].text.substr(11, 5), c.moonset);
    // The decimal hours are the same clock times.
    EXPECT_NEAR(std::stod(blocks.at(1)["values"]["riseZoneTime"].text), 8.25, 1e-5);
    EXPECT_NEAR(std::stod(blocks.at(2)["values"]["setZoneTime"].text), 5.25, 1e-5);
  }
}

}  // namespace
}  // namespace sky::print
