// The command line of skymerion-print: the observation (a data file, ./skdata or the
// field options), the option, the format, the series and the number of workers. Every
// field text goes through the form's own checks; a rejected value is a UsageError
// whose message names the field and its range.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats.h"
#include "series.h"

namespace sky::print {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PrintRequest {
  bool help = false;
  bool version = false;
  OutputSettings output;
  Series series;       // count 1 for a single observation
  unsigned jobs = 1;
};

struct CommandLineDefaults {
  std::string dataFile = "skdata";  // read when --observation is not given and it exists
  unsigned jobs = 1;                // --jobs when not given
};

inline constexpr unsigned kMaxJobs = 1024;
inline constexpr std::int64_t kMaxEvery = 36525LL * 1440;  // a century of minutes

// Reads the arguments (without the program name). Throws UsageError.
PrintRequest ParseCommandLine(const std::vector<std::string_view>& args,
                              const CommandLineDefaults& defaults);

// The --help text.
std::string_view HelpText();

}  // namespace sky::print
