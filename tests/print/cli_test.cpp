// The command line: every rejected value is one line on standard error naming the field
// and its range, with exit status 2 and nothing on standard output; what the form
// accepts is accepted; the observation comes from a data file with the options over it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

#include "tool.h"

namespace sky::print {
namespace {

using testing::RunTool;

const std::vector<std::string> kGood = {"--zone",    "2",     "--time", "9.30",   "--date",
                                        "19/4/1990", "--lat", "40.4",   "--long", "80"};

std::vector<std::string> With(std::vector<std::string> extra, std::vector<std::string> args = kGood) {
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> mentions;     // texts the message must hold
  std::vector<std::string> absent = {};  // texts it must not hold
};
// A failing case is named, not dumped as bytes (some arguments are 100 000 characters).
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// A screenful of the 80-column, 25-row screen: no message may be longer.
constexpr std::size_t kScreenful = 80 * 25;

const std::string kHuge(100000, '2');

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, OneLineAndStatus2) {
  const BadCase& c = GetParam();
  const auto run = RunTool(c.args);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // exactly one line
  EXPECT_EQ(run.err.rfind("skymerion-print: ", 0), 0u) << run.err;
  EXPECT_LE(run.err.size(), kScreenful);
  for (const std::string& m : c.mentions) EXPECT_NE(run.err.find(m), std::string::npos) << run.err;
  for (const std::string& a : c.absent) EXPECT_EQ(run.err.find(a), std::string::npos) << run.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Print, BadInput,
    ::testing::Values(
        BadCase{"ZoneZero", With({"--zone", "0"}), {"zone \"0\"", "1 to 9", "out of range"}},
        BadCase{"ZoneTen", With({"--zone", "9", "--zone=10"}),
                {"zone \"10\"", "1 to 9"}},
        BadCase{"ZoneLetter", With({"--zone", "x"}), {"zone \"x\"", "not a number", "1 to 9"}},
        BadCase{"TimePast24", With({"--time", "24.1"}), {"time \"24.1\"", "0 to 24"}},
        // The classic reading would take these as 33.9 north, 13.4 west and 8:00.
        BadCase{"HemisphereLetterOutsideExtended", With({"--lat", "33.9S"}), {"--lat \"33.9S\"", "--extended"}},
        BadCase{"EastLetterOutsideExtended", With({"--long", "13.4E"}), {"--long \"13.4E\"", "--extended"}},
        BadCase{"PlaceSlip", {"--place", "Berln", "--now"}, {"--place", "\"Berln\"", "did you mean Berlin?"}},
        BadCase{"PlaceNoneNear", {"--place", "Qqqqqqqqqq", "--now"}, {"\"Qqqqqqqqqq\" is not a place", "such as"}},
        BadCase{"PlaceAndLatitude", {"--place", "Berlin", "--lat", "52", "--now"}, {"--place", "--lat"}},
        BadCase{"ColonTimeOutsideExtended", With({"--time", "8:30"}), {"--time \"8:30\"", "hh.mm"}},
        BadCase{"TimeTooWide", With({"--time", "12.305"}), {"time", "5 characters", "0 to 24"}},
        BadCase{"DayZero", With({"--date", "0/4/1990"}), {"day \"0\"", "1 to 31"}},
        BadCase{"Day32", With({"--date", "32/4/1990"}), {"day \"32\"", "1 to 31"}},
        BadCase{"DayLetters", With({"--date", "ab/4/1990"}), {"day \"ab\"", "not a number"}},
        BadCase{"Month13", With({"--date", "19/13/1990"}), {"month \"13\"", "1 to 12"}},
        BadCase{"Year1899", With({"--date", "19/4/1899"}), {"year \"1899\"", "1900 to 1999"}},
        BadCase{"Year2000", With({"--date", "19/4/2000"}), {"year \"2000\"", "1900 to 1999"}},
        BadCase{"YearShort", With({"--date", "19/4/90"}), {"year \"90\"", "1900 to 1999"}},
        BadCase{"DateShape", With({"--date", "19-4-1990"}), {"--date", "D/M/YYYY"}},
        BadCase{"LatitudeNorth", With({"--lat", "90.5"}), {"latitude \"90.5\"", "-90 to 90"}},
        BadCase{"LatitudeTooWide", With({"--lat", "40.123"}), {"latitude", "5 characters"}},
        BadCase{"LongitudeWest", With({"--long", "180.5"}), {"longitude \"180.5\"", "-180 to 180"}},
        BadCase{"LongitudeEast", With({"--long", "-181"}), {"longitude \"-181\"", "-180 to 180"}},
        BadCase{"ControlCharacter", With({"--lat", "40\t"}), {"latitude", "character"}},
        BadCase{"MissingFile", With({"--observation", "/nonexistent/obs"}),
                {"no observation", "/nonexistent/obs"}},
        BadCase{"NoObservation", {"--zone", "2", "--time", "9.30"}, {"no observation", "--date"}},
        BadCase{"UnknownOption", With({"--colour", "red"}), {"unknown option", "--colour"}},
        BadCase{"StrayArgument", With({"extra"}), {"unexpected argument", "extra"}},
        BadCase{"MissingValue", With({"--lat"}, {"--zone", "2"}), {"--lat needs a value"}},
        BadCase{"OptionZero", With({"--option", "0"}), {"--option \"0\"", "1 to 12"}},
        BadCase{"Option13", With({"--option", "13"}), {"--option \"13\"", "1 to 12"}},
        BadCase{"OptionWord", With({"--option", "all"}), {"--option", "1 to 12"}},
        BadCase{"Format", With({"--format", "xml"}), {"--format \"xml\"", "pages, csv or json"}},
        BadCase{"JobsZero", With({"--jobs", "0"}), {"--jobs", "1 to 1024"}},
        BadCase{"BodiesUnknown", With({"--almanac", "--format", "svg", "--bodies", "Sun,Vulcan"}), {"\"vulcan\" is not a body", "Neptune"}},
        BadCase{"BodiesWithoutChart", With({"--almanac", "--bodies", "Moon"}), {"--bodies goes with --format svg"}},
        BadCase{"ElevationWithoutAlmanac", With({"--elevation", "100"}), {"and --bodies go with --almanac"}},
        BadCase{"ElevationPastMountains", With({"--almanac", "--elevation", "9001"}), {"--elevation \"9001\"", "0 to 9000"}},
        BadCase{"ElevationBelowSea", With({"--almanac", "--elevation", "-5"}), {"--elevation \"-5\"", "0 to 9000"}},
        BadCase{"EveryZero", With({"--until", "20/4/1990", "--every", "0"}), {"--every", "1 to"}},
        BadCase{"EveryWithoutUntil", With({"--every", "60"}), {"--every needs --until"}},
        BadCase{"SeriesPast1999", With({"--until", "1/1/2000"}), {"past 1999"}},
        BadCase{"SeriesPastMidnight1999",
                With({"--until", "31/12/1999,24"}, With({"--date", "30/12/1999"})),
                {"past 1999"}},
        BadCase{"SeriesBeforeStart", With({"--until", "18/4/1990,23.59"}), {"before the start"}},
        BadCase{"UntilNotADate", With({"--until", "31/4/1990"}), {"--until", "D/M/YYYY"}},
        BadCase{"SeriesFromFraction", With({"--until", "20/4/1990"}, With({"--time", "9.305"})),
                {"whole minutes"}},
        // The end's year out of range is named as --date names it, whichever side it is on.
        BadCase{"UntilYearTwoDigits", With({"--until", "1/1/90"}),
                {"year \"90\" (from --until) is out of range; the year must be 1900 to 1999"},
                {"before the start"}},
        BadCase{"UntilYear1899WithTime", With({"--until", "31/12/1899,23.59"}),
                {"year \"1899\" (from --until)", "1900 to 1999"}, {"before the start"}},
        BadCase{"UntilInRangeBeforeStart", With({"--until", "1/1/1900"}), {"before the start"}, {"year \""}},
        // A huge value is quoted by its first 60 characters and said to be cut.
        BadCase{"HugeZone", With({"--zone", kHuge}),
                {"zone \"" + kHuge.substr(0, 60) + "\"... (cut; 100000 characters in all) (from --zone)",
                 "1 character"},
                {kHuge.substr(0, 61)}},
        BadCase{"HugeControlCharacters", With({"--lat", std::string(5000, '\x01')}),
                {"latitude \"" + Repeated("\\x01", 15) + "\"... (cut; 5000 characters in all)"}},
        BadCase{"SixtyCharactersWhole", With({"--long", std::string(60, '7')}),
                {"longitude \"" + std::string(60, '7') + "\" (from --long)"}, {"cut"}},
        BadCase{"SixtyOneCharactersCut", With({"--long", std::string(61, '7')}),
                {"\"" + std::string(60, '7') + "\"... (cut; 61 characters in all)"}},
        BadCase{"HugeUnknownOption", With({"--" + std::string(100000, 'q')}),
                {"unknown option \"--" + std::string(58, 'q') + "\"... (cut; 100002"}},
        BadCase{"HugeUntil", With({"--until", kHuge}), {"--until \"" + kHuge.substr(0, 60) + "\"...", "D/M/YYYY"}},
        BadCase{"HugeObservationPath", With({"--observation", "/nonexistent/" + std::string(100000, 'p')}),
                {"no observation", "/nonexistent/pppp", "(cut; 100013 characters in all)"}}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

// Output that cannot be written: one line that says why in the system's words, status 1,
// and no write after the first that failed, whichever write it is.
struct WriteFailureCase {
  const char* name;
  std::vector<std::string> args;
  int failingWrite;     // 1 is the first call of the output stream
  const char* reason;   // what the stream says of its failure; nullptr says nothing
  std::string message;  // the whole of standard error
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailure, SaysWhyOnce) {
  const WriteFailureCase& c = GetParam();
  int writes = 0, writesAfterFailure = 0;
  std::string err;
  PrintStreams streams{[&](std::string_view) {
                         ++writes;
                         if (writes > c.failingWrite) ++writesAfterFailure;
                         return writes < c.failingWrite;
                       },
                       [&](std::string_view t) { err.append(t); },
                       {}};
  if (c.reason != nullptr) streams.outFailure = [&] { return std::string(c.reason); };
  CommandLineDefaults defaults;
  defaults.dataFile = "/nonexistent/skdata";
  const std::vector<std::string_view> views(c.args.begin(), c.args.end());
  EXPECT_EQ(PrintMain(views, defaults, streams), kExitOutputFailed);
  EXPECT_EQ(err, c.message);
  EXPECT_GE(writes, c.failingWrite);
  EXPECT_EQ(writesAfterFailure, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Print, WriteFailure,
    ::testing::Values(
        WriteFailureCase{"Help", {"--help"}, 1, "Broken pipe",
                         "skymerion-print: cannot write the output: Broken pipe\n"},
        WriteFailureCase{"Version", {"--version"}, 1, "No space left on device",
                         "skymerion-print: cannot write the output: No space left on device\n"},
        WriteFailureCase{"FirstWrite", kGood, 1, "Input/output error",
                         "skymerion-print: cannot write the output: Input/output error\n"},
        WriteFailureCase{"MidSeries", With({"--until", "20/4/1990", "--format", "csv"}), 3,
                         "No space left on device",
                         "skymerion-print: cannot write the output: No space left on device\n"},
        WriteFailureCase{"Epilogue", With({"--until", "19/4/1990,10.30", "--format", "json"}), 3,
                         "Broken pipe", "skymerion-print: cannot write the output: Broken pipe\n"},
        WriteFailureCase{"StreamGivesNoReason", kGood, 1, nullptr,
                         "skymerion-print: cannot write the output: reason unknown\n"}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

// What the form accepts, the tool accepts and computes: the header of the Sun page
// shows the texts as the calculation read them.
TEST(PrintCommandLine, AcceptsWhatTheFormAccepts) {
  const auto run = RunTool(
      {"--zone", "3", "--time", "9.75", "--date", "31/2/1990", "--lat", "40.4N", "--long", "-80.5", "--option", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Astronomical Data for 31/2/1990 at 9:75 EDT Lat= 40.4 Long= -80.5\n"), std::string::npos)
      << run.out;
  const auto json = testing::ParseJson(RunTool({"--zone", "3", "--time", "9.75", "--date", "31/2/1990", "--lat",
                                                "40.4N", "--long", "-80.5", "--option", "2", "--format", "json"})
                                           .out);
  EXPECT_EQ(json["fields"]["latitudeText"].text, "40.4N");
  EXPECT_EQ(json["fields"]["timeText"].text, "9.75");
  // A time of exactly 24 is in range.
  EXPECT_EQ(RunTool(With({"--time", "24"})).status, 0);
}

TEST(PrintCommandLine, HelpAndVersion) {
  const auto help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--zone", "--time", "--date", "--lat", "--long", "--option", "--format", "--until",
                             "--every", "--jobs", "--observation", "--help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  for (const char* range : {"1 to 9", "0 to 24", "1 to 31", "1 to 12", "1900 to 1999", "-90 to 90", "-180 to 180",
                            "1 to 1024", "pages (default), csv or json"})
    EXPECT_NE(help.out.find(range), std::string::npos) << range;
  const auto version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "skymerion-print 1.0.0\n");
}

// The man page as plain text: roff writes a minus sign as \- ; read it back as the help
// text has it.
std::string ManPage() {
  std::ifstream in(std::string(SKY_SOURCE_DIR) + "/docs/skymerion-print.1");
  EXPECT_TRUE(in) << "docs/skymerion-print.1";
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t p; (p = page.find("\\-")) != std::string::npos;) page.replace(p, 2, "-");
  return page;
}

// The part of a text from `from` up to `to` (both searched for in order).
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const auto a = text.find(from);
  const auto b = a == std::string::npos ? a : text.find(to, a + from.size());
  EXPECT_NE(b, std::string::npos) << from << " ... " << to;
  return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

std::vector<std::string> Words(const std::string& text) {
  static const std::regex kWord("[A-Za-z_][A-Za-z_0-9]*");
  std::vector<std::string> words;
  for (std::sregex_iterator it(text.begin(), text.end(), kWord), end; it != end; ++it) words.push_back(it->str());
  return words;
}

// Blanks and line ends as single blanks.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// Every column of the CSV header, in order, among the words of a description; reports
// the first one missing or out of order.
void ExpectColumnsInOrder(const std::vector<std::string>& columns, const std::string& text, const char* where) {
  const std::vector<std::string> words = Words(text);
  auto at = words.begin();
  for (const std::string& column : columns) {
    const auto found = std::find(at, words.end(), column);
    if (found == words.end()) {
      ADD_FAILURE() << where << " does not list the CSV column " << column
                    << (std::find(words.begin(), words.end(), column) != words.end() ? " in its place" : "");
      return;
    }
    at = found + 1;
  }
}

// The CSV columns as the tool writes them are the ones --help and the man page list, in
// the same order.
TEST(PrintCommandLine, HelpAndManPageListTheCsvColumnsInOrder) {
  const auto run = RunTool(With({"--format", "csv", "--option", "2"}));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> columns;
  std::istringstream header(run.out.substr(0, run.out.find('\n')));
  for (std::string column; std::getline(header, column, ',');) columns.push_back(column);
  ASSERT_GT(columns.size(), 7u);

  ExpectColumnsInOrder(columns, Between(std::string(RunTool({"--help"}).out), "  csv ", "  json "), "--help");
  ExpectColumnsInOrder(columns, Between(ManPage(), ".B csv", ".B json"), "the man page");
  // The check itself tells a column left out or moved from one that is there.
  ExpectColumnsInOrder({"date", "time"}, "date, time", "a test sentence");
  EXPECT_NONFATAL_FAILURE(ExpectColumnsInOrder({"time", "date"}, "date, time", "text"), "CSV column date in its place");
  EXPECT_NONFATAL_FAILURE(ExpectColumnsInOrder({"date", "zone"}, "date, time", "text"), "CSV column zone");
}

// The choices of --option read the same in --help and in the man page.
TEST(PrintCommandLine, ManPageListsTheChoicesOfTheHelp) {
  const std::string help = Squeezed(Between(RunTool({"--help"}).out, "--option K", "--format"));
  const auto colon = help.find(": ");
  ASSERT_NE(colon, std::string::npos) << help;
  const std::string choices = help.substr(colon + 2, help.find_last_not_of(' ') - colon - 1);
  EXPECT_NE(choices.find("12 Pluto only"), std::string::npos) << choices;
  EXPECT_NE(Squeezed(ManPage()).find(choices), std::string::npos) << choices;
}

// The option is a single, as the options screen stores it: a text that rounds to a
// choice as a single is that choice.
TEST(PrintCommandLine, OptionRangeIsTestedOnTheStoredSingle) {
  struct Case {
    const char* option;
    int status;
  };
  for (const Case& c : {Case{"12.0000001", 0}, Case{"0.99999999", 0}, Case{"12.001", 2}, Case{"0.999", 2},
                        Case{"12", 0}, Case{"1", 0}}) {
    const auto run = RunTool(With({"--option", c.option, "--format", "csv"}));
    EXPECT_EQ(run.status, c.status) << c.option << ": " << run.err;
  }
}

// The synopsis of the man page names every option --help lists.
TEST(PrintCommandLine, ManPageSynopsisNamesEveryOption) {
  const std::string synopsis = Between(ManPage(), ".SH SYNOPSIS", ".SH DESCRIPTION");
  std::istringstream help(RunTool({"--help"}).out);
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    const std::string option = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_NE(synopsis.find("\\fB" + option + "\\fR"), std::string::npos) << option;
    ++options;
  }
  EXPECT_GT(options, 15);  // the help's list was read
}

// The man page documents every option and range that --help lists.
TEST(PrintCommandLine, ManPageSaysWhatHelpSays) {
  const std::string page = ManPage();
  for (const char* option : {"--zone", "--time", "--date", "--lat", "--long", "--option", "--format", "--until",
                             "--every", "--jobs", "--observation", "--help", "--version"})
    EXPECT_NE(page.find(option), std::string::npos) << option;
  for (const char* text :
       {"1 to 9", "0 to 24", "1 to 31", "1 to 12", "1900 to 1999", "-90 to 90", "-180 to 180", "1 to 1024",
        "1 to 52596000", "circumpolar", "neverRises", "riseZoneTime", "moonAscendingNode", "magnitude", "time_base"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
}

class PrintDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file per test: ctest runs the tests side by side.
    path_ = ::testing::TempDir() + "skdata-print-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ofstream out(path_, std::ios::binary);
    // As the interactive program saves it: CR LF lines, blanks left by the form.
    out << "2\r\n9.30 \r\n19\r\n4\r\n1990 \r\n40.4\r\n80\r\n";
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(PrintDataFile, DefaultFileThenOptionsOverIt) {
  const auto fromFile = RunTool({"--format", "json"}, path_);
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  const auto fromOptions = RunTool(With({"--format", "json"}));
  EXPECT_EQ(fromFile.out, fromOptions.out);  // blanks after a text are not part of it

  const auto named = RunTool({"--observation", path_, "--format", "json"});
  EXPECT_EQ(named.out, fromOptions.out);

  const auto moved = RunTool({"--long", "-151.2", "--format", "json"}, path_);
  ASSERT_EQ(moved.status, 0) << moved.err;
  const auto json = testing::ParseJson(moved.out);
  EXPECT_EQ(json["fields"]["longitudeText"].text, "-151.2");
  EXPECT_EQ(json["fields"]["dayText"].text, "19");

  // A bad value in the file is named with the file it came from.
  {
    std::ofstream out(path_, std::ios::binary);
    out << "2\r\n9.30\r\n19\r\n4\r\n1890\r\n40.4\r\n80\r\n";
  }
  const auto bad = RunTool({}, path_);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("year \"1890\" (from " + path_ + ")"), std::string::npos) << bad.err;
  // ... and the option that replaces it makes the observation good again.
  EXPECT_EQ(RunTool({"--date", "19/4/1990", "--option", "2"}, path_).status, 0);
  // A file the extended form saved is named as such, with the way to read it.
  {
    std::ofstream out(path_, std::ios::binary);
    out << "Europe/Berlin\r\n20.00\r\n21 \r\n12 \r\n2026 \r\n52.5 \r\n-13.4 \r\n";
  }
  const auto extended = RunTool({"--option", "2"}, path_);
  EXPECT_EQ(extended.status, 2);
  EXPECT_NE(extended.err.find("read with --extended\n"), std::string::npos) << extended.err;
  EXPECT_EQ(RunTool({"--option", "2", "--extended"}, path_).status, 0);
  // A value typed on the command line is not from a file: no such advice.
  EXPECT_EQ(RunTool({"--zone", "0", "--option", "2"}).err.find("--extended"), std::string::npos);
}

TEST_F(PrintDataFile, ShortFileIsAnError) {
  {
    std::ofstream out(path_, std::ios::binary);
    out << "2\r\n9.30\r\n19\r\n";
  }
  const auto run = RunTool({}, path_);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no observation"), std::string::npos) << run.err;
  // When the options give every field, ./skdata is not read at all...
  EXPECT_EQ(RunTool(With({"--option", "2"}), path_).status, 0);
  // ... but a file named with --observation always is.
  EXPECT_EQ(RunTool(With({"--observation", path_}), path_).status, 2);
}

// A zone from the command line never takes the place saved with a file for another zone:
// a database zone takes its principal place, saying so; one without such a place (a
// number, an offset) needs a place of its own.
TEST_F(PrintDataFile, AZoneOfItsOwnNeedsAPlaceOfItsOwn) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* latitude = "";  // the place computed, as the CSV's field texts give it
    const char* longitude = "";
    bool said = false;  // the place taken for the zone is named on standard error
  };
  // clang-format off
  const Case cases[] = {
      {{"--tz", "Europe/Berlin"}, 0, "52.5", "-13.37", true},
      {{"--utc-offset", "+1"}, 2},
      {{"--zone", "3"}, 2},
      {{"--tz", "Europe/Berlin", "--lat", "52.5"}, 2},
      {{"--tz", "Europe/Berlin", "--lat", "52.5", "--long", "-13.4"}, 0, "52.5", "-13.4"},
      {{"--zone", "2"}, 0, "40.4", "80"},  // the file's own zone
      {{"--zone", "3", "--lat", "40.4", "--long", "80"}, 0, "40.4", "80"},
      {{"--tz", "America/New_York"}, 0, "40.71", "74.01", true},  // EST's zone 2 is not a name
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (const char* a : {"--option", "2", "--format", "csv"}) args.emplace_back(a);
    const auto run = RunTool(args, path_);
    EXPECT_EQ(run.status, c.status) << args[0] << " " << args[1] << ": " << run.err;
    if (c.status == 2) {
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
      EXPECT_NE(run.err.find("give its place with --lat and --long"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(args[0]), std::string::npos) << run.err;
      continue;
    }
    const std::string row = run.out.substr(run.out.find('\n') + 1);
    EXPECT_NE(row.find(std::string(",") + c.latitude + "," + c.longitude + ",Sun,"), std::string::npos)
        << args[0] << " " << args[1] << ": " << row;
    EXPECT_EQ(run.err.find("the place is ") != std::string::npos, c.said) << args[1] << ": " << run.err;
    if (c.said) {
      EXPECT_NE(run.err.find(path_ + " holds a place of another zone"), std::string::npos) << run.err;
    }
  }
}

// The classic reading takes "13.4E" as 13.4 west and "8:30" as 8.00: a data file holding
// such a text is refused, naming the field and the option that reads it as meant.
TEST_F(PrintDataFile, AFileTextOnlyTheExtendedReadingUnderstandsIsRefused) {
  struct Case {
    int line;  // of the file, 0 to 6
    const char* text;
    const char* field;
  };
  for (const Case& c : {Case{6, "13.4E", "longitude"}, Case{5, "33.9S", "latitude"}, Case{1, "8:30", "time"}}) {
    std::vector<std::string> lines = {"2", "9.30", "19", "4", "1990", "40.4", "80"};
    lines[static_cast<std::size_t>(c.line)] = c.text;
    {
      std::ofstream out(path_, std::ios::binary);
      for (const std::string& line : lines) out << line << "\r\n";
    }
    const auto run = RunTool({"--option", "2"}, path_);
    EXPECT_EQ(run.status, 2) << c.text;
    EXPECT_EQ(run.out, "") << c.text;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.find(std::string("skymerion-print: ") + c.field + " \"" + c.text + "\" (from /tmp/skdata-print"),
              0u)
        << run.err;
    EXPECT_NE(run.err.find("--extended"), std::string::npos) << run.err;
    // Read as meant where it is meant.
    const auto extended = RunTool({"--extended", "--option", "2", "--format", "csv"}, path_);
    EXPECT_EQ(extended.status, 0) << c.text << ": " << extended.err;
  }
}

// A zone given without a place, and no data file, is at the zone's principal place of the
// zone database (its zone1970.tab), said on standard error; --place names such a place
// and gives its zone. The figures are the table's: Tokyo +353916+1394441 is 35.654 N
// 139.745 E, New York +404251-0740023 is 40.714 N 74.006 W.
TEST(PrintCommandLine, TheZoneGivesThePlaceWhenNoneIsGiven) {
  struct Case {
    std::vector<std::string> args;
    const char* zone;
    const char* latitude;
    const char* longitude;  // west positive, as the field holds it
    const char* said;       // on standard error; "" for nothing
  };
  // clang-format off
  const Case cases[] = {
      {{"--tz", "Asia/Tokyo"}, "Asia/Tokyo", "35.65", "-139.74",
       "skymerion-print: the place is Tokyo, 35.65 N 139.74 E, the principal place of Asia/Tokyo in the zone database"},
      {{"--place", "new york"}, "America/New_York", "40.71", "74.01", ""},
      {{"--place", "Sao_Paulo"}, "America/Sao_Paulo", "-23.53", "46.62", ""},
      {{"--place", "BERLIN", "--utc-offset", "+1"}, "+1", "52.5", "-13.37", ""},
      {{"--place", "australia/lord howe"}, "Australia/Lord_Howe", "-31.55", "-159.08", ""},
      // An alias of the database takes its zone's place; a zone the table folds into
      // another keeps its own (zone.tab's).
      {{"--tz", "Asia/Calcutta"}, "Asia/Calcutta", "22.53", "-88.37", "the place is Kolkata, 22.53 N 88.37 E"},
      {{"--tz", "Europe/Oslo"}, "Europe/Oslo", "59.92", "-10.75", "the place is Oslo, 59.92 N 10.75 E"},
      {{"--tz", "America/Argentina/Ushuaia"}, "America/Argentina/Ushuaia", "-54.8", "68.3",
       "the place is Ushuaia, 54.8 S 68.3 W"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (const char* a : {"--now", "--option", "3", "--format", "json"}) args.emplace_back(a);
    const auto run = RunTool(args);
    ASSERT_EQ(run.status, 0) << c.args[1] << ": " << run.err;
    const auto json = testing::ParseJson(run.out);
    EXPECT_EQ(json["fields"]["zoneText"].text, c.zone);
    EXPECT_EQ(json["fields"]["latitudeText"].text, c.latitude) << c.args[1];
    EXPECT_EQ(json["fields"]["longitudeText"].text, c.longitude) << c.args[1];
    if (*c.said == '\0') {
      EXPECT_EQ(run.err, "") << c.args[1];
    } else {
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
  }
  // A zone with no place in the tables still needs one.
  const auto utc = RunTool({"--tz", "UTC", "--now"});
  EXPECT_EQ(utc.status, 2);
  EXPECT_NE(utc.err.find("no observation"), std::string::npos) << utc.err;
}

TEST(PrintCommandLine, PlaceAndTimeAsPeopleWriteThemInTheExtendedModes) {
  const auto written = RunTool({"--tz", "Australia/Sydney", "--date", "4/10/2026", "--time", "1:00", "--lat", "34.93S",
                                "--long", "151.21E", "--option", "2", "--format", "csv"});
  const auto signed_ = RunTool({"--tz", "Australia/Sydney", "--date", "4/10/2026", "--time", "1.00", "--lat", "-34.93",
                                "--long", "-151.21", "--option", "2", "--format", "csv"});
  ASSERT_EQ(written.status, 0) << written.err;
  ASSERT_EQ(signed_.status, 0) << signed_.err;
  // The same numbers from the cells after the field texts.
  const auto numbers = [](const std::string& csv) {
    const std::string row = csv.substr(csv.find('\n') + 1);
    std::size_t at = 0;
    for (int comma = 0; comma < 6; ++comma) at = row.find(',', at) + 1;
    return row.substr(at);
  };
  EXPECT_EQ(numbers(written.out), numbers(signed_.out));
  EXPECT_NE(signed_.out.find("2026-10-04T06:28+11:00,2026-10-04T19:00+11:00"), std::string::npos) << signed_.out;

  const auto minutes = RunTool({"--tz", "UTC", "--date", "1/1/2026", "--time", "8.75", "--lat", "0", "--long", "0"});
  EXPECT_EQ(minutes.status, 2);
  EXPECT_EQ(minutes.err, "skymerion-print: --time 8.75: minutes must be below 60\n");
  // The classic form takes 8.75 as it always has: 9:15.
  EXPECT_EQ(RunTool({"--zone", "1", "--date", "1/1/1990", "--time", "8.75", "--lat", "0", "--long", "0"}).status, 0);
  // ... and reads only the number a text begins with, so a letter that would turn the
  // sign is refused there rather than misread; one that keeps it is taken.
  const auto hemisphere =
      RunTool({"--zone", "1", "--date", "1/1/1990", "--time", "8", "--lat", "40N", "--long", "3E", "--option", "2"});
  EXPECT_EQ(hemisphere.status, 2);
  EXPECT_NE(hemisphere.err.find("--long \"3E\""), std::string::npos) << hemisphere.err;
  const auto north =
      RunTool({"--zone", "1", "--date", "1/1/1990", "--time", "8", "--lat", "40N", "--long", "3W", "--option", "2"});
  ASSERT_EQ(north.status, 0) << north.err;
  EXPECT_NE(north.out.find("Lat= 40 Long= 3"), std::string::npos) << north.out;
}

}  // namespace
}  // namespace sky::print
