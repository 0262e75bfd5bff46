// Small POSIX I/O helpers shared by the terminal backend and the data file. Everything
// here is async-signal-safe (write, poll and errno only), so a signal handler may call it.
#pragma once

#include <string_view>

namespace sky::console {

// Writes all of `bytes` to `fd`: a short write goes on with the rest, an interrupted one
// is retried, and a descriptor that would block is waited on. Returns false at the first
// real error (errno tells which), true when everything was written.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace sky::console
