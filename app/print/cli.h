// The command line of skymerion-print: the observation (a data file, ./skdata or the
// field options), the option, the format, the series and the number of workers. Every
// field text goes through the form's own checks; a rejected value is a UsageError
// whose message names the field and its range.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/almanac.h"
#include "almanac/almanac_chart.h"
#include "formats.h"
#include "series.h"
#include "text/error.h"

namespace sky::print {

enum class AlmanacFormat { kTable, kCsv, kJson, kSvg, kCalendar, kIcs };

// --almanac: the events of the observation's local day instead of the pages.
struct AlmanacRequest {
  bool on = false;
  bool night = false;  // local noon to the next noon
  AlmanacFormat format = AlmanacFormat::kTable;
  almanac::Horizon horizon = almanac::Horizon::kAlmanac;
  double elevation = 0;                                     // metres
  std::vector<int> bodies = almanac::DefaultChartBodies();  // the chart's
};

struct PrintRequest {
  bool help = false;
  bool version = false;
  OutputSettings output;
  Series series;  // count 1 for a single observation; its zone, numbered or given
  unsigned jobs = 1;
  AlmanacRequest almanac;
  // Lines for standard error before the output (the place taken for a zone), each
  // without the program's name.
  std::vector<std::string> notes;
};

struct CommandLineDefaults {
  std::string dataFile = "skdata";  // read when --observation is not given and it exists
  unsigned jobs = 1;                // --jobs when not given
  // The instant --now takes, and the zone it is read in when no zone is given (empty:
  // the system's own). Tests put a fixed clock and zone here.
  std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
  std::string localZone;
};

inline constexpr unsigned kMaxJobs = 1024;
inline constexpr std::int64_t kMaxEvery = 36525LL * 1440;  // a century of minutes

// Reads the arguments (without the program name). Throws UsageError.
PrintRequest ParseCommandLine(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults);

// The --help text.
std::string_view HelpText();

}  // namespace sky::print
