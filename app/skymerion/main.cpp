// skymerion: the interactive program. Takes over the terminal, runs the main flow with
// the screen library and the data file of the current directory, and gives the
// terminal back. After the error trap its message is left on the normal screen, and the
// reason goes to standard error. The one argument it takes, --extended, lets the form
// accept the years 1600 to 2400.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/terminal.h"
#include "mainflow/main_loop.h"

int main(int argc, char** argv) {
  const sky::mainflow::FieldTable* fields = &sky::mainflow::kFields;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--extended") == 0) {
      fields = &sky::mainflow::kExtendedFields;
    } else {
      std::fprintf(stderr,
                   "skymerion: unexpected argument \"%s\"; the only option is --extended "
                   "(years 1600 to 2400)\n",
                   argv[i]);
      return 2;
    }
  }
  std::string error;
  auto console = sky::console::TerminalConsole::Open(error);
  if (!console) {
    std::fprintf(stderr, "skymerion: %s\n", error.c_str());
    return 1;
  }
  sky::mainflow::ProgramEnd end;
  int status = sky::mainflow::kExitTrapped;
  try {
    status = sky::mainflow::RunProgram(*console, ".", &end, *fields);
  } catch (const std::exception& e) {
    end.reason = e.what();
  }
  // The terminal leaves the alternate screen on Close; the trap's message must outlast it.
  if (end.trapped) console->KeepDisplayOnExit(true);
  console->Close();
  if (!end.reason.empty()) std::fprintf(stderr, "skymerion: %s\n", end.reason.c_str());
  return status;
}
