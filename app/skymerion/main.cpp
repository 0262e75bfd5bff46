// skymerion: the interactive program. Takes over the terminal, runs the main flow with
// the screen library and the data file of the current directory, and gives the
// terminal back. After the error trap its message is left on the normal screen, and the
// reason goes to standard error.
#include <cstdio>
#include <exception>
#include <string>

#include "console/terminal.h"
#include "mainflow/main_loop.h"

int main() {
  std::string error;
  auto console = sky::console::TerminalConsole::Open(error);
  if (!console) {
    std::fprintf(stderr, "skymerion: %s\n", error.c_str());
    return 1;
  }
  sky::mainflow::ProgramEnd end;
  int status = sky::mainflow::kExitTrapped;
  try {
    status = sky::mainflow::RunProgram(*console, ".", &end);
  } catch (const std::exception& e) {
    end.reason = e.what();
  }
  // The terminal leaves the alternate screen on Close; the trap's message must outlast it.
  if (end.trapped) console->KeepDisplayOnExit(true);
  console->Close();
  if (!end.reason.empty()) std::fprintf(stderr, "skymerion: %s\n", end.reason.c_str());
  return status;
}
