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
  return PrintMain(args, defaults, streams, Workers{});
}

int PrintMain(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults,
              const PrintStreams& streams, const Workers& workers) {
  PrintRequest request;
  try {
    request = ParseCommandLine(args, defaults);
  } catch (const UsageError& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    streams.err("skymerion-print: out of memory\n");
    return kExitOutputFailed;
  }
  const auto writeFailed = [&] {
    const std::string why = streams.outFailure ? streams.outFailure() : std::string();
    streams.err("skymerion-print: cannot write the output: " + (why.empty() ? "reason unknown" : why) + "\n");
    return kExitOutputFailed;
  };
  for (const std::string& note : request.notes) streams.err("skymerion-print: " + note + "\n");
  if (request.help) return streams.out(HelpText()) ? kExitOk : writeFailed();
  if (request.version) return streams.out(VersionText()) ? kExitOk : writeFailed();
  if (request.almanac.on) {
    const int status = RunAlmanac(request, streams);
    return status == kAlmanacWriteFailed ? writeFailed() : status;
  }

  const OutputSettings& settings = request.output;
  const Series& series = request.series;
  // --jobs beyond the processors is taken as their number, quietly: the output is the
  // same, and the writers and the chunks in flight stay as many as can run at once.
  unsigned jobs = UsableJobs(request.jobs, workers);
  std::vector<std::unique_ptr<ObservationWriter>> writers;
  try {
    writers.reserve(jobs);
    for (unsigned w = 0; w < jobs && w < series.count; ++w)
      writers.push_back(std::make_unique<ObservationWriter>(settings, series.zone));
  } catch (const std::bad_alloc&) {
    if (writers.empty()) {
      streams.err("skymerion-print: out of memory: cannot make a worker\n");
      return kExitOutputFailed;
    }
    ShortOfWorkers(streams, static_cast<unsigned>(writers.size()), jobs);
    jobs = static_cast<unsigned>(writers.size());
  }
  Workers run = workers;
  run.shortfall = [&](unsigned started, unsigned wanted) { ShortOfWorkers(streams, started, wanted); };

  bool ok = true;
  try {
    ok = streams.out(Prologue(settings, series.zone));
    if (ok) {
      ok = RunInOrder(
          series.count, jobs, ChunkObservations(settings.format),
          [&](unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& out) {
            ObservationWriter& writer = *writers[worker];
            for (std::uint64_t i = begin; i < end; ++i) writer.Write(series, i, out);
          },
          streams.out, run);
    }
    if (ok) ok = streams.out(Epilogue(settings));
  } catch (const std::bad_alloc&) {
    streams.err("skymerion-print: out of memory\n");
    return kExitOutputFailed;
  } catch (const std::exception& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return kExitOutputFailed;
  }
  return ok ? kExitOk : writeFailed();
}

}  // namespace sky::print
