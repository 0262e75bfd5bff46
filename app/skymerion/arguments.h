// skymerion's command line: one table of options, read by ParseArguments and written
// out by HelpText, so that what is accepted and what --help lists cannot drift apart.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sky::app {

// One option of the interactive program. `value` names the argument it takes (empty
// for a flag); `help` is the text after it in --help, already wrapped to 80 columns
// with the continuation lines beginning at the help column.
struct OptionSpec {
  std::string_view name;
  std::string_view value;
  std::string_view help;
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> Options();

// What the command line asked for. --tz, --utc-offset, --now and --place imply --extended, and
// they set `extended` too; the zone texts are kept as given.
struct Arguments {
  bool extended = false;
  std::optional<std::string> tz;
  std::optional<std::string> utcOffset;
  std::optional<std::string> place;
  bool now = false;
  bool home = false;
  std::optional<std::string> elevation;  // metres, for the almanac, as given
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Arguments arguments;
  std::string error;  // one line without the program name; empty when the line was good
};

// Reads the arguments after the program name. `--name=value` and `--name value` are
// both accepted for options that take a value.
ParseResult ParseArguments(std::span<const std::string_view> args);

// The --help text, ending with a line end.
std::string HelpText();

// "skymerion 1.0.0\n".
std::string VersionText();

}  // namespace sky::app
