#include "arguments.h"

#include "text/error.h"

#ifndef SKY_VERSION
// A build that defines this must give it as a string literal, since VersionText joins it to a
// std::string.
#define SKY_VERSION "unknown"
#endif

namespace sky::app {
namespace {

constexpr std::size_t kHelpColumn = 23;  // where the help texts begin, after "  --name VALUE"

}  // namespace

std::vector<OptionSpec> Options() { return mainflow::OptionsOf(mainflow::kSkymerionFace); }

Arguments ParseArguments(std::span<const std::string_view> args) {
  Arguments a = mainflow::ReadCommandLine(args, mainflow::kSkymerionFace);
  if (a.tz && a.utcOffset) throw UsageError("give only one of --tz and --utc-offset");
  if (a.tz && a.tz->empty()) throw UsageError("--tz needs a zone name");
  if (a.utcOffset && a.utcOffset->empty()) throw UsageError("--utc-offset needs an offset (+H[.MM])");
  if (a.place && a.place->empty()) throw UsageError("--place needs a place name (Berlin, \"new york\")");
  if (a.tz || a.utcOffset || a.now || a.place) a.extended = true;
  return a;
}

std::string HelpText() {
  std::string out =
      "Usage: skymerion [OPTION]...\n"
      "The Skymerion I astronomical calculator on an 80x25 terminal. It reads the\n"
      "screen library skymr1.slb and the last observation skdata from the current\n"
      "folder (with --home, from its own folder) and saves the observation there.\n"
      "\n";
  for (const OptionSpec& option : Options()) {
    std::string head = "  --" + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    if (head.size() + 1 > kHelpColumn) {
      out += head + "\n";
      head.clear();
    }
    head.resize(kHelpColumn, ' ');
    out += head;
    for (const char c : option.skymerionHelp) {
      out += c;
      if (c == '\n') out.append(kHelpColumn, ' ');
    }
    out += '\n';
  }
  out +=
      "\n"
      "Exit status: 0 when left with Alt-X or X; 1 after an error message (a missing\n"
      "file, say) or when the terminal or the --home folder cannot be used; 2 for a\n"
      "bad argument.\n";
  return out;
}

std::string VersionText() { return std::string("skymerion ") + SKY_VERSION + "\n"; }

}  // namespace sky::app
