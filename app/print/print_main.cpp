// Parses the command line, then runs the series through the ordered runner with one
// ObservationWriter per worker.
#include "print_main.h"

#include <exception>
#include <memory>
#include <new>

#include "almanac_run.h"
#include "formats.h"
#include "runner.h"

#ifndef SKY_PRINT_VERSION
// Fallback when the build does not define SKY_PRINT_VERSION. VersionText appends the macro to a
// std::string, so a build must define it as a string literal, quotes included.
#define SKY_PRINT_VERSION "unknown"
#endif

namespace sky::print {

namespace {

// One line on standard error; the series then runs on the workers there are.
void ShortOfWorkers(const PrintStreams& streams, unsigned started, unsigned wanted) {
  streams.err(started == 0 ? "skymerion-print: could start no worker thread; running on one\n"
                           : "skymerion-print: could only start " + std::to_string(started) + " of " +
                                 std::to_string(wanted) + " workers\n");
}

}  // namespace

std::string VersionText() { return std::string("skymerion-print ") + SKY_PRINT_VERSION + "\n"; }

int PrintMain(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults,
              const PrintStreams& streams) {
  // The default Workers has no starter and 0 processors, which the runner reads as std::thread and
  // the system's own processor count.
  return PrintMain(args, defaults, streams, Workers{});
}

namespace {

// One writer per worker (none past the series' length); when memory runs out before
// the last, the series runs on the workers that have one.
std::vector<std::unique_ptr<ObservationWriter>> MakeWriters(const PrintRequest& request, unsigned& jobs,
                                                            const PrintStreams& streams) {
  std::vector<std::unique_ptr<ObservationWriter>> writers;
  try {
    writers.reserve(jobs);
    for (unsigned w = 0; w < jobs && w < request.series.count; ++w)
      writers.push_back(std::make_unique<ObservationWriter>(request.output, request.series.zone));
  } catch (const std::bad_alloc&) {
    if (writers.empty()) throw Error(ErrorKind::kOutput, "out of memory: cannot make a worker");
    ShortOfWorkers(streams, static_cast<unsigned>(writers.size()), jobs);
    jobs = static_cast<unsigned>(writers.size());
  }
  return writers;
}

// The pages, CSV, JSON or table of the series, written in order by the workers.
void RunSeries(const PrintRequest& request, const PrintStreams& streams, const Workers& workers) {
  const OutputSettings& settings = request.output;
  const Series& series = request.series;
  // --jobs beyond the processors is taken as their number, quietly: the output is the
  // same, and the writers and the chunks in flight stay as many as can run at once.
  unsigned jobs = UsableJobs(request.jobs, workers);
  const std::vector<std::unique_ptr<ObservationWriter>> writers = MakeWriters(request, jobs, streams);
  Workers run = workers;
  run.shortfall = [&](unsigned started, unsigned wanted) { ShortOfWorkers(streams, started, wanted); };
  const bool ok = streams.out(Prologue(settings, series.zone)) &&
                  RunInOrder(
                      series.count, jobs, ChunkObservations(settings.format),
                      [&](unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& out) {
                        ObservationWriter& writer = *writers[worker];
                        for (std::uint64_t i = begin; i < end; ++i) writer.Write(series, i, out);
                      },
                      streams.out, run) &&
                  streams.out(Epilogue(settings));
  if (!ok) OutputFailed(streams);
}

void Run(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults, const PrintStreams& streams,
         const Workers& workers) {
  const PrintRequest request = ParseCommandLine(args, defaults);
  for (const std::string& note : request.notes) streams.err("skymerion-print: " + note + "\n");
  if (request.help || request.version) {
    if (!streams.out(request.help ? std::string(HelpText()) : VersionText())) OutputFailed(streams);
  } else if (request.almanac.on) {
    RunAlmanac(request, streams);
  } else {
    RunSeries(request, streams, workers);
  }
}

}  // namespace

void OutputFailed(const PrintStreams& streams) {
  const std::string why = streams.outFailure ? streams.outFailure() : std::string();
  throw Error(ErrorKind::kOutput, "cannot write the output: " + (why.empty() ? "reason unknown" : why));
}

// Every failure ends here: one line on standard error and the exit status of its kind.
int PrintMain(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults,
              const PrintStreams& streams, const Workers& workers) {
  try {
    Run(args, defaults, streams, workers);
    return kExitOk;
  } catch (const Error& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return e.ExitStatus();
  } catch (const std::bad_alloc&) {
    streams.err("skymerion-print: out of memory\n");
    return kExitOutputFailed;
  } catch (const std::exception& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return kExitOutputFailed;
  }
}

}  // namespace sky::print
