// The interactive program's reads and saves of the data file while another program
// holds its lock: after the wait of the data-file layer, the form's message row says so,
// and the user chooses to try again (Enter) or to leave (X). The observation stays in
// the program, and on the screen, all the while: a save is never given up unasked.
#pragma once

#include <string>

#include "console/console.h"
#include "mainflow/observation.h"

namespace sky::mainflow {

inline constexpr const char* kHeldReadPrompt = "Another program holds skdata.  Enter: try again   X: leave";
inline constexpr const char* kHeldSavePrompt = "Another program holds skdata.  Enter: try again   X: leave unsaved";

// Reads the data file, the waits on the console's clock. When the user leaves, throws the
// DataFileBusy that says why; other failures throw DataFileError as the read does.
ObservationTexts ReadDataFileAsked(console::Console& console, const std::string& path);

// Saves the texts, the waits on the console's clock. Returns false when the user chose
// to leave without saving; other failures throw DataFileError as the save does.
bool SaveDataFileAsked(console::Console& console, const std::string& path, const ObservationTexts& texts);

}  // namespace sky::mainflow
