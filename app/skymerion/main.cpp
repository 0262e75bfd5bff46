// skymerion: the interactive program. Takes over the terminal, runs the main flow with
// the screen library and the data file of the current directory, and gives the
// terminal back. After the error trap its message is left on the normal screen, and the
// reason goes to standard error. --extended lets the form accept the years 1600 to 2400
// and zone names and offsets; --tz NAME and --utc-offset ±H[.MM] start the form in that
// zone, --now at the current minute; each of the three implies --extended.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/terminal.h"
#include "mainflow/main_loop.h"

int main(int argc, char** argv) {
  sky::mainflow::ProgramOptions options;
  try {
    for (int i = 1; i < argc; ++i) {
      const bool tz = std::strcmp(argv[i], "--tz") == 0, offset = std::strcmp(argv[i], "--utc-offset") == 0;
      if (std::strcmp(argv[i], "--extended") == 0) {
        options.extended = true;
      } else if (std::strcmp(argv[i], "--now") == 0) {
        options.now = true;
      } else if ((tz || offset) && i + 1 < argc) {
        ++i;
        options.zoneText = tz ? sky::mainflow::TzZoneText(argv[i]) : sky::mainflow::UtcOffsetZoneText(argv[i]);
      } else {
        std::fprintf(stderr,
                     "skymerion: unexpected argument \"%s\"; the options are --extended, --tz NAME, "
                     "--utc-offset +H[.MM] and --now\n",
                     argv[i]);
        return 2;
      }
    }
  } catch (const sky::mainflow::OptionError& e) {
    std::fprintf(stderr, "skymerion: %s\n", e.what());
    return 2;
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
    status = sky::mainflow::RunProgram(*console, ".", &end, options);
  } catch (const std::exception& e) {
    end.reason = e.what();
  }
  // The terminal leaves the alternate screen on Close; the trap's message must outlast it.
  if (end.trapped) console->KeepDisplayOnExit(true);
  console->Close();
  if (!end.reason.empty()) std::fprintf(stderr, "skymerion: %s\n", end.reason.c_str());
  return status;
}
