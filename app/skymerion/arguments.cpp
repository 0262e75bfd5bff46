#include "arguments.h"

#include <array>
#include <cstdio>

#include "text/text.h"

#ifndef SKY_VERSION
#define SKY_VERSION "unknown"
#endif

namespace sky::app {
namespace {

constexpr std::size_t kHelpColumn = 23;  // where the help texts begin, after "  --name VALUE"

constexpr std::array kOptions = {
    OptionSpec{"extended", "",
               "accept the years 1600 to 2400 (Gregorian calendar) in the\n"
               "form, a zone name or offset in its zone field, 8:30,\n"
               "33.9S and 13.4E; Alt-N fills in the current date and time"},
    OptionSpec{"tz", "NAME",
               "start the form in this time zone of the system's database\n"
               "(Europe/Berlin, America/New_York, UTC); implies\n"
               "--extended"},
    OptionSpec{"utc-offset", "+H[.MM]",
               "start the form at this fixed offset from UTC, east\n"
               "positive (+1, -3.30, +5.45); implies --extended"},
    OptionSpec{"place", "NAME",
               "start the form at this place of the zone database, by its\n"
               "city (Berlin, \"new york\", Sao_Paulo), in its zone unless\n"
               "--tz or --utc-offset gives one; implies --extended"},
    OptionSpec{"now", "",
               "start the form with the current date and time; implies\n"
               "--extended"},
    OptionSpec{"elevation", "METRES",
               "the observer's height above the sea, 0 to 9000 metres\n"
               "(default 0), for the extended form's almanac (option 15):\n"
               "risings and settings on the horizon lowered by its dip"},
    OptionSpec{"home", "",
               "run in the folder $XDG_DATA_HOME/skymerion, by default\n"
               "~/.local/share/skymerion, made on first use from the\n"
               "installed screen library and skdata; an skdata there is\n"
               "never replaced"},
    OptionSpec{"help", "", "show this help and exit"},
    OptionSpec{"version", "", "show the version and exit"},
};

const OptionSpec* Find(std::string_view name) {
  for (const OptionSpec& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

std::span<const OptionSpec> Options() { return kOptions; }

ParseResult ParseArguments(std::span<const std::string_view> args) {
  ParseResult result;
  Arguments& a = result.arguments;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h") {
      a.help = true;
      continue;
    }
    if (arg.size() < 3 || arg.substr(0, 2) != "--")
      return fail("unexpected argument " + text::Quoted(arg) + " (see --help)");
    std::string_view name = arg.substr(2);
    std::optional<std::string> value;
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    const OptionSpec* option = Find(name);
    if (!option) return fail("unknown option " + text::Quoted(arg) + " (see --help)");
    const std::string dashed = "--" + std::string(option->name);
    if (option->value.empty()) {
      if (value) return fail(dashed + " takes no value");
    } else if (!value) {
      if (i + 1 >= args.size()) return fail(dashed + " needs a value (" + std::string(option->value) + ")");
      value = std::string(args[++i]);
    }
    if (name == "extended") a.extended = true;
    else if (name == "tz") a.tz = std::move(value);
    else if (name == "utc-offset") a.utcOffset = std::move(value);
    else if (name == "now") a.now = true;
    else if (name == "place") a.place = std::move(value);
    else if (name == "home") a.home = true;
    else if (name == "elevation") a.elevation = std::move(value);
    else if (name == "help") a.help = true;
    else if (name == "version") a.version = true;
  }
  if (a.tz && a.utcOffset) return fail("give only one of --tz and --utc-offset");
  if (a.tz && a.tz->empty()) return fail("--tz needs a zone name");
  if (a.utcOffset && a.utcOffset->empty()) return fail("--utc-offset needs an offset (+H[.MM])");
  if (a.place && a.place->empty()) return fail("--place needs a place name (Berlin, \"new york\")");
  if (a.tz || a.utcOffset || a.now || a.place) a.extended = true;
  return result;
}

std::string HelpText() {
  std::string out =
      "Usage: skymerion [OPTION]...\n"
      "The Skymerion I astronomical calculator on an 80x25 terminal. It reads the\n"
      "screen library skymr1.slb and the last observation skdata from the current\n"
      "folder (with --home, from its own folder) and saves the observation there.\n"
      "\n";
  for (const OptionSpec& option : kOptions) {
    std::string head = "  --" + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    if (head.size() + 1 > kHelpColumn) {
      out += head + "\n";
      head.clear();
    }
    head.resize(kHelpColumn, ' ');
    out += head;
    for (const char c : option.help) {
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
