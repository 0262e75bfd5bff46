// Parses the command line, then runs the series through the ordered runner with one
// ObservationWriter per worker.
#include "print_main.h"

#include <exception>
#include <memory>

#include "almanac_run.h"
#include "formats.h"
#include "runner.h"

#ifndef SKY_PRINT_VERSION
#define SKY_PRINT_VERSION "unknown"
#endif

namespace sky::print {

std::string VersionText() { return std::string("skymerion-print ") + SKY_PRINT_VERSION + "\n"; }

int PrintMain(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults,
              const PrintStreams& streams) {
  PrintRequest request;
  try {
    request = ParseCommandLine(args, defaults);
  } catch (const UsageError& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return kExitUsage;
  }
  const auto writeFailed = [&] {
    const std::string why = streams.outFailure ? streams.outFailure() : std::string();
    streams.err("skymerion-print: cannot write the output: " + (why.empty() ? "reason unknown" : why) + "\n");
    return kExitOutputFailed;
  };
  if (request.help) return streams.out(HelpText()) ? kExitOk : writeFailed();
  if (request.version) return streams.out(VersionText()) ? kExitOk : writeFailed();
  if (request.almanac.on) {
    const int status = RunAlmanac(request, streams);
    return status == kAlmanacWriteFailed ? writeFailed() : status;
  }

  const OutputSettings& settings = request.output;
  const Series& series = request.series;
  const ZonedSeries& zoned = request.zoned;
  std::vector<std::unique_ptr<ObservationWriter>> writers;
  const unsigned jobs = request.jobs;
  for (unsigned w = 0; w < jobs && w < series.count; ++w)
    writers.push_back(std::make_unique<ObservationWriter>(settings));

  bool ok = true;
  try {
    ok = streams.out(Prologue(settings));
    if (ok) {
      ok = RunInOrder(
          series.count, jobs, ChunkObservations(settings.format),
          [&](unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& out) {
            ObservationWriter& writer = *writers[worker];
            for (std::uint64_t i = begin; i < end; ++i) {
              if (zoned.zone) writer.Write(zoned.Step(series, i), i, out);
              else writer.Write(series.At(i), i, out);
            }
          },
          streams.out);
    }
    if (ok) ok = streams.out(Epilogue(settings));
  } catch (const std::exception& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return kExitOutputFailed;
  }
  return ok ? kExitOk : writeFailed();
}

}  // namespace sky::print
