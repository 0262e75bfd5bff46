// Whole runs of the form in the user's zone: a zone name typed on the extended form and
// calculated, Alt-N and --now on a fixed clock, and stored texts the classic form refuses
// (a year of the extended form, a zone name), which must stay reachable to be typed over.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "mainflow/main_loop.h"
#include "mainflow/observation_input.h"
#include "support.h"

namespace sky::mainflow {
namespace {

namespace keys = console::keys;
using testing::RecordingConsole;
using testing::TempDir;
using testing::Wait;

// 21 December 2026, 19:00:30 UTC: 20:00 in Berlin (CET), 14:00 in New York (EST).
std::chrono::system_clock::time_point FixedNow() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 21} + hours{19} + seconds{30};
}

const std::string kEnter = "\r";

struct ZoneRun {
  TempDir dir;
  RecordingConsole console;
  ProgramEnd end;
  ProgramOptions options;

  explicit ZoneRun(const ObservationTexts& texts) {
    testing::PrepareRunDirectory(dir, texts);
    options.clock = FixedNow;
    console.PushKeys(" ");  // banner
    console.PushKeys(" ");  // title
  }
  ZoneRun& Keys(std::string_view text) {
    console.PushKeys(text);
    return *this;
  }
  ZoneRun& Key(std::uint8_t scan) {
    console.PushExtended(scan);
    return *this;
  }
  int Run() {
    try {
      return RunProgram(console, dir.path(), &end, options);
    } catch (const console::ScriptExhausted&) {
      return -1;
    }
  }
  std::string DataFile() const { return testing::ReadFile(dir.File("skdata")); }
  // The first wait that shows `text` on `row`.
  const Wait* FirstShowing(int row, const std::string& text) const {
    for (const Wait& w : console.waits())
      if (w.display.RowText(row).find(text) != std::string::npos) return &w;
    return nullptr;
  }
  const Wait& Last() const { return console.waits().back(); }
};

std::string FieldShown(const console::Display& d, int field, int width) {
  return testing::TrimRight(ReadScreenField(d, kFields[static_cast<std::size_t>(field)].row, width));
}

const ObservationTexts kPittsburgh = testing::PittsburghTexts();

// The form's message rows (the message row and the one above it, which a long message
// also takes), each from column 3, joined by a blank.
std::string MessageRows(const console::Display& d) {
  return testing::TrimRight(d.RowText(kFormMessageRow - 1).substr(2, kFormMessageWidth)) + " " +
         testing::TrimRight(d.RowText(kFormMessageRow).substr(2, kFormMessageWidth));
}

// The message as the user reads it: the message row, after the row above it where a long
// message begins there (the row otherwise holds the extended form's key hint).
std::string ShownMessage(const console::Display& d) {
  const std::string last = testing::TrimRight(d.RowText(kFormMessageRow).substr(2, kFormMessageWidth));
  const std::string above = testing::TrimRight(d.RowText(kFormMessageRow - 1).substr(2, kFormMessageWidth));
  if (above.find("Alt-N fills in") != std::string::npos) return last;
  return above + " " + last;
}

TEST(ZoneForm, ANamedZoneTypedOnTheExtendedFormIsCalculatedAndSaved) {
  ZoneRun run(kPittsburgh);
  run.options.extended = true;
  run.Keys("Europe/Berlin\r20.00\r21\r12\r2026\r52.5\r-13.4 ").Key(keys::kAltC);
  run.console.PushLine("2");  // the Sun
  run.Keys("\r");             // past the page
  run.Keys("x");              // leave at the completion screen
  EXPECT_EQ(run.Run(), kExitOk);

  // The form said what it takes, and the zone's hint made way for the field.
  const Wait* form = run.FirstShowing(13, "Zone number, name or offset");
  ASSERT_NE(form, nullptr);
  EXPECT_NE(form->display.RowText(2).find("years 1600 to 2400"), std::string::npos);
  EXPECT_EQ(form->display.RowText(13).find("from the list above"), std::string::npos);
  EXPECT_NE(form->display.RowText(17).find("1600 to 2400"), std::string::npos);
  EXPECT_NE(form->display.RowText(23).find("Alt-N"), std::string::npos);

  const Wait* sun = run.FirstShowing(5, "Data for the Sun");
  ASSERT_NE(sun, nullptr) << run.Last().display.DumpText();
  EXPECT_NE(sun->display.RowText(3).find("21/12/2026 at 20:00 CET Lat= 52.5 Long= -13.4"), std::string::npos)
      << sun->display.DumpText();
  const std::string sunrise = sun->display.RowText(19);
  EXPECT_NE(sunrise.find("Sunrise for Date and Location =   8 hr 15 min CET"), std::string::npos) << sunrise;
  EXPECT_NE(sunrise.find("CET"), std::string::npos) << sunrise;
  // The zone as typed, without the field's empty columns.
  EXPECT_EQ(run.DataFile(), "Europe/Berlin\r\n20.00\r\n21\r\n12\r\n2026 \r\n52.5 \r\n-13.4 \r\n");
}

TEST(ZoneForm, AltNAndNowFillInTheMinuteOnTheZonesClock) {
  struct Case {
    const char* what;
    std::string zone;      // typed over the zone field ("" keeps the stored "2")
    ProgramOptions start;  // --tz/--utc-offset/--now
    bool altN;
    ObservationTexts shown;  // zone, time, day, month, year after the keys
    const char* message;     // on the message row, or ""
  };
  ProgramOptions extended;
  extended.extended = true;
  ProgramOptions berlinNow;
  berlinNow.zoneText = TzZoneText("Europe/Berlin");
  berlinNow.now = true;
  ProgramOptions kathmandu;
  kathmandu.zoneText = UtcOffsetZoneText("5.45");
  ProgramOptions nowInStoredZone;
  nowInStoredZone.now = true;
  // A user's own zone without a place of its own leaves the file's numbered zone.
  nowInStoredZone.localZone = "UTC";
  const Case cases[] = {
      {"Alt-N in Berlin", "Europe/Berlin", extended, true, {"Europe/Berlin", "20.00", "21", "12", "2026", "", ""}, ""},
      {"Alt-N in the numbered zone 2", "", extended, true, {"2", "14.00", "21", "12", "2026", "", ""}, ""},
      {"Alt-N past midnight on an offset", "+5.45", extended, true, {"+5.45", "0.45", "22", "12", "2026", "", ""}, ""},
      {"Alt-N on no zone changes nothing",
       "Nowhere/Atlantis",
       extended,
       true,
       {"Nowhere/Atlantis", "9.30", "19", "4", "1990", "", ""},
       "Nowhere/Atlantis is not a time zone"},
      {"--tz with --now", "", berlinNow, false, {"Europe/Berlin", "20.00", "21", "12", "2026", "", ""}, ""},
      {"--utc-offset alone keeps the file's date",
       "",
       kathmandu,
       false,
       {"+5.45", "9.30", "19", "4", "1990", "", ""},
       ""},
      {"--now in the file's zone", "", nowInStoredZone, false, {"2", "14.00", "21", "12", "2026", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoneRun run(kPittsburgh);
    const auto clock = run.options.clock;
    run.options = c.start;
    run.options.clock = clock;
    run.Keys(c.zone);
    if (c.altN) run.Key(keys::kAltN);
    run.Key(keys::kF1);  // one more wait, to see the form after the keys
    EXPECT_EQ(run.Run(), -1);
    const console::Display& d = run.Last().display;
    EXPECT_EQ(FieldShown(d, 0, kZoneNameWidth), c.shown.zoneText);
    EXPECT_EQ(FieldShown(d, 1, 5), c.shown.timeText);
    EXPECT_EQ(FieldShown(d, 2, 2), c.shown.dayText);
    EXPECT_EQ(FieldShown(d, 3, 2), c.shown.monthText);
    EXPECT_EQ(FieldShown(d, 4, 5), c.shown.yearText);
    // The message shows until the next key (the last one) takes it away.
    const auto& waits = run.console.waits();
    const std::string messageRows = MessageRows(waits[waits.size() - 2].display);
    if (*c.message != '\0') {
      EXPECT_NE(messageRows.find(c.message), std::string::npos) << messageRows;
    } else {
      EXPECT_EQ(testing::TrimRight(waits[waits.size() - 2].display.RowText(kFormMessageRow).substr(1, 78)), "");
    }
  }
}

TEST(ZoneForm, AMessageGoesWithTheNextKey) {
  ZoneRun run(kPittsburgh);
  run.options.extended = true;
  run.Keys("X").Key(keys::kAltN).Keys("2").Key(keys::kF1);
  EXPECT_EQ(run.Run(), -1);
  const auto& waits = run.console.waits();
  ASSERT_GE(waits.size(), 5u);
  EXPECT_NE(MessageRows(waits[waits.size() - 3].display).find("X is not"), std::string::npos);
  EXPECT_EQ(testing::TrimRight(run.Last().display.RowText(kFormMessageRow).substr(1, 78)), "");
  // A message on two rows gives the row above back as it was.
  EXPECT_EQ(run.Last().display.RowText(kFormMessageRow - 1), waits[2].display.RowText(kFormMessageRow - 1));
  // The key that cleared it still typed, where the cursor had stayed.
  EXPECT_EQ(FieldShown(run.Last().display, 0, kZoneNameWidth), "X2");
}

// The extended form's refusals: each names its field and gives its whole reason at once,
// on two rows where one is too short (no error line to answer first), with one beep and
// the cursor on that field; the next key takes the message away and the run goes on.
// 2:30 on 29 March 2026 does not exist in Berlin, nor 2:15 on 4 October 2026 on Lord
// Howe Island, where the clocks go forward half an hour.
TEST(ZoneForm, ARefusalOfTheExtendedFormNamesItsFieldAndSaysWhyAtOnce) {
  struct Case {
    ObservationTexts texts;
    int row;  // of the refused field
    const char* message;
  };
  const Case cases[] = {
      {{"Europe/Berlin", "2.30", "29", "3", "2026", "52.5", "-13.4"},
       14,
       "Time \"2.30\": 29/3/2026 2:30 does not exist in Europe/Berlin: the clocks go forward from 2:00 CET to "
       "3:00 CEST."},
      {{"Australia/Lord_Howe", "2.15", "4", "10", "2026", "-31.55", "-159.08"},
       14,
       "Time \"2.15\": 4/10/2026 2:15 does not exist in Australia/Lord_Howe: the clocks go forward from 2:00 "
       "+1030 to 2:30 +11."},
      {{"Europe/Berlin", "8.75", "21", "12", "2026", "52.5", "-13.4"},
       14,
       "Time \"8.75\": the minutes must be below 60."},
      {{"Europe/Berlin", "20.00", "21", "12", "2026", "95", "-13.4"},
       18,
       "Latitude \"95\": out of range; the latitude must be -90 to 90, south negative, or 33.9S."},
      {{"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-200"},
       19,
       "Longitude \"-200\": out of range; the longitude must be -180 to 180, east negative, or 13.4E."},
      {{"Europe/Berlin", "20.00", "21", "12", "1599", "52.5", "-13.4"},
       17,
       "Year \"1599\": out of range; the year must be 1600 to 2400."},
      {{"12", "20.00", "21", "12", "2026", "52.5", "-13.4"},
       13,
       "Zone \"12\": zone \"12\" is not one of the numbered zones 1 to 9."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.zoneText + " " + c.texts.timeText);
    ZoneRun run(c.texts);
    run.options.extended = true;
    run.Key(keys::kAltC).Key(keys::kF1).Key(keys::kF1);
    EXPECT_EQ(run.Run(), -1);
    EXPECT_FALSE(run.end.trapped);
    EXPECT_EQ(run.FirstShowing(24, "Input data is incorrect"), nullptr);
    const auto& waits = run.console.waits();  // banner, title, the form, then one per F1
    ASSERT_GE(waits.size(), 5u);
    const Wait& refused = waits[3];
    EXPECT_EQ(ShownMessage(refused.display), c.message);
    EXPECT_EQ(refused.beeps, 1);
    EXPECT_EQ(refused.cursorRow, c.row);
    EXPECT_EQ(refused.cursorColumn, kFieldColumn);
    // Gone with the next key, the row above given back.
    EXPECT_EQ(ShownMessage(waits[4].display), "");
    EXPECT_EQ(waits[4].display.RowText(23), waits[2].display.RowText(23));
  }
}

// Without --extended a stored year or zone that not even the extended form takes is
// refused, but the cursor reaches every column it shows in, so that it can be typed over
// and calculated.
TEST(ZoneForm, ARefusedStoredTextCanBeTypedOverOnTheClassicForm) {
  {
    SCOPED_TRACE("year 2526");
    ObservationTexts texts = kPittsburgh;
    texts.yearText = "2526 ";
    ZoneRun run(texts);
    run.Key(keys::kAltC).Keys("\r");  // refused, and the error line answered
    for (int i = 0; i < 4; ++i) run.Key(keys::kDown);
    run.Keys("1990").Key(keys::kAltC);
    run.console.PushLine("2");
    run.Keys("\rx");
    EXPECT_EQ(run.Run(), kExitOk);
    const Wait* refused = run.FirstShowing(24, "Input data is incorrect");
    ASSERT_NE(refused, nullptr);
    // Down into the year row keeps column 39 (a valid year would jump to 42).
    bool reached = false;
    for (const Wait& w : run.console.waits()) reached = reached || (w.cursorRow == 17 && w.cursorColumn == 39);
    EXPECT_TRUE(reached);
    EXPECT_NE(run.FirstShowing(3, "19/4/1990 at 9:30 EST"), nullptr);
    EXPECT_EQ(run.DataFile(), "2\r\n9.30 \r\n19\r\n4 \r\n1990 \r\n40.4 \r\n80    \r\n");
  }
  {
    SCOPED_TRACE("zone name");
    ObservationTexts texts = kPittsburgh;
    texts.zoneText = "Europe/Berlix";  // no zone of the database
    ZoneRun run(texts);
    run.Key(keys::kAltC).Keys("\r");
    for (int i = 0; i < 20; ++i) run.Key(keys::kRight);
    run.Keys(" ");  // clears the name's last column
    run.Key(keys::kAltC).Keys("\r");
    for (int i = 0; i < 20; ++i) run.Key(keys::kLeft);
    run.Keys("2").Key(keys::kAltC).Keys("\r");  // "2urope/Berli": not zone 2
    for (int i = 0; i < 20; ++i) run.Key(keys::kLeft);
    run.Keys("2            ").Key(keys::kAltC);
    run.console.PushLine("2");
    run.Keys("\rx");
    EXPECT_EQ(run.Run(), kExitOk);
    // Refused on the form three times: as stored, with its last column cleared, and
    // with a zone number typed over its first letter only.
    int refusals = 0;
    bool previous = false;
    for (const Wait& w : run.console.waits()) {
      const bool now = w.display.RowText(24).find("Input data is incorrect") != std::string::npos;
      refusals += now && !previous;
      previous = now;
    }
    EXPECT_EQ(refusals, 3);
    const Wait* cleared = run.FirstShowing(13, "Europe/Berli ");
    ASSERT_NE(cleared, nullptr);
    // The name stands alone on its row, not run into the hint beside the field.
    const std::string shown = run.console.waits()[2].display.RowText(13).substr(kFieldColumn - 1, 41);
    EXPECT_EQ(shown, "Europe/Berlix" + std::string(28, ' '));
    EXPECT_NE(run.FirstShowing(3, "19/4/1990 at 9:30 EST"), nullptr);
    EXPECT_EQ(run.DataFile().substr(0, 3), "2\r\n");
  }
}

// A data file the extended form saved (a zone name, a year past 1999) opens that form in
// the classic program, saying so, and is calculated as saved.
TEST(ZoneForm, AnObservationTheExtendedFormSavedOpensThatForm) {
  struct Case {
    ObservationTexts texts;
    const char* header;  // of the Sun page
  };
  const Case cases[] = {
      {{"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-13.4"},
       "Astronomical Data for 21/12/2026 at 20:00 CET Lat= 52.5 Long= -13.4"},
      {{"2", "9.30", "19", "4", "2026", "40.4", "80"},
       "Astronomical Data for 19/4/2026 at 9:30 EST Lat= 40.4 Long= 80"},
      {{"+5.45", "6.00", "1", "1", "1650", "27.7", "-85.3"},
       "Astronomical Data for 1/1/1650 at 6:00 +0545 Lat= 27.7 Long= -85.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.zoneText + " " + c.texts.yearText);
    ZoneRun run(c.texts);
    run.Key(keys::kAltC);
    run.console.PushLine("2");
    run.Keys("\rx");
    EXPECT_EQ(run.Run(), kExitOk);
    const Wait& form = run.console.waits()[2];
    EXPECT_NE(form.display.RowText(13).find("Zone number, name or offset"), std::string::npos);
    EXPECT_EQ(testing::TrimRight(form.display.RowText(kFormMessageRow).substr(2, kFormMessageWidth)),
              std::string(kExtendedFormNote));
    EXPECT_NE(run.FirstShowing(3, c.header), nullptr);
  }
}

// The classic form reads "13.4E" as 13.4 west, "33.9S" as 33.9 north and "8:30" as 8.00:
// from a data file such a text gets the form's error line, not a calculation.
TEST(ZoneForm, TheClassicFormRefusesATextItWouldMisread) {
  for (const auto& [field, text] :
       {std::pair{kLongitudeField, "13.4E"}, std::pair{kLatitudeField, "33.9S"}, std::pair{kTimeField, "8:30"}}) {
    SCOPED_TRACE(text);
    ObservationTexts texts = kPittsburgh;
    texts.field(field) = text;
    ZoneRun run(texts);
    run.Key(keys::kAltC).Keys("\r").Key(keys::kAltX);
    EXPECT_EQ(run.Run(), kExitOk);
    const Wait* refused = run.FirstShowing(24, "Input data is incorrect");
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(refused->display.RowText(13).find("Time zone number"), std::string::npos);  // the classic form
    EXPECT_EQ(run.FirstShowing(3, "Output Options"), nullptr);
  }
}

// A zone at start without a place takes the zone's principal place where the data file
// was saved in another zone, and the hint row says so; --place gives a place and its
// zone; --now alone over a classic data file starts in the user's own zone.
TEST(ZoneForm, AZoneAtStartTakesItsPlace) {
  struct Case {
    const char* what;
    ObservationTexts stored;
    ProgramOptions options;
    const char* zone;
    const char* latitude;
    const char* longitude;
    const char* hint;  // row 20; "" for none
  };
  const ObservationTexts berlin{"Europe/Berlin", "20.00", "21", "12", "2026", "52.52", "-13.4"};
  ProgramOptions tokyo, newYork, now, berlinNow, sameZone, tokyoAtBerlin;
  tokyo.zoneText = "Asia/Tokyo";
  newYork.place = PlaceOption("new york");
  now.now = true;
  now.localZone = "Asia/Tokyo";
  berlinNow = now;
  sameZone.zoneText = "Europe/Berlin";
  tokyoAtBerlin = newYork;
  tokyoAtBerlin.zoneText = "Asia/Tokyo";
  const Case cases[] = {
      {"--tz", kPittsburgh, tokyo, "Asia/Tokyo", "35.65", "-139.74",
       "Place: Tokyo, 35.65 N 139.74 E, the zone's principal place"},
      {"--place", kPittsburgh, newYork, "America/New_York", "40.71", "74.01", "Place: New York, 40.71 N 74.01 W"},
      {"--place --tz", kPittsburgh, tokyoAtBerlin, "Asia/Tokyo", "40.71", "74.01", "Place: New York"},
      {"--now", kPittsburgh, now, "Asia/Tokyo", "35.65", "-139.74", "Place: Tokyo"},
      {"--now, zone saved by name", berlin, berlinNow, "Europe/Berlin", "52.52", "-13.4", ""},
      {"--tz of the saved zone", berlin, sameZone, "Europe/Berlin", "52.52", "-13.4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoneRun run(c.stored);
    const NowSource clock = run.options.clock;
    run.options = c.options;
    run.options.clock = clock;
    run.Key(keys::kAltX);
    EXPECT_EQ(run.Run(), kExitOk);
    const console::Display& form = run.console.waits()[2].display;
    EXPECT_EQ(FieldShown(form, kZoneField, kZoneNameWidth), c.zone);
    EXPECT_EQ(FieldShown(form, kLatitudeField, 6), c.latitude);
    EXPECT_EQ(FieldShown(form, kLongitudeField, 7), c.longitude);
    const std::string hint = testing::TrimRight(form.RowText(kFormHintRow).substr(1, 78));
    if (*c.hint == '\0') {
      EXPECT_EQ(hint, "") << hint;
    } else {
      EXPECT_NE(hint.find(c.hint), std::string::npos) << hint;
    }
  }
}

TEST(ZoneForm, StartingZoneOptionsGiveTheFieldTextOrSayWhy) {
  EXPECT_EQ(TzZoneText("Europe/Berlin"), "Europe/Berlin");
  EXPECT_EQ(TzZoneText("America/Argentina/ComodRivadavia"), "America/Argentina/ComodRivadavia");
  EXPECT_EQ(UtcOffsetZoneText("+5.45"), "+5.45");
  EXPECT_EQ(UtcOffsetZoneText("5"), "+5");  // not zone 5
  EXPECT_EQ(UtcOffsetZoneText("-3.30"), "-3.30");
  for (const char* name : {"Nowhere/Atlantis", "2", ""}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(TzZoneText(name), UsageError);
  }
  for (const char* offset : {"+15", "5.75", "Europe/Berlin", ""}) {
    SCOPED_TRACE(offset);
    EXPECT_THROW(UtcOffsetZoneText(offset), UsageError);
  }
}

TEST(ZoneForm, ElevationIsWholeMetresUpToNineThousand) {
  EXPECT_EQ(ElevationMetres("0"), 0);
  EXPECT_EQ(ElevationMetres("3640"), 3640);
  EXPECT_EQ(ElevationMetres("9000"), 9000);
  for (const char* text : {"9001", "-5", "3e3", "12.5", "", "00009001"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ElevationMetres(text), UsageError);
  }
}

}  // namespace
}  // namespace sky::mainflow
