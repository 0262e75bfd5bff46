// The overwrite editor of the observation form: its cursor limits per row, Enter and the
// arrows, what typing overwrites, and the calculate key with its range checks and error
// line. Each case shows the fields, feeds keys and stops when the keys run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainflow/observation_input.h"
#include "support.h"

namespace sky::mainflow {
namespace {

namespace keys = console::keys;
using testing::RecordingConsole;

const std::string kUp = keys::Extended(keys::kUp);
const std::string kDown = keys::Extended(keys::kDown);
const std::string kLeft = keys::Extended(keys::kLeft);
const std::string kRight = keys::Extended(keys::kRight);
const std::string kF1 = keys::Extended(keys::kF1);
const std::string kAltC = keys::Extended(keys::kAltC);
const std::string kEnter(1, keys::kEnter);
const std::string kEscape(1, keys::kEscape);
const std::string kTab(1, keys::kTab);
const std::string kBackspace(1, keys::kBackspace);
const std::string kDelete = keys::Extended(keys::kDelete);
const std::string kHome = keys::Extended(keys::kHome);
const std::string kEnd = keys::Extended(keys::kEnd);

const ObservationTexts kStart{"2", "9.30 ", "19", "4 ", "1990 ", "40.4 ", "80    "};

std::vector<std::string> Repeat(const std::string& key, int n, std::vector<std::string> then = {}) {
  std::vector<std::string> keys(static_cast<std::size_t>(n), key);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

struct EditRun {
  Program p;
  RecordingConsole console;

  explicit EditRun(const std::vector<std::string>& keys) {
    ShowObservationFields(kStart, console.display());
    p.texts = kStart;
    for (const std::string& k : keys) console.PushKey(k);
    EXPECT_THROW(EditObservation(p, console), console::ScriptExhausted);
  }
  std::string Field(int i) const {
    const FieldSpec& f = kFields[static_cast<std::size_t>(i)];
    return ReadScreenField(console.display(), f.row, f.width);
  }
};

TEST(Editor, CursorFollowsTheLimitsOfEachRow) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int row, column;
  };
  const Case cases[] = {
      {"start", {}, 13, 39},
      {"up on the first row", {kUp}, 13, 39},
      {"left of the first column", {kLeft}, 13, 39},
      {"zone is one column", {kRight, kRight}, 13, 39},
      {"enter goes to column 39 of the next row", {kEnter}, 14, 39},
      {"time reaches column 43", Repeat(kEnter, 1, Repeat(kRight, 9)), 14, 43},
      {"day and month reach column 40", Repeat(kEnter, 2, Repeat(kRight, 5)), 15, 40},
      {"down keeps the column, then the limits", Repeat(kEnter, 1, {kRight, kRight, kRight, kRight, kDown}), 15, 40},
      {"up from the time field's end", Repeat(kEnter, 1, Repeat(kRight, 4, {kUp})), 13, 39},
      {"enter into the year row skips the limits", Repeat(kEnter, 4), 17, 39},
      {"down into the year row lands on 42", Repeat(kEnter, 3, {kDown}), 17, 42},
      {"left in the year row", Repeat(kEnter, 3, {kDown, kLeft}), 17, 41},
      {"left past 41 jumps back to 42", Repeat(kEnter, 3, {kDown, kLeft, kLeft}), 17, 42},
      {"right stops at 42", Repeat(kEnter, 3, {kDown, kRight, kRight}), 17, 42},
      {"escape re-applies the limits", Repeat(kEnter, 4, {kEscape}), 17, 42},
      {"tab re-applies the limits", Repeat(kEnter, 4, {kTab}), 17, 42},
      {"backspace re-applies the limits", Repeat(kEnter, 4, {kBackspace}), 17, 42},
      {"an unused extended key re-applies the limits", Repeat(kEnter, 4, {kF1}), 17, 42},
      {"latitude reaches 43", Repeat(kEnter, 5, Repeat(kRight, 9)), 18, 43},
      {"longitude reaches 44", Repeat(kEnter, 6, Repeat(kRight, 9)), 19, 44},
      {"down on the last row", Repeat(kEnter, 6, {kDown}), 19, 39},
      {"enter on the last row wraps to the first", Repeat(kEnter, 7), 13, 39},
      {"the wrap keeps the column, then the limits", Repeat(kEnter, 6, Repeat(kRight, 5, {kEnter})), 13, 39},
      {"enter on row 18 from its last column", Repeat(kEnter, 5, Repeat(kRight, 4, {kEnter})), 19, 39},
      {"typing in the last column stays there", Repeat(kEnter, 1, {"1", "2", ".", "4", "5", "6", "7"}), 14, 43},
      {"home and end do nothing on the classic form", Repeat(kEnter, 1, {kRight, kEnd, kRight, kHome}), 14, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRun run(c.keys);
    EXPECT_EQ(run.p.editor.cursorRow, c.row);
    EXPECT_EQ(run.p.editor.cursorColumn, c.column);
    EXPECT_EQ(run.console.display().cursorRow(), c.row);
    EXPECT_EQ(run.console.display().cursorColumn(), c.column);
    EXPECT_TRUE(run.console.display().cursorVisible());
  }
}

TEST(Editor, TypingOverwritesTheFieldsInPlace) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int field;
    const char* text;  // what the field's columns show afterwards
  };
  const Case cases[] = {
      {"zone, typed twice", {"7", "8"}, 0, "8"},
      {"time, the last column overwritten again", Repeat(kEnter, 1, {"1", "2", ".", "4", "5", "6", "7"}), 1, "12.47"},
      {"day", Repeat(kEnter, 2, {"2", "1"}), 2, "21"},
      {"year after enter: one character in column 39", Repeat(kEnter, 4, {"8"}), 4, "8990 "},
      {"year after enter: then only column 42", Repeat(kEnter, 4, {"8", "5", "6"}), 4, "8996 "},
      {"year through its two digits", Repeat(kEnter, 3, {kDown, kLeft, "8", "5"}), 4, "1985 "},
      {"latitude with a letter", Repeat(kEnter, 5, {"4", "0", ".", "4", "N"}), 5, "40.4N"},
      {"keys outside printable ASCII print nothing", {"\x7f"}, 0, "2"},
      {"an extended key prints nothing", {kF1}, 0, "2"},
      {"backspace and delete take nothing on the classic form", Repeat(kEnter, 1, {kRight, kBackspace, kDelete}), 1,
       "9.30 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRun run(c.keys);
    EXPECT_EQ(run.Field(c.field), c.text);
    // The texts in memory change only when the calculate key reads them back.
    EXPECT_EQ(run.p.texts, kStart);
  }
  // What lies past a field stays on the screen: the column after the time field.
  EditRun run(Repeat(kEnter, 1, {"1", "2", ".", "4", "5", "6"}));
  EXPECT_EQ(run.console.display().CharAt(14, 44), ' ');
}

// The extended form edits a field as any line editor does: Backspace takes the character
// before the cursor, Delete the one under it, the rest of the field closing up; Home and
// End go to the field's first column and past its text. Where typing has filled the
// field's last column (the cursor cannot move past it), Backspace takes that character.
TEST(Editor, TheExtendedFormEditsAFieldAsALineEditorDoes) {
  const ObservationTexts start{"Europe/Berlin", "20.00", "21", "12", "2026", "52.5", "-13.4"};
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int field;
    const char* text;  // the field's columns afterwards, blanks after it dropped
    int column;        // the cursor's
  };
  const Case cases[] = {
      {"backspace at the first column takes nothing", {kBackspace}, 0, "Europe/Berlin", 39},
      {"end goes past the text", {kEnd}, 0, "Europe/Berlin", 52},
      {"end, then backspace", {kEnd, kBackspace, kBackspace, kBackspace}, 0, "Europe/Ber", 49},
      {"end, then home", {kEnd, kHome}, 0, "Europe/Berlin", 39},
      {"backspace closes up", {kRight, kRight, kBackspace}, 0, "Erope/Berlin", 40},
      {"delete closes up", {kRight, kDelete, kDelete}, 0, "Eope/Berlin", 40},
      {"delete past the text takes nothing", {kEnd, kDelete}, 0, "Europe/Berlin", 52},
      {"backspace, then typing",
       {kEnd, kBackspace, kBackspace, kBackspace, kBackspace, "i", "n"},
       0,
       "Europe/Bein",
       50},
      {"typed into the last column, then backspace", Repeat(kEnter, 1, {"1", "2", ".", "4", "5", kBackspace}), 1,
       "12.4", 43},
      {"... and typing again", Repeat(kEnter, 1, {"1", "2", ".", "4", "5", kBackspace, "7"}), 1, "12.47", 43},
      {"end of a full field, then backspace", Repeat(kEnter, 1, {kEnd, kBackspace, kBackspace}), 1, "20.", 42},
      {"an arrow in between: backspace takes the one before",
       Repeat(kEnter, 1, {"1", "2", ".", "4", "5", kLeft, kRight, kBackspace}), 1, "12.5", 42},
      {"the year's four columns", Repeat(kEnter, 4, {kEnd, kBackspace, kBackspace, "9", "9"}), 4, "2099", 42},
      {"the longitude's seven columns", Repeat(kEnter, 6, {kEnd, kBackspace, "7", "E"}), 6, "-13.7E", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.fields = kExtendedFields;
    p.texts = start;
    RecordingConsole console;
    ShowObservationFields(start, console.display(), kExtendedFields);
    for (const std::string& k : c.keys) console.PushKey(k);
    EXPECT_THROW(EditObservation(p, console), console::ScriptExhausted);
    const FieldSpec& f = kExtendedFields[static_cast<std::size_t>(c.field)];
    EXPECT_EQ(testing::TrimRight(ReadScreenField(console.display(), f.row, f.width)), c.text);
    EXPECT_EQ(p.editor.cursorRow, f.row);
    EXPECT_EQ(p.editor.cursorColumn, c.column);
    EXPECT_EQ(console.display().cursorColumn(), c.column);
    // What lies right of the field stays as it was.
    EXPECT_EQ(console.display().CharAt(f.row, f.lastColumn + 1), ' ');
  }
}

TEST(Editor, CalculateKeyReadsTheFieldsBackAndAcceptsValidValues) {
  Program p;
  RecordingConsole console;
  ShowObservationFields({"2", "9.30", "19", "4", "1990", "40.4", "80"}, console.display());
  console.PushKeys("5");
  console.PushExtended(keys::kAltC);
  EXPECT_EQ(EditObservation(p, console), EditOutcome::kCalculate);
  EXPECT_EQ(p.inputAccepted, 1);
  EXPECT_FALSE(console.display().cursorVisible());
  EXPECT_EQ(console.beeps(), 0);
  // Read at each field's width, blanks of the screen included.
  EXPECT_EQ(p.texts, (ObservationTexts{"5", "9.30 ", "19", "4 ", "1990 ", "40.4 ", "80    "}));
}

TEST(Editor, ValueOutOfRangeShowsTheErrorLineAndEditingGoesOn) {
  Program p;
  RecordingConsole console;
  ShowObservationFields(kStart, console.display());
  p.texts = kStart;
  // Zone 0 is refused; the error line waits for Enter (what is typed there is dropped).
  console.PushKeys("0");
  console.PushExtended(keys::kAltC);
  console.PushKeys("zz\r");
  EXPECT_THROW(EditObservation(p, console), console::ScriptExhausted);

  const auto& waits = console.waits();
  ASSERT_EQ(waits.size(), 6u);  // "0", Alt-C, the three keys of the error line, the next key
  const testing::Wait& atError = waits[2];
  EXPECT_EQ(atError.beeps, 1);
  EXPECT_EQ(atError.display.RowText(24).substr(2, std::string(kInputErrorPrompt).size()), kInputErrorPrompt);
  EXPECT_EQ(atError.cursorRow, 24);
  EXPECT_EQ(atError.cursorColumn, 3 + static_cast<int>(std::string(kInputErrorPrompt).size()));

  // Afterwards the line is blank from column 3 to 78 and the cursor is back in the zone.
  const testing::Wait& after = waits.back();
  EXPECT_EQ(after.display.RowText(24).substr(2, 76), std::string(76, ' '));
  EXPECT_EQ(after.cursorRow, 13);
  EXPECT_EQ(after.cursorColumn, 39);
  EXPECT_EQ(p.inputAccepted, 0);
  EXPECT_TRUE(p.editor.keyPressed.empty());
  // The rejected values are already the texts in memory.
  EXPECT_EQ(p.texts.zoneText, "0");
}

TEST(Editor, OnlyTheFirstFieldOutOfRangeIsReported) {
  Program p;
  RecordingConsole console;
  // Month and day both out of range: one error line, one beep.
  ShowObservationFields({"2", "9.30", "32", "13", "1990", "40.4", "80"}, console.display());
  console.PushExtended(keys::kAltC);
  console.PushKeys("\r");
  console.PushKeys("\r");  // Enter on row 13 moves on; no second error line
  EXPECT_THROW(EditObservation(p, console), console::ScriptExhausted);
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(p.editor.cursorRow, 14);
}

TEST(Editor, LongTextsStopAtTheRightEdge) {
  console::Display d;
  d.Locate(1, 1);
  for (int r = 13; r <= 20; ++r) {
    d.Locate(r, 1);
    d.Print(std::string(80, '.'));
  }
  ObservationTexts texts = kStart;
  texts.zoneText = std::string(200, 'Z');
  texts.timeText = std::string("\x01\x1b[2J\xB0", 6);
  ShowObservationFields(texts, d);
  EXPECT_EQ(d.RowText(13), std::string(38, '.') + std::string(42, 'Z'));
  // The next row is the time field's, not the rest of the zone text.
  EXPECT_EQ(d.RowText(14).substr(38, 6), std::string("\x01\x1b[2J\xB0", 6));
  EXPECT_EQ(d.RowText(14).substr(0, 38), std::string(38, '.'));
  EXPECT_EQ(d.RowText(14).substr(44), std::string(36, '.'));
}

}  // namespace
}  // namespace sky::mainflow
