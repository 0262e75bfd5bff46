// The run of the interactive program: start-up with the screen library, the banner and
// title screens, one calculation pass after another, and the two ways out (leaving, or
// the error trap).
#pragma once

#include <string>

#include "console/console.h"
#include "mainflow/program.h"
#include "mainflow/program_options.h"

namespace sky::mainflow {

inline constexpr int kExitOk = 0;
inline constexpr int kExitTrapped = 1;  // ended through the error trap, or before it could be shown

// How the run ended, for the program around it.
struct ProgramEnd {
  bool trapped = false;  // the trap's message is on the display
  std::string reason;    // what went wrong, naming the file where there is one; empty when none
};

enum class PassOutcome { kAnother, kLeave };

// The steps of a run, as a face around the display sees them.
enum class RunStep { kStartUp, kForm, kOptions, kPage, kCompletion, kTrap };

// Told how the run goes, for a face that shows more than the display: the browser
// edition shows the buttons of each step and keeps every accepted observation in the
// browser and the page's address. The run itself does the same with or without one.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The run has reached `step` and is about to wait for the user there.
  virtual void StepReached(RunStep /*step*/) {}
  // The calculate key has passed validation with these field texts (before the options
  // screen; nothing has been saved yet).
  virtual void ObservationAccepted(const ObservationTexts& /*texts*/) {}
  // The observation has been saved to the data file with these texts.
  virtual void ObservationSaved(const ObservationTexts& /*texts*/) {}
};

// One pass from loading the observation to the completion screen. Errors propagate.
PassOutcome RunPass(Program& p, console::Console& console);

// The screen left behind on the way out: white on black, cursor home.
void LeaveProgram(console::Console& console);

// The whole run on `console`, reading skymr1.slb and skdata from `directory` (a path of
// at most 64 characters for the library, as its loader reads nothing longer), started
// with `options` (the classic form when none is set). The starting zone and --now apply
// to the first pass; later passes start from the data file as it was saved.
// Returns kExitOk after the user has left, kExitTrapped after the error trap. A
// ScriptExhausted of a virtual console is passed on, never trapped. `observer`, when
// given, is told of the run's steps.
int RunProgram(console::Console& console, const std::string& directory = ".", ProgramEnd* end = nullptr,
               const ProgramOptions& options = {}, RunObserver* observer = nullptr);

}  // namespace sky::mainflow
