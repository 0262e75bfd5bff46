// The output option: the menu screen and the prompt for a choice of 1 to 14.
#pragma once

#include "console/console.h"
#include "mainflow/program.h"

namespace sky::mainflow {

// Where the choice is typed.
inline constexpr int kOptionRow = 18;
inline constexpr int kOptionColumn = 53;

enum class OptionOutcome {
  kCalculate,   // p.dispatch holds the option of the pass
  kBackToForm,  // option::kBackToForm, choice 14
  kAlmanac,     // choice 15, the extended form's only: the day's almanac
};

// Clears pagesSuppressed, shows the screen "outopt" and reads choices at row 18,
// column 53 until one lies within 1..14; 13 becomes option 1 with pages suppressed.
// The extended form's menu adds a line for 15, the day's almanac, and takes it too.
OptionOutcome OutputOptionPrompt(Program& p, console::Console& console);

}  // namespace sky::mainflow
