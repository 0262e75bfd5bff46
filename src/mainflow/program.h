// Everything the interactive program keeps for its whole run, in one value owned by the
// main loop: the ephemeris state, the observation's field texts, the dispatch state, the
// form editor's variables, the completion key and the screen library. The procedures of
// the main flow take the pieces they read and write by reference.
#pragma once

#include <optional>
#include <string>

#include "ephemeris/state.h"
#include "mainflow/datafile.h"
#include "mainflow/dispatch.h"
#include "mainflow/extended_form.h"
#include "mainflow/observation.h"
#include "mainflow/program_options.h"
#include "screens/screen_shower.h"

namespace sky::mainflow {

inline constexpr const char* kLibraryFileName = "skymr1.slb";

// The form editor: the last key read, and the cursor the editor keeps.
struct EditorState {
  std::string keyPressed;  // one character, or NUL + scan code for an extended key
  int cursorRow = 13;
  int cursorColumn = 39;
  bool messageShown = false;  // a message waits on the form's message row
  CoveredRow covered{};       // the row a two-row message covers, to put back
  // The cursor sits on the last column of its field holding a character typed there (it
  // cannot move past it): Backspace then takes that character, as after a line's end.
  bool atFieldEnd = false;
};

class RunObserver;

struct Program {
  ephemeris::State state;
  ObservationTexts texts;       // zoneText .. longitudeText
  FieldTable fields = kFields;  // the ranges and cursor columns of the form's fields
  // Where Alt-N and --now read the clock.
  NowSource now = std::chrono::system_clock::now;
  // This pass's cursor limits and read-back widths: `fields`, widened over a stored text
  // that does not pass its check so that all of it can be typed over.
  FieldTable formFields = kFields;
  // The starting zone and --now, until the first pass has put them on the form.
  std::optional<ProgramOptions> startOptions;
  Dispatch dispatch;       // outputOption, pagesSuppressed
  std::string optionText;  // the line typed at the option prompt
  int inputAccepted = 0;   // 1 once the calculate key has passed validation
  std::string anotherKey;  // "A" or "X" from the completion screen
  double elevation = 0;    // the observer's metres above the sea, for the almanac
  EditorState editor;
  screens::ScreenShower screens;

  // From the first LoadObservation on, every error ends the run through the trap.
  bool trapInstalled = false;
  // Told of the run's steps when set (main_loop.h); not owned.
  RunObserver* observer = nullptr;
  // The directory holding skymr1.slb and skdata ("." for the current one).
  std::string directory = ".";

  std::string FilePath(const char* name) const {
    if (directory.empty() || directory == ".") return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
  }
  // The extended form (its zone field takes names and offsets): its labels and Alt-N.
  bool extendedForm() const { return fields[kZoneField].zoneNames; }

  std::string DataFilePath() const { return FilePath(kDataFileName); }
  std::string LibraryFilePath() const { return FilePath(kLibraryFileName); }
};

}  // namespace sky::mainflow
