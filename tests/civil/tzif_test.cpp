// The zone files as civil/ reads them: damaged files and odd folders are one-line
// errors naming zone and file, the system's database reads as the C library reads it,
// the daylight part is the database's own, and outside text reaches no message raw.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "civil/calendar.h"
#include "civil/rules.h"
#include "civil/zone.h"
#include "scoped_env.h"
#include "text/text.h"

namespace sky::civil {
namespace {

namespace fs = std::filesystem;

std::int64_t Utc(int y, int m, int d, int hh, int mm) { return (DaysFrom1900(y, m, d) * 1440 + hh * 60 + mm) * 60; }
using text::k1900To1970;

using test::ScopedEnv;

// A folder of its own for a zone database, removed at the end.
class TempDatabase {
 public:
  TempDatabase() {
    dir_ = fs::temp_directory_path() / ("sky-tzif-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Europe");
  }
  ~TempDatabase() { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path p = dir_ / name;
    fs::remove_all(p);
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

 private:
  fs::path dir_;
};

void Put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A version-2 file: a minimal first block, then two types (standard and daylight) with
// the given transitions alternating between them, and the rule line.
struct Fixture {
  std::vector<std::int64_t> transitions = {1000000000, 1010000000};
  std::string footer = "STD-1DST,M3.5.0,M10.5.0/3";
  std::string chars = std::string("STD\0DST\0", 8);

  // Where the second block's fields lie, for the cases that damage one.
  static constexpr std::size_t kSecondHeader = 44 + 6 + 4;
  static constexpr std::size_t kTimeCount = kSecondHeader + 32;
  std::size_t Indices() const { return kSecondHeader + 44 + 8 * transitions.size(); }
  std::size_t Types() const { return Indices() + transitions.size(); }

  std::string Bytes() const {
    std::string f = "TZif2" + std::string(15, '\0');
    for (const std::uint64_t c : {0, 0, 0, 0, 1, 4}) Put(f, c, 4);
    f += std::string("\0\0\0\0\0\0UTC\0", 10);
    f += "TZif2" + std::string(15, '\0');
    for (const std::uint64_t c : {std::uint64_t{0}, std::uint64_t{0}, std::uint64_t{0}, transitions.size(),
                                  std::uint64_t{2}, std::uint64_t{chars.size()}})
      Put(f, c, 4);
    for (const std::int64_t t : transitions) Put(f, static_cast<std::uint64_t>(t), 8);
    for (std::size_t i = 0; i < transitions.size(); ++i) f += static_cast<char>(i % 2 == 0 ? 1 : 0);
    Put(f, 3600, 4), f += '\0', f += '\0';  // STD, +1
    Put(f, 7200, 4), f += '\1', f += '\4';  // DST, +2
    f += chars;
    return f + "\n" + footer + "\n";
  }
};

std::string Damaged(std::string bytes, std::size_t at, std::string_view with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

TEST(ZoneFile, TheFixtureReadsAsWritten) {
  TempDatabase db;
  ScopedEnv tzdir("TZDIR", db.dir());
  db.Write("Europe/Paris", Fixture{}.Bytes());
  const Zone z = Zone::Named("Europe/Paris");
  EXPECT_EQ(z.At(999999999 + k1900To1970), (Reading{3600, 0, "STD"}));
  EXPECT_EQ(z.At(1000000000 + k1900To1970), (Reading{7200, 3600, "DST"}));
  EXPECT_EQ(z.At(1010000000 + k1900To1970), (Reading{3600, 0, "STD"}));
  // Past the last transition, the rule line.
  EXPECT_EQ(z.At(Utc(2030, 7, 1, 0, 0)), (Reading{7200, 3600, "DST"}));
  EXPECT_EQ(z.At(Utc(2030, 12, 1, 0, 0)), (Reading{3600, 0, "STD"}));
}

TEST(ZoneFile, DamagedFilesAreOneLineErrorsNamingZoneAndFile) {
  const Fixture good;
  const std::string bytes = good.Bytes();
  Fixture unterminated;
  unterminated.chars = std::string("STD\0DST", 7);
  Fixture backwards;
  backwards.transitions = {1010000000, 1000000000};
  Fixture badRule;
  badRule.footer = "STD-1DST,M13.5.0,M10.5.0";
  struct Case {
    const char* what;
    std::string bytes;  // empty with `folder` set: a folder in the file's place
    const char* fault;
    bool folder = false;
  };
  const Case cases[] = {
      {"an empty file", "", "truncated"},
      {"a header cut short", bytes.substr(0, 30), "truncated"},
      {"the data cut short", bytes.substr(0, good.Types() + 3), "truncated"},
      {"the rule line cut short", bytes.substr(0, bytes.size() - 1), "truncated"},
      {"no magic", Damaged(bytes, Fixture::kSecondHeader, "TZjf"), "no TZif magic"},
      {"not a zone file at all", "#!/bin/sh\necho hello, this is a script and not a zone\n", "no TZif magic"},
      {"an unknown version", Damaged(bytes, 4, "7"), "unknown version"},
      {"a huge count of transitions", Damaged(bytes, Fixture::kTimeCount, "\xFF\xFF\xFF\xF0"), "truncated"},
      {"a huge count of types", Damaged(bytes, Fixture::kTimeCount + 4, "\x7F\xFF\xFF\xFF"), "bad count of time types"},
      {"a type index out of range", Damaged(bytes, good.Indices(), "\x02"), "time type index out of range"},
      {"an abbreviation index past the block", Damaged(bytes, good.Types() + 11, "\x08"),
       "abbreviation index out of range"},
      {"an abbreviation without its NUL", unterminated.Bytes(), "abbreviation index out of range"},
      {"transitions out of order", backwards.Bytes(), "transitions out of order"},
      {"a rule line out of range", badRule.Bytes(), "bad rule line"},
      {"bytes after the rule line", bytes + "x", "bytes after the rule line"},
      {"a folder", "", "a folder", true},
  };
  TempDatabase db;
  ScopedEnv tzdir("TZDIR", db.dir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = db.dir() + "/Europe/Paris";
    if (c.folder) {
      fs::remove_all(path);
      fs::create_directory(path);
    } else {
      db.Write("Europe/Paris", c.bytes);
    }
    try {
      Zone::Named("Europe/Paris");
      ADD_FAILURE() << "a damaged file was read";
    } catch (const ZoneError& e) {
      EXPECT_EQ(std::string(e.what()), "Europe/Paris: " + path + " is not a zone file (" + c.fault + ")");
    }
  }
  // A FIFO is refused as it is, not waited on.
  fs::remove_all(db.dir() + "/Europe/Paris");
  ASSERT_EQ(::mkfifo((db.dir() + "/Europe/Paris").c_str(), 0600), 0);
  EXPECT_THROW(Zone::Named("Europe/Paris"), ZoneError);
}

TEST(ZoneFile, NamesThatWouldLeaveTheDatabaseAreRefusedBeforeAnyFile) {
  TempDatabase db;
  ScopedEnv tzdir("TZDIR", db.dir() + "/Europe");
  // A valid zone file just outside the database folder.
  db.Write("Outside", Fixture{}.Bytes());
  for (const char* name : {"../Outside", "/etc/localtime", "Europe/../../Outside", "./Outside", "a//b", "",
                           "Europe/Berlin\n", "Tab\there"}) {
    SCOPED_TRACE(name);
    try {
      Zone::Named(name);
      ADD_FAILURE() << "accepted";
    } catch (const ZoneError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a time zone name"), std::string::npos) << e.what();
    }
  }
}

TEST(ZoneFile, AMissingDatabaseSaysWhereItLooked) {
  ScopedEnv tzdir("TZDIR", "/nonexistent/zoneinfo");
  try {
    Zone::Named("Europe/Berlin");
    ADD_FAILURE() << "no database, yet a zone";
  } catch (const ZoneError& e) {
    EXPECT_STREQ(e.what(),
                 "Europe/Berlin: no time-zone database at /nonexistent/zoneinfo (set TZDIR, or give --utc-offset)");
  }
}

// A name missing from a folder that is no zone database at all blames the folder, not
// the name; a damaged file is named with one slash however TZDIR ends; a clock gap that
// jumps past midnight gives the dates of both ends.
TEST(ZoneFile, MessagesSayWhatIsWrong) {
  TempDatabase db;  // holds an empty Europe folder
  const fs::path empty = db.dir() + "/Europe";
  const std::string dir = db.dir();
  const struct {
    std::string tzdir;
    std::function<void()> prepare;
    std::string name;
    std::string message;
  } cases[] = {
      {empty.string(), [] {}, "Europe/Berlin",
       "Europe/Berlin: the folder " + empty.string() +
           " (TZDIR) is empty; set TZDIR to one, such as /usr/share/zoneinfo, or give --utc-offset"},
      {dir, [] {}, "Europe/Berlin",
       "Europe/Berlin: the folder " + dir +
           " (TZDIR) is not a time-zone database (it has no UTC, zone.tab or tzdata.zi); set TZDIR to one, such as "
           "/usr/share/zoneinfo, or give --utc-offset"},
      {dir + "/", [&] { db.Write("UTC", Fixture{}.Bytes()); }, "Europe/Berlin",
       "Europe/Berlin is not a time zone of the database at " + dir + "/; give a name such as Europe/Berlin or UTC"},
      {dir + "//", [&] { db.Write("Europe/Paris", "TZif"); }, "Europe/Paris",
       "Europe/Paris: " + dir + "/Europe/Paris is not a zone file (truncated)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tzdir);
    c.prepare();
    ScopedEnv tzdir("TZDIR", c.tzdir);
    try {
      Zone::Named(c.name);
      ADD_FAILURE() << "a zone read";
    } catch (const ZoneError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  ScopedEnv tzdir("TZDIR", std::nullopt);
  try {
    Zone::Named("Pacific/Apia").InstantOf((DaysFrom1900(2011, 12, 30) * 1440) + 12 * 60);
    ADD_FAILURE() << "a day Samoa skipped was found";
  } catch (const ZoneError& e) {
    EXPECT_EQ(std::string(e.what()),
              "30/12/2011 12:00 does not exist in Pacific/Apia: the clocks go forward from 30/12/2011 0:00 -10 to "
              "31/12/2011 0:00 +14");
  }
}

TEST(ZoneFile, TheSystemsZoneNamesWhatItTried) {
  {
    // A path outside the database is a zone file of its own, as the C library reads TZ.
    TempDatabase db;
    const std::string path = db.Write("Europe/Paris", Fixture{}.Bytes());
    ScopedEnv tz("TZ", ":" + path);
    EXPECT_EQ(Zone::SystemLocal().At(1000000000 + k1900To1970), (Reading{7200, 3600, "DST"}));
    db.Write("Europe/Paris", "");
    try {
      Zone::SystemLocal();
      ADD_FAILURE() << "an empty file read";
    } catch (const ZoneError& e) {
      const std::string m = e.what(), end = ") cannot be used: " + path + " is not a zone file (truncated)";
      EXPECT_EQ(m.rfind("the system's zone (TZ=/", 0), 0u) << m;
      EXPECT_EQ(m.substr(m.size() - std::min(m.size(), end.size())), end) << m;
    }
  }
  ScopedEnv tz("TZ", "Foo/Bar");
  try {
    Zone::SystemLocal();
    ADD_FAILURE() << "a zone from TZ=Foo/Bar";
  } catch (const ZoneError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("the system's zone (TZ=Foo/Bar) cannot be used: Foo/Bar is not a time zone", 0), 0u) << m;
    EXPECT_EQ(m.find("UTC is not"), std::string::npos) << m;
  }
}

// A zone file given by its path is read where it lies, wherever that is; it is called by
// the database's name for it only where the database holds the very same zone (through a
// link, a path into the database's folder or one ending in zoneinfo/NAME), else by its
// path, and the path is taken back as the zone field's text.
TEST(ZoneFile, TheSystemsZoneGivenAsAPathIsReadWhereItLies) {
  TempDatabase db;
  ScopedEnv tzdir("TZDIR", db.dir());
  const Fixture paris;
  Fixture other;
  other.chars = std::string("OWN\0SUM\0", 8);
  db.Write("Europe/Paris", paris.Bytes());
  const fs::path elsewhere = db.dir() + "-elsewhere";
  fs::create_directories(elsewhere / "zoneinfo/Europe");
  const auto put = [&](const std::string& name, const Fixture& f) {
    std::ofstream(elsewhere / name, std::ios::binary) << f.Bytes();
    return (elsewhere / name).string();
  };
  const std::string copy = put("copy", paris), own = put("own", other);
  const std::string sameRelease = put("zoneinfo/Europe/Paris", paris),
                    otherRelease = put("zoneinfo/Europe/Rome", other);
  fs::create_symlink(db.dir() + "/Europe/Paris", elsewhere / "link");
  const std::string inside = db.dir() + "/Europe/Paris";
  const struct {
    std::string tz;
    std::string label;
    const char* summer;  // the abbreviation at 1000000000, from the file itself
  } cases[] = {
      {":" + inside, "Europe/Paris", "DST"},
      {inside, "Europe/Paris", "DST"},
      {":" + (elsewhere / "link").string(), "Europe/Paris", "DST"},
      {":" + sameRelease, "Europe/Paris", "DST"},
      {":" + otherRelease, otherRelease, "SUM"},  // not the database's Rome: called by its path
      {":" + copy, copy, "DST"},                  // nothing names it
      {own, own, "SUM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedEnv tz("TZ", c.tz);
    const Zone z = Zone::SystemLocal();
    EXPECT_EQ(z.label(), c.label);
    EXPECT_EQ(z.At(1000000000 + k1900To1970).abbreviation, c.summer);
    EXPECT_EQ(Zone::FromText(z.label()).At(1000000000 + k1900To1970).abbreviation, c.summer);
  }
  try {
    Zone::FromText((elsewhere / "missing").string());
    ADD_FAILURE() << "a missing file read";
  } catch (const ZoneError& e) {
    EXPECT_EQ(std::string(e.what()), (elsewhere / "missing").string() + " cannot be read (No such file or directory)");
  }
  fs::remove_all(elsewhere);
}

// glibc's reader, another reading of the same files: the offset, the abbreviation and
// whether daylight time is in force, for zones of every kind of history, 1900 to 2400.
TEST(ZoneFile, TheSystemDatabaseReadsAsTheCLibraryReadsIt) {
  ScopedEnv tzdir("TZDIR", std::nullopt);
  for (const char* name :
       {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Europe/Dublin", "Asia/Kathmandu",
        "America/Sao_Paulo", "Africa/Casablanca", "Pacific/Apia", "Antarctica/Troll", "America/St_Johns", "Asia/Tehran",
        "Pacific/Chatham", "Europe/Moscow", "Europe/Lisbon", "Australia/Sydney", "Pacific/Kiritimati",
        "America/Santiago",
        // Rule lines with change times below 0 or past 24 hours.
        "America/Nuuk", "Asia/Jerusalem", "Asia/Gaza", "Africa/Cairo", "America/Havana", "Pacific/Easter"}) {
    SCOPED_TRACE(name);
    const Zone z = Zone::Named(name);
    ScopedEnv tz("TZ", name);
    tzset();
    int differences = 0;
    for (std::int64_t t = Utc(1900, 1, 1, 0, 0); t < Utc(2400, 12, 31, 0, 0) && differences < 5;
         t += 11 * 86400 + 3599) {
      const std::time_t unix = static_cast<std::time_t>(t - k1900To1970);
      std::tm tm{};
      ASSERT_NE(localtime_r(&unix, &tm), nullptr);
      const Reading r = z.At(t);
      if (r.offsetSeconds != tm.tm_gmtoff || r.abbreviation != tm.tm_zone ||
          (r.saveSeconds != 0) != (tm.tm_isdst > 0)) {
        ++differences;
        ADD_FAILURE() << t << ": " << r.offsetSeconds << " " << r.saveSeconds << " " << r.abbreviation
                      << ", the C library " << tm.tm_gmtoff << " " << tm.tm_isdst << " " << tm.tm_zone;
      }
    }
  }
  tzset();
}

// The right/ files count leap seconds in their instants. The C library's reader takes
// them off before it reads the clock (it takes the system clock to count them too); the
// clocks then change at the wall-clock times of the files without leap seconds, and so
// they must here. Every change from 1972 to 2037, found by the C library, is read back
// at the instant of its wall-clock time, a second before and at the change.
TEST(ZoneFile, LeapSecondFilesChangeTheClocksWhenTheCLibrarySays) {
  const std::string right = "/usr/share/zoneinfo/right";
  if (!fs::exists(right + "/Europe/Berlin")) GTEST_SKIP() << "no " << right << " on this system";
  ScopedEnv tzdir("TZDIR", right);
  for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Tehran"}) {
    SCOPED_TRACE(name);
    const Zone z = Zone::Named(name);
    ScopedEnv tz("TZ", name);
    tzset();
    // The C library's reading of a clock value (leap seconds counted), and the instant of
    // its wall-clock time in the program's count (not counted); a leap second itself
    // (second 60) has none.
    const auto glibc = [](std::time_t t, std::tm& tm) { return localtime_r(&t, &tm) != nullptr; };
    const auto instant = [](const std::tm& tm) {
      return Utc(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min) + tm.tm_sec - tm.tm_gmtoff;
    };
    int changes = 0, differences = 0;
    std::tm before{}, after{};
    for (std::time_t t = 63072000; t < 2114380800 && differences < 5; t += 86400) {  // 1972 to 2037, counted
      ASSERT_TRUE(glibc(t, before) && glibc(t + 86400, after));
      if (before.tm_gmtoff == after.tm_gmtoff) continue;
      std::time_t lo = t, hi = t + 86400;  // the change lies in (lo, hi]
      while (hi - lo > 1) {
        const std::time_t mid = lo + (hi - lo) / 2;
        std::tm m{};
        ASSERT_TRUE(glibc(mid, m));
        (m.tm_gmtoff == before.tm_gmtoff ? lo : hi) = mid;
      }
      ++changes;
      for (const std::time_t at : {lo, hi}) {
        std::tm tm{};
        ASSERT_TRUE(glibc(at, tm));
        if (tm.tm_sec == 60) continue;
        const Reading r = z.At(instant(tm));
        if (r.offsetSeconds != tm.tm_gmtoff || r.abbreviation != tm.tm_zone) {
          ++differences;
          ADD_FAILURE() << "at " << tm.tm_year + 1900 << "-" << tm.tm_mon + 1 << "-" << tm.tm_mday << " " << tm.tm_hour
                        << ":" << tm.tm_min << ":" << tm.tm_sec << " the C library reads " << tm.tm_gmtoff << " "
                        << tm.tm_zone << ", the program " << r.offsetSeconds << " " << r.abbreviation;
        }
      }
    }
    EXPECT_GT(changes, 10);
  }
  tzset();
}

TEST(ZoneFile, TheDaylightPartIsTheDatabasesOwn) {
  struct Case {
    const char* zone;
    std::int64_t t;
    Reading reading;
  };
  const Case cases[] = {
      // Lord Howe Island moves its clocks half an hour.
      {"Australia/Lord_Howe", Utc(2026, 1, 15, 0, 0), {39600, 1800, "+11"}},
      {"Australia/Lord_Howe", Utc(2026, 7, 15, 0, 0), {37800, 0, "+1030"}},
      // Ireland keeps IST (+1) as its standard time and winter's GMT as daylight time an
      // hour back: the part is negative.
      {"Europe/Dublin", Utc(2026, 1, 15, 0, 0), {0, -3600, "GMT"}},
      {"Europe/Dublin", Utc(2026, 7, 15, 0, 0), {3600, 0, "IST"}},
      {"Europe/Dublin", Utc(2300, 1, 15, 0, 0), {0, -3600, "GMT"}},
      // Troll station: two hours of daylight time.
      {"Antarctica/Troll", Utc(2026, 7, 15, 0, 0), {7200, 7200, "+02"}},
      // Double summer time in wartime Britain: two hours above GMT.
      {"Europe/London", Utc(1943, 6, 15, 0, 0), {7200, 7200, "BDST"}},
      // Moscow, spring 1991: daylight time kept as the standard offset moved down an hour.
      {"Europe/Moscow", Utc(1991, 6, 15, 0, 0), {10800, 3600, "EEST"}},
      {"Europe/Berlin", Utc(2300, 7, 1, 0, 0), {7200, 3600, "CEST"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Zone::Named(c.zone).At(c.t), c.reading) << c.zone << " " << c.t;
}

TEST(ShownText, OneShortLineWithoutControlCharacters) {
  EXPECT_EQ(text::Shown("Europe/Berlin"), "Europe/Berlin");
  EXPECT_EQ(text::Shown("Europe/Berlin\n\x1b[2J\t\r\x7f"), "Europe/Berlin\\n\\x1b[2J\\t\\r\\x7f");
  EXPECT_EQ(text::Shown("Zürich \xE2\x80\xA6"), "Zürich \xE2\x80\xA6");
  // Not UTF-8, or a C1 control (U+009B is an escape to some terminals).
  EXPECT_EQ(text::Shown("a\xFF\xC3(\xC2\x9B"), "a\\xff\\xc3(\\xc2\\x9b");
  EXPECT_EQ(text::Shown(std::string(100, 'x')), std::string(60, 'x') + "\xE2\x80\xA6");
  EXPECT_EQ(text::Shown("abcd", 3), "abc\xE2\x80\xA6");
  EXPECT_EQ(text::Shown("abc", 3), "abc");

  // Through the zone texts.
  for (const std::string& text : {std::string(10000, 'A'), "Europe/Berlin\n\x1b[2J" + std::string(10000, '\x1b'),
                                  "+" + std::string(10000, '9'), "12" + std::string(10000, '\n')}) {
    try {
      Zone::FromText(text);
      ADD_FAILURE() << "accepted";
    } catch (const ZoneError& e) {
      const std::string m = e.what();
      EXPECT_LT(m.size(), 300u) << m;
      EXPECT_EQ(m.find('\n'), std::string::npos) << m;
      EXPECT_EQ(m.find('\x1b'), std::string::npos) << m;
    }
  }
}

}  // namespace
}  // namespace sky::civil
