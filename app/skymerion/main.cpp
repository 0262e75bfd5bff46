// skymerion: the interactive program. Takes over the terminal, runs the main flow with
// the screen library and the data file of the current directory (or, with --home, of
// the user's own skymerion folder), and gives the terminal back. After the error trap
// its message is left on the normal screen, and the reason goes to standard error.
// --extended lets the form accept the years 1600 to 2400 and zone names and offsets;
// --tz NAME and --utc-offset ±H[.MM] start the form in that zone, --now at the current
// minute; each of the three implies --extended.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "console/standard_output.h"
#include "console/terminal.h"
#include "home.h"
#include "mainflow/main_loop.h"
#include "text/error.h"
#include "text/text.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  sky::app::Arguments arguments;
  try {
    arguments = sky::app::ParseArguments(args);
  } catch (const sky::Error& e) {
    std::fprintf(stderr, "skymerion: %s\n", e.what());
    return e.ExitStatus();
  }
  if (arguments.help) {
    std::fputs(sky::app::HelpText().c_str(), stdout);
    return sky::console::FinishStandardOutput("skymerion", 0);
  }
  if (arguments.version) {
    std::fputs(sky::app::VersionText().c_str(), stdout);
    return sky::console::FinishStandardOutput("skymerion", 0);
  }
  // The starting zone is checked before the terminal is taken over, so that a bad one is
  // a plain one-line message.
  sky::mainflow::ProgramOptions options;
  options.extended = arguments.extended;
  options.now = arguments.now;
  try {
    if (arguments.tz) options.zoneText = sky::mainflow::TzZoneText(*arguments.tz);
    if (arguments.utcOffset) options.zoneText = sky::mainflow::UtcOffsetZoneText(*arguments.utcOffset);
    if (arguments.elevation) options.elevation = sky::mainflow::ElevationMetres(*arguments.elevation);
    if (arguments.place) options.place = sky::mainflow::PlaceOption(*arguments.place);
  } catch (const sky::Error& e) {
    std::fprintf(stderr, "skymerion: %s\n", e.what());
    return e.ExitStatus();
  }
  if (arguments.home) {
    const char* home = std::getenv("HOME");
    const std::string folder = sky::app::HomeFolder(std::getenv("XDG_DATA_HOME"), home);
    if (folder.empty()) {
      std::fprintf(stderr, "skymerion: --home needs HOME or XDG_DATA_HOME to be an absolute path\n");
      return 1;
    }
    const auto made = sky::app::PrepareHome(folder, sky::app::InstalledDataFolder(sky::app::ProgramPath()), home);
    if (!made.ok) {
      std::fprintf(stderr, "skymerion: %s\n", made.error.c_str());
      return 1;
    }
    if (!made.note.empty()) std::fprintf(stderr, "skymerion: %s\n", made.note.c_str());
    if (::chdir(folder.c_str()) != 0) {
      std::fprintf(stderr, "skymerion: cannot work in %s: %s\n", sky::text::Shown(folder, 120).c_str(),
                   std::strerror(errno));
      return 1;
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
