// The whole of skymerion-print behind one call, so that tests can run it with their own
// arguments and capture what it writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "formats.h"
#include "runner.h"
#include "text/error.h"

namespace sky::print {

inline constexpr int kExitOk = kExitStatusOk;
inline constexpr int kExitOutputFailed = kExitStatusFailed;
inline constexpr int kExitUsage = kExitStatusUsage;

struct PrintStreams {
  std::function<bool(std::string_view)> out;  // false when the text could not be written
  std::function<void(std::string_view)> err;
  // Why the last failed `out` failed, in the system's words ("No space left on device");
  // the message that the output cannot be written ends with it.
  std::function<std::string()> outFailure;
};

// Throws the Error (of kind kOutput) that the output cannot be written, in the system's
// words for why when `streams` has them.
[[noreturn]] void OutputFailed(const PrintStreams& streams);

// Observations formatted per chunk by the runner: about a hundred kilobytes of text, so
// that a chunk's buffer stays in the core's own cache while it is filled (a page
// observation is 18 pages, some 36 kB; a CSV one about 4 kB).
constexpr std::uint64_t ChunkObservations(Format format) { return format == Format::kPages ? 4 : 16; }

// Runs the tool on `args` (without the program name); returns the exit status. Workers
// that cannot be had (threads, or memory for their writers) are done without, with one
// line on `err`; the output is the same.
int PrintMain(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults,
              const PrintStreams& streams);
// The same with the workers' starter and the number of processors given.
int PrintMain(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults,
              const PrintStreams& streams, const Workers& workers);

// The version line of --version.
std::string VersionText();

}  // namespace sky::print
