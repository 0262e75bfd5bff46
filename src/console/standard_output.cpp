// Whether a program's standard output was written.
#include "console/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace sky::console {

int FinishStandardOutput(std::string_view program, int status) {
  // The C library's buffer first, so that its failure leaves its reason in errno (a
  // flush of std::cout flushes that buffer too, and would take the reason first).
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  std::cout.flush();
  if (flushed && !std::ferror(stdout) && std::cout.good()) return status;
  // A write that failed before the flush has left no reason behind.
  const std::string reason = !flushed && error != 0 ? std::strerror(error) : "a write stopped short";
  std::fprintf(stderr, "%.*s: cannot write the output: %s\n", static_cast<int>(program.size()), program.data(),
               reason.c_str());
  return status != 0 ? status : 1;
}

}  // namespace sky::console
