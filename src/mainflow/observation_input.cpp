// The observation form and its editor.
#include "mainflow/observation_input.h"

#include <algorithm>

#include "mainflow/datafile.h"

namespace sky::mainflow {

namespace {

constexpr int kFirstFieldRow = 13;
constexpr int kLastFieldRow = 19;

}  // namespace

void LoadObservation(Program& p) {
  p.trapInstalled = true;
  p.texts = ReadObservationFile(p.DataFilePath());
}

void ShowObservationFields(const ObservationTexts& texts, console::Display& display) {
  // Only what fits between column 39 and the right edge is printed: a longer text would
  // wrap onto the next row and cover the field below it.
  constexpr std::size_t kRoom = console::kColumns - kFieldColumn + 1;
  for (int i = 0; i < kFieldCount; ++i) {
    const std::string& text = texts.field(i);
    display.Locate(kFirstFieldRow + i, kFieldColumn);
    display.PrintLine(std::string_view(text).substr(0, std::min(text.size(), kRoom)));
  }
}

void ApplyCursorLimits(EditorState& e, const FieldTable& fields) {
  if (e.cursorRow < kFirstFieldRow) e.cursorRow = kFirstFieldRow;
  if (e.cursorRow > kLastFieldRow) e.cursorRow = kLastFieldRow;
  if (e.cursorColumn < kFieldColumn) e.cursorColumn = kFieldColumn;
  switch (e.cursorRow) {
    case 13:
      if (e.cursorColumn > 39) e.cursorColumn = 39;
      break;
    case 14:
      if (e.cursorColumn > 43) e.cursorColumn = 43;
      break;
    case 15:
    case 16:
      if (e.cursorColumn > 40) e.cursorColumn = 40;
      break;
    case 17: {
      // Only the year's own columns can be typed (by default its last two digits); left
      // of them the cursor jumps to the last one.
      const FieldSpec& year = fields[kYearField];
      if (e.cursorColumn < year.firstColumn) e.cursorColumn = year.lastColumn;
      if (e.cursorColumn > year.lastColumn) e.cursorColumn = year.lastColumn;
      break;
    }
    case 18:
      if (e.cursorColumn > 43) e.cursorColumn = 43;
      break;
    case 19:
      if (e.cursorColumn > 44) e.cursorColumn = 44;
      break;
  }
}

EditOutcome EditObservation(Program& p, console::Console& console) {
  console::Display& d = console.display();
  EditorState& e = p.editor;
  e.cursorRow = kFirstFieldRow;
  e.cursorColumn = kFieldColumn;
  d.Locate(e.cursorRow, e.cursorColumn);
  d.SetCursorVisible(true);
  for (;;) {
    e.keyPressed = console.WaitKey();
    if (e.keyPressed.empty()) continue;
    const auto first = static_cast<unsigned char>(e.keyPressed[0]);
    if (first >= 32 && first <= 126) {
      // Overwrites the character under the cursor in the colours in force.
      d.Print(e.keyPressed.substr(0, 1));
      e.cursorColumn += 1;
    }
    if (first == console::keys::kEnter) {
      if (e.cursorRow == kLastFieldRow) {
        e.cursorRow = kFirstFieldRow;
      } else {
        // Straight to the start of the next row, without the limits: in the year row
        // the first character typed lands in column 39.
        e.cursorRow += 1;
        e.cursorColumn = kFieldColumn;
        d.Locate(e.cursorRow, e.cursorColumn);
        continue;
      }
    }
    if (e.keyPressed.size() == 2) {
      const EditOutcome outcome = HandleEditKey(p, console);
      if (outcome == EditOutcome::kLeave) return outcome;
      if (p.inputAccepted == 1) {
        d.SetCursorVisible(false);
        return EditOutcome::kCalculate;
      }
    }
    ApplyCursorLimits(e, p.fields);
    d.Locate(e.cursorRow, e.cursorColumn);
  }
}

EditOutcome HandleEditKey(Program& p, console::Console& console) {
  EditorState& e = p.editor;
  if (e.keyPressed.size() < 2) return EditOutcome::kContinue;
  switch (static_cast<unsigned char>(e.keyPressed[1])) {
    case console::keys::kUp: e.cursorRow -= 1; break;
    case console::keys::kDown: e.cursorRow += 1; break;
    case console::keys::kRight: e.cursorColumn += 1; break;
    case console::keys::kLeft: e.cursorColumn -= 1; break;
    case console::keys::kAltC:
      p.inputAccepted = 1;
      ReadFieldsFromScreen(p.texts, console.display());
      ValidateObservation(p, console);
      break;
    case console::keys::kAltX: SaveObservation(p); return EditOutcome::kLeave;
    default: break;
  }
  return EditOutcome::kContinue;
}

std::string ReadScreenField(const console::Display& display, int row, int width) {
  std::string text;
  for (int c = kFieldColumn; c < kFieldColumn + width; ++c) text += static_cast<char>(display.CharAt(row, c));
  return text;
}

void ReadFieldsFromScreen(ObservationTexts& texts, const console::Display& display) {
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldSpec& f = kFields[static_cast<std::size_t>(i)];
    texts.field(i) = ReadScreenField(display, f.row, f.width);
  }
}

void ValidateObservation(Program& p, console::Console& console) {
  if (FirstInvalidField(p.texts, p.fields) < 0) return;
  ReportInputError(p.editor, console);
  p.inputAccepted = 0;
}

void ReportInputError(EditorState& editor, console::Console& console) {
  console::Display& d = console.display();
  d.Locate(24, 3);
  console.Beep();
  d.Print(kInputErrorPrompt);
  console::ReadLine(console, console::ColumnsLeftOnRow(console.display()));
  d.Locate(24, 3);
  d.Print(std::string(76, ' '));
  editor.keyPressed.clear();
}

void SaveObservation(const Program& p) { WriteObservationFile(p.DataFilePath(), p.texts); }

}  // namespace sky::mainflow
