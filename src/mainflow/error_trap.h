// The one error handler of the program: tells the user which files must be in the
// current directory, waits for Enter, and ends the run.
#pragma once

#include "console/console.h"

namespace sky::mainflow {

// 76 characters from row 12, column 15: the last word runs on to the start of row 13.
inline constexpr const char* kFileNotFoundMessage =
    "   File not found. SKYMR1.SLB and SKDATA files must be in current directory.";
inline constexpr const char* kExitPrompt = "      Press Enter to exit and copy files to current directory.  ";

// Shows the message and the prompt and reads a line up to Enter; the program ends when it
// returns. A console that can no longer deliver keys (the terminal has gone) ends the wait
// at once; a test script that has run out still throws, so the test fails plainly.
void FileNotFoundTrap(console::Console& console);

}  // namespace sky::mainflow
