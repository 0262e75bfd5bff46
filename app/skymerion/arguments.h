// skymerion's command line: its share of the option table (mainflow/command_line.h),
// read by ParseArguments and written out by HelpText, so that what is accepted and what
// --help lists cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mainflow/command_line.h"

namespace sky::app {

using mainflow::OptionSpec;

// Every option of the interactive program, in the order --help lists them.
std::vector<OptionSpec> Options();

// What the command line asked for. --tz, --utc-offset, --now and --place imply --extended, and
// they set `extended` too; the zone texts are kept as given.
using Arguments = mainflow::GivenOptions;

// Reads the arguments after the program name. `--name=value` and `--name value` are
// both accepted for options that take a value. Throws UsageError, one line without the
// program name.
Arguments ParseArguments(std::span<const std::string_view> args);

// The --help text, ending with a line end.
std::string HelpText();

// "skymerion 1.0.0\n".
std::string VersionText();

}  // namespace sky::app
