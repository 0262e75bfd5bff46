// The arguments go through ParseCommandLine and, for a series of at most kMaxRun
// observations, through PrintMain twice: on one worker and on three, whose outputs must
// be the same bytes. No file is read (a data-file path that does not exist; arguments
// that name an observation file are left out) and the clock is fixed, so an input always
// does the same.
#include "fuzz_entry.h"

#include <chrono>
#include <exception>
#include <string_view>
#include <vector>

#include "cli.h"
#include "print_main.h"

namespace sky::print::fuzz {
namespace {

constexpr std::uint64_t kMaxRun = 50;

CommandLineDefaults FixedDefaults(unsigned jobs) {
  CommandLineDefaults defaults;
  defaults.dataFile = "/nonexistent/skymerion-fuzz/skdata";
  defaults.jobs = jobs;
  defaults.clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)); };
  defaults.localZone = "UTC";
  return defaults;
}

struct Run {
  int status = -1;
  std::string out, err;
};

Run RunMain(const std::vector<std::string_view>& args, unsigned jobs) {
  Run run;
  const PrintStreams streams{
      [&run](std::string_view text) {
        run.out += text;
        return true;
      },
      [&run](std::string_view text) { run.err += text; },
      nullptr,
  };
  run.status = PrintMain(args, FixedDefaults(jobs), streams);
  return run;
}

}  // namespace

FuzzOutcome RunCommandLineInput(const std::uint8_t* data, std::size_t size) {
  FuzzOutcome outcome;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.push_back(std::string_view(bytes).substr(start, end - start));
    start = end + 1;
  }
  if (args.size() > 64) return outcome;
  for (const std::string_view arg : args)
    if (arg.substr(0, 13) == "--observation") return outcome;  // it would read a file

  PrintRequest request;
  try {
    request = ParseCommandLine(args, FixedDefaults(1));
    outcome.parsed = true;
  } catch (const UsageError&) {
    return outcome;
  } catch (const std::exception& e) {
    outcome.fault = std::string("the reading threw ") + e.what();
    return outcome;
  } catch (...) {
    outcome.fault = "the reading threw something that is not an exception";
    return outcome;
  }
  if (request.help || request.version || request.series.count > kMaxRun) return outcome;

  std::vector<std::string_view> withJobs = args;
  const Run one = RunMain(args, 1);
  // A later --jobs wins, so this asks for three workers whatever the input said.
  withJobs.push_back("--jobs");
  withJobs.push_back("3");
  const Run three = RunMain(withJobs, 1);
  outcome.ran = true;
  if (one.status != kExitOk) outcome.fault = "an accepted series exited " + std::to_string(one.status) + ": " + one.err;
  else if (one.out.empty()) outcome.fault = "an accepted series printed nothing";
  else if (three.status != one.status || three.out != one.out) outcome.fault = "three workers printed another text";
  return outcome;
}

}  // namespace sky::print::fuzz
