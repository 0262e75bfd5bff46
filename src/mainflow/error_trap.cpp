// The error trap.
#include "mainflow/error_trap.h"

#include <exception>

namespace sky::mainflow {

void FileNotFoundTrap(console::Console& console) {
  console::Display& d = console.display();
  d.Clear();
  d.Locate(12, 15);
  d.PrintLine(kFileNotFoundMessage);
  d.LineEnd();
  d.Print(kExitPrompt);
  try {
    console::ReadLine(console, console::ColumnsLeftOnRow(console.display()));
  } catch (const console::ScriptExhausted&) {
    throw;
  } catch (const std::exception&) {
    // Nobody is left to press Enter; the message stays on the display.
  }
  console.Present();
}

}  // namespace sky::mainflow
