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

// One pass from loading the observation to the completion screen. Errors propagate.
PassOutcome RunPass(Program& p, console::Console& console);

// The screen left behind on the way out: white on black, cursor home.
void LeaveProgram(console::Console& console);

// The whole run on `console`, reading skymr1.slb and skdata from `directory` (a path of
// at most 64 characters for the library, as its loader reads nothing longer), started
// with `options` (the default form when none is set). The starting zone and --now apply
// to the first pass; later passes start from the data file as it was saved.
// Returns kExitOk after the user has left, kExitTrapped after the error trap. A
// ScriptExhausted of a virtual console is passed on, never trapped.
int RunProgram(console::Console& console, const std::string& directory = ".", ProgramEnd* end = nullptr,
               const ProgramOptions& options = {});

}  // namespace sky::mainflow
