// The observation form: loading the field texts from the data file, showing them on the
// input screen, the overwrite editor with its cursor limits, reading the texts back from
// the screen, checking their ranges with the error line, and saving them.
#pragma once

#include <string>

#include "console/console.h"
#include "mainflow/program.h"

namespace sky::mainflow {

// The error line of a value out of range, shown at row 24, column 3.
inline constexpr const char* kInputErrorPrompt =
    "        ***  Input data is incorrect. Press Enter to revise input. *** ";

enum class EditOutcome {
  kContinue,   // go on editing
  kCalculate,  // the calculate key passed validation
  kLeave,      // the leave key saved the texts; the program is to end
};

// Installs the error trap and reads the seven field texts from the data file. Throws
// DataFileError when the file is missing, unreadable or shorter than seven lines, and
// DataFileBusy when the user leaves while another program holds it.
void LoadObservation(Program& p, console::Console& console);

// Field text i at row 12 + i, column 39, each followed by a line end. A text never runs
// past column 80, so an overlong one cannot spill over the rows below; one that is
// longer than its field of `fields` and refused by it clears its row to the frame first.
void ShowObservationFields(const ObservationTexts& texts, console::Display& display,
                           const FieldTable& fields = kFields);

// The editing loop: returns kCalculate once the calculate key has passed validation
// (cursor hidden), or kLeave after the leave key has saved the texts.
EditOutcome EditObservation(Program& p, console::Console& console);

// The extended-key part of the editor, on the scan code of p.editor.keyPressed.
EditOutcome HandleEditKey(Program& p, console::Console& console);

// The cursor limits of the form, applied to the editor's row and column: the rows of the
// table's first and last fields, and on each row its field's columns.
void ApplyCursorLimits(EditorState& editor, const FieldTable& fields = kFields);

// Whether field i's text passes its check of FirstInvalidField (its number within the
// field's range, or a zone where the zone field takes names).
bool FieldPasses(const ObservationTexts& texts, int i, const FieldTable& fields);
// Why a zone that takes names cannot place the texts' clock time (a time the clocks skip,
// a fractional day), or "".
std::string ZoneRefusal(const ObservationTexts& texts, const FieldTable& fields);

// The form's cursor limits and read-back widths for `texts` as loaded: `fields`, except
// that a text which does not pass its check may be typed over in every column it shows
// in (a year 2026 or a zone name on the classic form). Texts that pass keep the table's.
FieldTable FormFields(const ObservationTexts& texts, const FieldTable& fields);

// The characters shown at `row`, columns 39 to 39 + width - 1.
std::string ReadScreenField(const console::Display& display, int row, int width);
// Each field at its row and width; blanks past the classic form's width are dropped.
void ReadFieldsFromScreen(ObservationTexts& texts, const console::Display& display, const FieldTable& fields = kFields);

// Alt-N on the extended form: the time, day, month and year fields show the current
// minute on the clock of the zone the zone field names, or, when it names none, the
// message row says why and nothing changes.
void FillInNow(Program& p, console::Console& console);

// Checks the fields in order against p.fields; the first one refused gets the error line
// and sets inputAccepted to 0. Where the zone takes names, a clock time it cannot place
// is refused the same way, its reason then shown on the message row.
void ValidateObservation(Program& p, console::Console& console);
void ReportInputError(EditorState& editor, console::Console& console);

// Writes the field texts to the data file (atomically); while another program holds it,
// the user tries again or leaves unsaved (false). Throws DataFileError. A save is told
// to the run's observer.
bool SaveObservation(const Program& p, console::Console& console);

}  // namespace sky::mainflow
