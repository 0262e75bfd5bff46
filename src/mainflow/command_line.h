// The options of every face in one table: the batch tool, the interactive program and
// the web page's address each read the subset they serve, so that an option means the
// same and is refused in the same words wherever it is given. Each face spells the
// names its own way: "--tz" on a command line, "tz" in the address.
//
// An option is added by adding its row to the table (command_line.cpp) and its member
// to GivenOptions; the faces that list it in `faces` then read it and show it in --help.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sky::mainflow {

enum Face : unsigned {
  kPrintFace = 1,      // skymerion-print's command line
  kSkymerionFace = 2,  // skymerion's command line
  kAddressFace = 4,    // the web page's address (its parameters, without dashes)
};

// What a command line gave, as given: a value for each option that takes one, a flag
// for each that does not. The faces check the values themselves.
struct GivenOptions {
  std::optional<std::string> zone, time, date, lat, lon;
  std::optional<std::string> observation, option, format, until, every, jobs, tz, utcOffset, horizon, elevation, bodies,
      place;
  bool help = false, version = false, extended = false, now = false, almanac = false, night = false;
  bool home = false;
};

struct OptionSpec {
  std::string_view name;                           // without dashes
  std::string_view value;                          // the value's name in --help; empty for a flag
  unsigned faces;                                  // the faces that take it
  std::optional<std::string> GivenOptions::*text;  // where a value goes
  bool GivenOptions::*flag;                        // where a flag goes
  std::string_view shortName;                      // "-h", or empty
  // --help of the batch tool: its lines as they stand (none: the tool makes the entry
  // from its tables), and of the interactive program: the text after the option,
  // wrapped to 80 columns with the continuation lines beginning at the help column.
  std::initializer_list<std::string_view> printHelp;
  std::string_view skymerionHelp;
};

// The options `face` takes, in the order its --help lists them.
std::vector<OptionSpec> OptionsOf(Face face);

// The option `name` (without dashes) if `face` takes it.
const OptionSpec* FindOption(std::string_view name, Face face);

// The option as `face` spells it: "--tz" on a command line, "tz" in the address.
std::string Spelled(std::string_view name, Face face);

// Reads a command line (without the program name) as `face` takes it: `--name value`,
// `--name=value`, flags, and a flag's short name. Throws UsageError, one line naming the
// argument, for one that is no option of the face, a flag given a value, or an option
// without its value. A later value of an option replaces an earlier one.
GivenOptions ReadCommandLine(std::span<const std::string_view> args, Face face);

}  // namespace sky::mainflow
