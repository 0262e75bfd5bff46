// skymerion-print: the batch tool. Wires standard output and standard error to the
// tool's main entry.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "print_main.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  sky::print::CommandLineDefaults defaults;
  defaults.jobs = std::thread::hardware_concurrency();
  // Large writes straight to the descriptor; each chunk is already one big buffer.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  // The reason of a failed write is taken at once, before anything else can change errno.
  int writeError = 0;
  sky::print::PrintStreams streams{
      [&writeError](std::string_view text) {
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
        writeError = errno;
        return false;
      },
      [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); },
      [&writeError] {
        return writeError != 0 ? std::string(std::strerror(writeError)) : std::string("the write stopped short");
      },
  };
  int status = sky::print::PrintMain(args, defaults, streams);
  if (std::fflush(stdout) != 0 && status == sky::print::kExitOk) {
    std::fprintf(stderr, "skymerion-print: cannot write the output: %s\n", std::strerror(errno));
    status = sky::print::kExitOutputFailed;
  }
  return status;
}
