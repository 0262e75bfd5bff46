// The page's address as an observation: what it accepts, each way it refuses a
// parameter (and that a refused field leaves the stored observation whole), and the
// round trip from the texts of an accepted observation to the address and back.
#include "address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sky::web {
namespace {

using mainflow::ObservationTexts;

// The bundled observation as the data file holds it, blanks included.
ObservationTexts Stored() { return {"2", "9.30 ", "19", "4 ", "1990 ", "40.4 ", "80    "}; }

// An address refused as a whole: the stored texts stay, and its one problem line is
// `problem` (or begins with it).
void ExpectRefused(const char* query, const std::string& problem, bool wholeLine) {
  SCOPED_TRACE(query);
  AddressObservation a = ReadAddress(query);
  EXPECT_EQ(ApplyAddress(a, Stored()), Stored());
  EXPECT_TRUE(a.fieldsRefused);
  ASSERT_EQ(a.problems.size(), 1u);
  if (wholeLine) EXPECT_EQ(a.problems[0], problem);
  else EXPECT_EQ(a.problems[0].rfind(problem, 0), 0u) << a.problems[0];
}

TEST(Address, GivenFieldsGoOverTheStoredOnes) {
  struct Case {
    const char* query;
    ObservationTexts expected;
    bool extended;
  };
  const std::vector<Case> cases{
      {"?zone=8&date=21/12/1999&time=20.00&lat=52.5&long=-13.4",
       {"8", "20.00", "21", "12", "1999", "52.5", "-13.4"},
       false},
      // Without the "?", in another order, with only some fields: the others stay.
      {"time=06.15&zone=8", {"8", "06.15", "19", "4 ", "1990 ", "40.4 ", "80    "}, false},
      // "+" is a blank (trimmed), %2D a minus sign, an empty pair ignored.
      {"lat=+33.9&&long=%2D151.2", {"2", "9.30 ", "19", "4 ", "1990 ", "33.9", "-151.2"}, false},
      {"extended&date=1/1/2026", {"2", "9.30 ", "1", "1", "2026", "40.4 ", "80    "}, true},
      {"extended=1&date=1/1/1600", {"2", "9.30 ", "1", "1", "1600", "40.4 ", "80    "}, true},
      {"extended=0", Stored(), false},
      {"", Stored(), false},
      // The extended form reads a place and a time as people write them.
      {"extended&lat=40.4N&long=13.4E&time=8:30", {"2", "8:30", "19", "4 ", "1990 ", "40.4N", "13.4E"}, true},
      {"lat=.5&long=-0.&time=7.", {"2", "7.", "19", "4 ", "1990 ", ".5", "-0."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    AddressObservation a = ReadAddress(c.query);
    EXPECT_EQ(a.extended, c.extended);
    EXPECT_EQ(ExtendedAddress(c.query), c.extended);
    EXPECT_EQ(ApplyAddress(a, Stored()), c.expected);
    EXPECT_EQ(a.problems, std::vector<std::string>{});
  }
}

TEST(Address, ABadFieldIsNamedAndNoFieldIsUsed) {
  struct Case {
    const char* query;
    const char* problem;
  };
  const std::vector<Case> cases{
      {"zone=0&time=20.00", "the zone \"0\" is out of range: the zone must be 1 to 9"},
      {"zone=10", "the zone \"10\" (zone) is longer than the form's field of 1 character"},
      {"zone=x", "the zone \"x\" (zone) is not a number"},
      {"time=24.01&zone=8", "the time \"24.01\" is out of range: the time must be 0 to 24"},
      {"date=31/13/1999", "the month \"13\" is out of range: the month must be 1 to 12"},
      {"date=1/1/2026",
       "the year \"2026\" is out of range: the year must be 1900 to 1999 (add extended to the address for 1600 to "
       "2400)"},
      {"extended&date=1/1/2401", "the year \"2401\" is out of range: the year must be 1600 to 2400"},
      {"date=21-12-1999", "the date \"21-12-1999\" is not of the form D/M/YYYY"},
      {"date=1/2/3/4", "the date \"1/2/3/4\" is not of the form D/M/YYYY"},
      {"lat=91", "the latitude \"91\" is out of range: the latitude must be -90 to 90"},
      {"long=-180.5", "the longitude \"-180.5\" is out of range: the longitude must be -180 to 180"},
      {"lat=%0A1", "the latitude \"\\n1\" (lat) holds a character the form cannot take"},
      // Wholly a number, or refused: the form would read only its start.
      {"lat=52,5", "the latitude \"52,5\" (lat) is not a number: a point marks the decimals, as in 52.5"},
      {"lat=5e1", "the latitude \"5e1\" (lat) is not wholly a number"},
      {"lat=52x", "the latitude \"52x\" (lat) is not wholly a number"},
      {"long=1e309", "the longitude \"1e309\" (long) is not wholly a number"},
      {"lat=40.4N", "the latitude \"40.4N\" (lat) is not wholly a number"},
      {"lat=-", "the latitude \"-\" (lat) is not a number"},
      {"time=20:00", "the time \"20:00\" (time) is not wholly a number"},
      {"extended&time=-1.00", "the time \"-1.00\" (time) is not wholly a number"},
      {"extended&zone=1.", "the zone \"1.\" (zone) is not wholly a number"},
      {"extended&zone=5.45", "the zone \"5.45\" (zone) is not wholly a number"},
      {"date=21/1./1999", "the month \"1.\" (date) is not wholly a number"},
      {"extended&lat=40.4NN", "the latitude \"40.4NN\" (lat) is not wholly a number"},
      {"extended&long=13.4N", "the longitude \"13.4N\" (long) is not wholly a number"},
      {"lat=%4", "the address part \"lat=%4\" has a % not followed by two hexadecimal digits"},
      {"zone=8&zone=3", "zone is given twice"},
  };
  for (const Case& c : cases) ExpectRefused(c.query, c.problem, /*wholeLine=*/true);
}

TEST(Address, ALongBadValueIsCutInItsNote) {
  // A 3 000-character value and a 500-character name: each note line shows the start of
  // its text, cut to about 60 characters, and still names what it is about.
  AddressObservation a = ReadAddress(std::string(500, 'x') + "=1&lat=" + std::string(3000, '7'));
  EXPECT_TRUE(a.fieldsRefused);
  ASSERT_EQ(a.problems.size(), 2u);
  const std::vector<std::pair<char, std::string>> lines{{'x', "is not a parameter of the page"},
                                                        {'7', "(lat) is longer than the form's field of 5"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [c, says] = lines[i];
    SCOPED_TRACE(a.problems[i]);
    EXPECT_NE(a.problems[i].find(std::string(50, c)), std::string::npos);
    EXPECT_EQ(a.problems[i].find(std::string(61, c)), std::string::npos);
    EXPECT_NE(a.problems[i].find(says), std::string::npos);
    EXPECT_LT(a.problems[i].size(), 250u);
  }
}

TEST(Address, EveryBadFieldIsReportedEvenAfterABadStoredOne) {
  // A stored year of an extended session, opened without extended: the form will say
  // so; the address's own bad latitude is still named.
  ObservationTexts stored = Stored();
  stored.yearText = "2026 ";
  AddressObservation a = ReadAddress("zone=0&lat=95");
  EXPECT_EQ(ApplyAddress(a, stored), stored);
  EXPECT_EQ(a.problems,
            (std::vector<std::string>{"the zone \"0\" is out of range: the zone must be 1 to 9",
                                      "the latitude \"95\" is out of range: the latitude must be -90 to 90"}));
  // With good fields the stored year is left to the form.
  AddressObservation good = ReadAddress("zone=8");
  ObservationTexts expected = stored;
  expected.zoneText = "8";
  EXPECT_EQ(ApplyAddress(good, stored), expected);
  EXPECT_TRUE(good.problems.empty());
}

TEST(Address, OtherParametersAreNotedButDoNotStopTheFields) {
  AddressObservation a = ReadAddress("zone=8&colour=red&extended=maybe&now=soon");
  ObservationTexts expected = Stored();
  expected.zoneText = "8";
  EXPECT_EQ(ApplyAddress(a, Stored()), expected);
  EXPECT_FALSE(a.extended);
  EXPECT_FALSE(ExtendedAddress("zone=8&colour=red&extended=maybe&now=soon"));
  EXPECT_FALSE(a.now);
  EXPECT_EQ(a.problems,
            (std::vector<std::string>{"the address's \"colour\" is not a parameter of the page (zone, time, date, "
                                      "lat, long, extended, tz, utc-offset, now, place, elevation)",
                                      "extended \"maybe\" must be 1 or 0 (or have no value)",
                                      "now \"soon\" must be 1 or 0 (or have no value)"}));
}

// tz, utc-offset and now are the interactive program's --tz, --utc-offset and --now: they
// imply the extended form, and their values are checked as the options check them.
TEST(Address, ZoneNamesOffsetsAndNowImplyTheExtendedForm) {
  struct Case {
    const char* query;
    const char* zone;  // the zone field's text
    bool now;
  };
  const std::vector<Case> cases{
      {"tz=Europe/Berlin&date=21/12/2026&time=20.00", "Europe/Berlin", false},
      {"tz=Asia/Kathmandu", "Asia/Kathmandu", false},
      // An offset's sign typed as "+" arrives as a blank: the offset is east all the same.
      {"utc-offset=+5.45", "+5.45", false},
      {"utc-offset=%2B5.45", "+5.45", false},
      {"utc-offset=-3.30", "-3.30", false},
      {"utc-offset=5", "+5", false},
      {"now&zone=3", "3", true},
      {"now=1&tz=UTC", "UTC", true},
      {"place=Tokyo", "Asia/Tokyo", false},
      {"place=new+york&utc-offset=-5", "-5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    AddressObservation a = ReadAddress(c.query);
    EXPECT_TRUE(a.extended);
    EXPECT_TRUE(ExtendedAddress(c.query));
    EXPECT_EQ(a.now, c.now);
    EXPECT_EQ(a.problems, std::vector<std::string>{});
    EXPECT_EQ(ApplyAddress(a, Stored()).zoneText, c.zone);
    EXPECT_FALSE(a.fieldsRefused);
  }
  // A date of the extended years with a zone name is in range.
  AddressObservation berlin = ReadAddress("tz=Europe/Berlin&date=21/12/2026&time=20.00&lat=52.5&long=-13.4");
  EXPECT_EQ(ApplyAddress(berlin, Stored()),
            (ObservationTexts{"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-13.4"}));
  EXPECT_TRUE(berlin.problems.empty());
}

TEST(Address, ABadZoneNameOffsetOrPairIsNamedAndNoFieldIsUsed) {
  struct Case {
    const char* query;
    const char* problem;  // the start of the one problem line
  };
  const std::vector<Case> cases{
      {"tz=Europe/Atlantis&date=1/1/2026", "tz: "},
      {"tz=../../etc/passwd", "tz: "},
      {"utc-offset=+15", "utc-offset: "},
      {"utc-offset=Europe/Berlin", "utc-offset: "},
      {"zone=3&tz=Europe/Berlin", "zone and tz both give the zone; give one of them"},
      {"tz=UTC&utc-offset=+1", "tz and utc-offset both give the zone; give one of them"},
      {"now&date=1/1/2026", "now and date both give the date; give one of them"},
      {"now&time=20.00", "now and time both give the time; give one of them"},
      {"place=Berln", "place \"Berln\" is not a place of the zone database; did you mean Berlin?"},
      {"place=Berlin&lat=52.5", "place and lat both give the latitude; give one of them"},
  };
  for (const Case& c : cases) ExpectRefused(c.query, c.problem, /*wholeLine=*/false);
}

// place= names a place of the zone database as --place does: its latitude and longitude,
// and its zone unless the address gives one.
TEST(Address, APlaceGivesItsLatitudeLongitudeAndZone) {
  struct Case {
    const char* query;
    ObservationTexts expected;
  };
  const std::vector<Case> cases{
      {"place=new%20york&date=21/12/2026&time=20.00",
       {"America/New_York", "20.00", "21", "12", "2026", "40.71", "74.01"}},
      {"place=Sao_Paulo&tz=UTC", {"UTC", "9.30 ", "19", "4 ", "1990 ", "-23.53", "46.62"}},
      {"extended&zone=1&place=tokyo", {"1", "9.30 ", "19", "4 ", "1990 ", "35.65", "-139.74"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    AddressObservation a = ReadAddress(c.query);
    EXPECT_TRUE(a.extended);
    EXPECT_TRUE(ExtendedAddress(c.query));
    EXPECT_EQ(a.problems, std::vector<std::string>{});
    EXPECT_EQ(ApplyAddress(a, Stored()), c.expected);
  }
}

// elevation is the interactive program's --elevation: the almanac's and the chart's
// observer, checked as the option checks it; a bad one is noted and the fields stand.
TEST(Address, ElevationIsTheObserversHeightAndGoesBackIntoTheAddress) {
  struct Case {
    const char* query;
    double elevation;
    const char* problem;  // "" when none
  };
  const std::vector<Case> cases{
      {"tz=America/La_Paz&elevation=3640", 3640, ""},
      {"zone=2&elevation=0", 0, ""},
      {"zone=2&elevation=9000", 9000, ""},
      {"zone=2&elevation=9001", 0, "elevation \"9001\" must be a whole number of metres from 0 to 9000"},
      {"zone=2&elevation=36x", 0, "elevation \"36x\" must be a whole number of metres from 0 to 9000"},
      {"zone=2&elevation=-5", 0, "elevation \"-5\" must be a whole number of metres from 0 to 9000"},
      {"zone=2&elevation=1e3", 0, "elevation \"1e3\" must be a whole number of metres from 0 to 9000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    AddressObservation a = ReadAddress(c.query);
    EXPECT_EQ(a.elevation, c.elevation);
    EXPECT_EQ(a.problems, *c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{});
    EXPECT_FALSE(a.fieldsRefused);
  }
  const ObservationTexts laPaz{"America/La_Paz", "20.00", "21", "12", "2026", "-16.5", "68.15"};
  const std::string query = AddressOf(laPaz, true, 3640);
  EXPECT_EQ(query, "?tz=America/La_Paz&date=21/12/2026&time=20.00&lat=-16.5&long=68.15&elevation=3640");
  AddressObservation back = ReadAddress(query);
  EXPECT_EQ(back.elevation, 3640);
  EXPECT_EQ(ApplyAddress(back, Stored()), laPaz);
}

TEST(Address, AcceptedTextsGoToTheAddressAndBack) {
  struct Case {
    ObservationTexts texts;
    bool extended;
    std::optional<ObservationTexts> readBack;  // when not the texts themselves
  };
  const std::vector<Case> cases{
      {Stored(), false, {}},
      {{"1", "23.59", "31", "12", "1999 ", "-33.9", "-151.2"}, false, {}},
      {{"9", "0", "1", "1", "2400 ", "0", "180"}, true, {}},
      // A text with a blank inside and a latitude with a letter, as the 1900-1999 form's
      // conversion reads them: the address gives the numbers it read.
      {{"5", "9. 3 ", "7 ", "7 ", "1950 ", "40.4N", "+80"},
       false,
       ObservationTexts{"5", "9", "7", "7", "1950", "40.4", "+80"}},
      // The extended form takes them as written.
      {{"5", "8:30", "7 ", "7 ", "1950 ", "40.4N", "13.4E"}, true, {}},
      // The extended form's zones, each by its own parameter.
      {{"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-13.4"}, true, {}},
      {{"Etc/GMT+5", "0", "1", "1", "1600", "0", "0"}, true, {}},
      {{"+5.45", "6.00", "1", "6", "2030", "27.7", "-85.3"}, true, {}},
      {{"-3.30", "6.00", "1", "6", "2030", "47.6", "52.7"}, true, {}},
  };
  for (const auto& [texts, extended, readBack] : cases) {
    const std::string query = AddressOf(texts, extended);
    SCOPED_TRACE(query);
    AddressObservation a = ReadAddress(query);
    EXPECT_EQ(a.extended, extended);
    EXPECT_EQ(ExtendedAddress(query), extended);
    EXPECT_TRUE(a.problems.empty()) << a.problems.front();
    // Every field is given, so nothing of the stored texts is left; the blanks after
    // each text are the form's empty cells and are not in the address.
    ObservationTexts expected = readBack.value_or(texts);
    for (int i = 0; i < mainflow::kFieldCount; ++i) {
      std::string& t = expected.field(i);
      t.erase(t.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(ApplyAddress(a, ObservationTexts{"x", "x", "x", "x", "x", "x", "x"}), expected);
  }
  EXPECT_EQ(AddressOf(Stored(), false), "?zone=2&date=19/4/1990&time=9.30&lat=40.4&long=80");
  EXPECT_EQ(AddressOf(Stored(), true), "?extended&zone=2&date=19/4/1990&time=9.30&lat=40.4&long=80");
  EXPECT_EQ(AddressOf({"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-13.4"}, true),
            "?tz=Europe/Berlin&date=21/12/2026&time=20.00&lat=52.5&long=-13.4");
  EXPECT_EQ(AddressOf({"+5.45", "6.00", "1", "6", "2030", "27.7", "-85.3"}, true),
            "?utc-offset=%2B5.45&date=1/6/2030&time=6.00&lat=27.7&long=-85.3");
}

}  // namespace
}  // namespace sky::web
