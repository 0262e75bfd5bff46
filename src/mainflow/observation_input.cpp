// The observation form and its editor.
#include "mainflow/observation_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "mainflow/datafile.h"
#include "mainflow/held_data_file.h"
#include "mainflow/main_loop.h"
#include "text/text.h"

namespace sky::mainflow {

namespace {

int FirstFieldRow(const FieldTable& fields) { return fields.front().row; }
int LastFieldRow(const FieldTable& fields) { return fields.back().row; }

// Columns of a text as ShowObservationFields leaves it on the form: what fits before the
// right edge, trailing blanks not counted.
int ShownLength(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  const std::size_t length = end == std::string::npos ? 0 : end + 1;
  return static_cast<int>(std::min<std::size_t>(length, console::kColumns - kFieldColumn + 1));
}

const FieldSpec* FieldOnRow(const FieldTable& fields, int row) {
  for (const FieldSpec& f : fields)
    if (f.row == row) return &f;
  return nullptr;
}

// Takes the character at `column` out of the field: the rest of the field moves one
// column left, and its last column becomes blank.
void CloseUp(console::Display& d, const FieldSpec& f, int column) {
  std::string rest;
  for (int c = column + 1; c <= f.lastColumn; ++c) rest += static_cast<char>(d.CharAt(f.row, c));
  rest += ' ';
  d.Locate(f.row, column);
  d.Print(rest);
}

// The column after the field's last character that is not blank; its first column for
// an empty field.
int EndOfText(const console::Display& d, const FieldSpec& f) {
  int end = f.firstColumn;
  for (int c = f.firstColumn; c <= f.lastColumn; ++c)
    if (d.CharAt(f.row, c) != ' ') end = c + 1;
  return end;
}

// Backspace, Delete, Home and End of the extended form, as a line editor has them,
// within the field on the cursor's row. False for another key.
bool LineEditorKey(EditorState& e, console::Display& d, const FieldTable& form) {
  const FieldSpec* f = FieldOnRow(form, e.cursorRow);
  if (f == nullptr) return false;
  const bool atEnd = e.atFieldEnd;
  e.atFieldEnd = false;
  if (e.keyPressed.size() == 1 && e.keyPressed[0] == console::keys::kBackspace) {
    if (atEnd) {
      CloseUp(d, *f, f->lastColumn);
    } else if (e.cursorColumn > f->firstColumn) {
      e.cursorColumn -= 1;
      CloseUp(d, *f, e.cursorColumn);
    }
    return true;
  }
  if (e.keyPressed.size() != 2 || e.keyPressed[0] != '\0') return false;
  switch (static_cast<unsigned char>(e.keyPressed[1])) {
    case console::keys::kDelete: CloseUp(d, *f, std::clamp(e.cursorColumn, f->firstColumn, f->lastColumn)); return true;
    case console::keys::kHome: e.cursorColumn = f->firstColumn; return true;
    case console::keys::kEnd: {
      const int end = EndOfText(d, *f);
      e.cursorColumn = std::min(end, f->lastColumn);
      e.atFieldEnd = end > f->lastColumn;
      return true;
    }
    default: return false;
  }
}

std::optional<double> WholeNumber(const std::string& text) {
  const double v = ConvertNumber(text);
  if (!(std::fabs(v - std::nearbyint(v)) <= 1e-6)) return std::nullopt;
  return v;
}

std::string Capitalised(const char* label) {
  std::string s = label;
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// What each field takes, for a refusal of the extended form.
std::string Takes(int i, const FieldSpec& f) {
  const auto bound = [](double v) { return std::to_string(static_cast<long long>(v)); };
  const std::string range = bound(f.low) + " to " + bound(f.high);
  switch (i) {
    case kTimeField: return "a time 0 to 24 as hh.mm or hh:mm, minutes below 60";
    case kLatitudeField: return range + ", south negative, or 33.9S";
    case kLongitudeField: return range + ", east negative, or 13.4E";
    default: return range;
  }
}

// Field `i`'s refusal in the extended form: its name, its text, and why.
std::string ExtendedRefusal(const ObservationTexts& texts, int i, const FieldTable& fields) {
  const FieldSpec& f = fields[static_cast<std::size_t>(i)];
  std::string shown = texts.field(i);
  shown.erase(shown.find_last_not_of(' ') + 1);
  const std::string head = Capitalised(f.label) + " " + text::Quoted(shown) + ": ";
  if (i == kZoneField) {
    try {
      ZoneOfField(texts.zoneText, fields);
    } catch (const civil::ZoneError& e) {
      return head + e.what() + ".";
    }
  }
  if (i == kTimeField && !MinutesBelow60(texts, fields) && FieldValue(texts, i, fields) <= f.high)
    return head + "the minutes must be below 60.";
  const bool number = ReadsWhole(shown, i, fields);
  return head + (number ? "out of range" : "not a number") + "; the " + f.label + " must be " + Takes(i, f) + ".";
}

// The field a zone's refusal of the texts' clock time concerns: a day, month or year
// that is not whole, else the time.
int ClockRefusalField(const ObservationTexts& texts) {
  for (const int i : {kDayField, kMonthField, kYearField})
    if (!WholeNumber(texts.field(i))) return i;
  return kTimeField;
}

}  // namespace

void LoadObservation(Program& p, console::Console& console) {
  p.trapInstalled = true;
  p.texts = ReadDataFileAsked(console, p.DataFilePath());
}

void ShowObservationFields(const ObservationTexts& texts, console::Display& display, const FieldTable& fields) {
  // Only what fits between column 39 and the right edge is printed: a longer text would
  // wrap onto the next row and cover the field below it.
  constexpr std::size_t kRoom = console::kColumns - kFieldColumn + 1;
  for (int i = 0; i < kFieldCount; ++i) {
    const std::string& text = texts.field(i);
    const FieldSpec& f = fields[static_cast<std::size_t>(i)];
    // A refused text longer than its field would run into the hint beside it and read
    // as one word with it ("Europe/Berlinm the list above"): the row is cleared to the
    // frame first, so that the text stands alone where it can be typed over.
    if (text.size() > static_cast<std::size_t>(f.width) && !FieldPasses(texts, i, fields)) {
      display.Locate(f.row, kFieldColumn);
      display.Print(std::string(console::kColumns - kFieldColumn, ' '));
    }
    display.Locate(kFields[static_cast<std::size_t>(i)].row, kFieldColumn);
    display.PrintLine(std::string_view(text).substr(0, std::min(text.size(), kRoom)));
  }
}

void ApplyCursorLimits(EditorState& e, const FieldTable& fields) {
  e.cursorRow = std::clamp(e.cursorRow, FirstFieldRow(fields), LastFieldRow(fields));
  if (e.cursorColumn < kFieldColumn) e.cursorColumn = kFieldColumn;
  for (const FieldSpec& f : fields) {
    if (f.row != e.cursorRow) continue;
    // Only the field's own columns can be typed (the default year only its last two
    // digits); left of them the cursor jumps to the last one.
    if (e.cursorColumn < f.firstColumn) e.cursorColumn = f.lastColumn;
    if (e.cursorColumn > f.lastColumn) e.cursorColumn = f.lastColumn;
  }
}

FieldTable FormFields(const ObservationTexts& texts, const FieldTable& fields) {
  FieldTable form = fields;
  for (int i = 0; i < kFieldCount; ++i) {
    if (FieldPasses(texts, i, fields)) continue;
    // A stored text the checks refuse (a year or a zone name of the extended form, say)
    // must be reachable wherever it shows, or the user could not type it over.
    FieldSpec& f = form[static_cast<std::size_t>(i)];
    const int shown = ShownLength(texts.field(i));
    f.firstColumn = kFieldColumn;
    f.lastColumn = std::max(f.lastColumn, kFieldColumn + shown - 1);
    f.width = std::max(f.width, shown);
  }
  return form;
}

EditOutcome EditObservation(Program& p, console::Console& console) {
  console::Display& d = console.display();
  EditorState& e = p.editor;
  p.formFields = FormFields(p.texts, p.fields);
  const FieldTable& form = p.formFields;
  e.cursorRow = FirstFieldRow(form);
  e.cursorColumn = kFieldColumn;
  d.Locate(e.cursorRow, e.cursorColumn);
  d.SetCursorVisible(true);
  for (;;) {
    e.keyPressed = console.WaitKey();
    if (e.messageShown) {  // a message lasts until the next key
      ClearFormMessage(d, &e.covered);
      e.messageShown = false;
    }
    if (e.keyPressed.empty()) continue;
    // The extended form edits its fields as a line editor does; the classic form keeps
    // its keys as they are.
    if (p.extendedForm() && LineEditorKey(e, d, form)) {
      ApplyCursorLimits(e, form);
      d.Locate(e.cursorRow, e.cursorColumn);
      continue;
    }
    const auto first = static_cast<unsigned char>(e.keyPressed[0]);
    if (first >= 32 && first <= 126) {
      const FieldSpec* f = FieldOnRow(form, e.cursorRow);
      e.atFieldEnd = f != nullptr && e.cursorColumn == f->lastColumn;
      // Overwrites the character under the cursor in the colours in force.
      d.Print(e.keyPressed.substr(0, 1));
      e.cursorColumn += 1;
    } else {
      e.atFieldEnd = false;
    }
    if (first == console::keys::kEnter) {
      if (e.cursorRow == LastFieldRow(form)) {
        e.cursorRow = FirstFieldRow(form);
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
    ApplyCursorLimits(e, form);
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
      ReadFieldsFromScreen(p.texts, console.display(), p.formFields);
      ValidateObservation(p, console);
      break;
    case console::keys::kAltX: SaveObservation(p, console); return EditOutcome::kLeave;
    case console::keys::kAltN:
      if (p.extendedForm()) FillInNow(p, console);
      break;
    default: break;
  }
  return EditOutcome::kContinue;
}

void FillInNow(Program& p, console::Console& console) {
  console::Display& d = console.display();
  const FieldSpec& zoneField = p.formFields[kZoneField];
  std::string error;
  const auto zone = ZoneOfText(ReadScreenField(d, zoneField.row, zoneField.width), &error);
  if (!zone) {
    ShowFormMessage(d, error, &p.editor.covered);
    p.editor.messageShown = true;
    return;
  }
  const ClockTexts now = ClockTextsAt(*zone, p.now());
  const int row = d.cursorRow(), column = d.cursorColumn();
  const auto put = [&](int field, const std::string& text) {
    const FieldSpec& f = p.formFields[static_cast<std::size_t>(field)];
    std::string shown = text;
    if (shown.size() < static_cast<std::size_t>(f.width)) shown.resize(static_cast<std::size_t>(f.width), ' ');
    d.Locate(f.row, kFieldColumn);
    d.Print(shown);
  };
  put(kTimeField, now.time);
  put(kDayField, now.day);
  put(kMonthField, now.month);
  put(kYearField, now.year);
  d.Locate(row, column);
}

std::string ReadScreenField(const console::Display& display, int row, int width) {
  std::string text;
  for (int c = kFieldColumn; c < kFieldColumn + width; ++c) text += static_cast<char>(display.CharAt(row, c));
  return text;
}

void ReadFieldsFromScreen(ObservationTexts& texts, const console::Display& display, const FieldTable& fields) {
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldSpec& f = fields[static_cast<std::size_t>(i)];
    std::string text = ReadScreenField(display, f.row, f.width);
    // A field wider than the classic form's (the extended zone, a widened stored text)
    // keeps no blanks past the default width: the data file holds "Europe/Berlin", not
    // the empty columns after it, and a default field reads back as it always has.
    const auto keep = static_cast<std::size_t>(kFields[static_cast<std::size_t>(i)].width);
    while (text.size() > keep && text.back() == ' ') text.pop_back();
    texts.field(i) = std::move(text);
  }
}

bool FieldPasses(const ObservationTexts& texts, int i, const FieldTable& fields) {
  // The one check of the observation, with every other field let through.
  FieldTable only = fields;
  for (int k = 0; k < kFieldCount; ++k) {
    if (k == i) continue;
    FieldSpec& f = only[static_cast<std::size_t>(k)];
    f.low = -std::numeric_limits<double>::infinity();
    f.high = std::numeric_limits<double>::infinity();
    f.zoneNames = false;
  }
  return FirstInvalidField(texts, only) < 0;
}

std::string ZoneRefusal(const ObservationTexts& texts, const FieldTable& fields) {
  try {
    const auto state = std::make_unique<ephemeris::State>();
    ParseObservation(texts, ZoneOfField(texts.zoneText, fields), *state);
    return "";
  } catch (const civil::ZoneError& e) {
    return e.what();
  }
}

void ValidateObservation(Program& p, console::Console& console) {
  int bad = FirstInvalidField(p.texts, p.fields);
  if (!p.extendedForm()) {
    // A field widened over a refused stored text holds what typing left of it: zone 2
    // typed over "Europe/Berlix" reads "2urope/Berlix", which the classic reading would
    // take for zone 2. Only a text that fits the classic field is taken.
    for (int i = 0; i < kFieldCount && bad < 0; ++i) {
      const std::size_t width = static_cast<std::size_t>(p.fields[static_cast<std::size_t>(i)].width);
      const std::string& text = p.texts.field(i);
      const std::size_t end = text.find_last_not_of(' ');
      if (end != std::string::npos && end + 1 > width) bad = i;
    }
    if (bad < 0) return;
    ReportInputError(p.editor, console);
    p.inputAccepted = 0;
    return;
  }
  // The extended form names the refused field and says why at once, on two rows where
  // one is too short, and puts the cursor on that field. A zone with daylight saving
  // must also find the instant of the clock time: one the clocks skip is refused too.
  int field = bad;
  std::string reason;
  if (bad >= 0) {
    reason = ExtendedRefusal(p.texts, bad, p.fields);
  } else if (const std::string why = ZoneRefusal(p.texts, p.fields); !why.empty()) {
    field = ClockRefusalField(p.texts);
    std::string shown = p.texts.field(field);
    shown.erase(shown.find_last_not_of(' ') + 1);
    reason =
        Capitalised(p.fields[static_cast<std::size_t>(field)].label) + " " + text::Quoted(shown) + ": " + why + ".";
  }
  if (reason.empty()) return;
  p.inputAccepted = 0;
  console.Beep();
  // No error line waits for Enter: the form goes on at once (a face that took the beep
  // for the error line hears so).
  if (p.observer != nullptr) p.observer->StepReached(RunStep::kForm);
  ShowFormMessage(console.display(), reason, &p.editor.covered);
  p.editor.messageShown = true;
  p.editor.keyPressed.clear();
  p.editor.cursorRow = p.formFields[static_cast<std::size_t>(field)].row;
  p.editor.cursorColumn = p.formFields[static_cast<std::size_t>(field)].firstColumn;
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

bool SaveObservation(const Program& p, console::Console& console) {
  if (!SaveDataFileAsked(console, p.DataFilePath(), p.texts)) return false;
  if (p.observer) p.observer->ObservationSaved(p.texts);
  return true;
}

}  // namespace sky::mainflow
