// The completion screen that ends every pass: the observation the pass was made for,
// the choice between another calculation ("A") and leaving ("X"), and the saving of the
// field texts to the data file.
#pragma once

#include <string>

#include "console/console.h"
#include "mainflow/program.h"

namespace sky::mainflow {

inline constexpr const char* kCompletedText = "Calculations completed for:";

// Shows the screen, waits for A or X (either case; every other key is ignored), sets
// p.anotherKey, then rewrites the data file (throws DataFileError when that fails; while
// another program holds it, the user tries again or leaves unsaved, which sets "X").
void CompletionScreen(Program& p, console::Console& console);

}  // namespace sky::mainflow
