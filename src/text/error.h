// The programs' one error type: what went wrong (its kind), a one-line message fit to
// show the user, and the exit status a program ends with for it. The kinds below are
// named types of it, so that a reader may catch the one it can answer and let the rest
// pass to the program's main, which maps every Error to its status in one place.
#pragma once

#include <stdexcept>
#include <string>

namespace sky {

enum class ErrorKind {
  kUsage,     // a bad argument, option or address: the user's to correct
  kZone,      // a zone text that names no zone, a zone database that cannot be read
  kDataFile,  // a data file that cannot be read or written
  kOutput,    // the output cannot be written
};

inline constexpr int kExitStatusOk = 0;
inline constexpr int kExitStatusFailed = 1;  // the output, a file or the terminal failed
inline constexpr int kExitStatusUsage = 2;   // the command line cannot be run

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const noexcept { return kind_; }
  // What a program's main returns for it: a usage error is 2, anything else a failure
  // (a zone or file that was fine when the command line was read fails later, 1).
  int ExitStatus() const noexcept { return kind_ == ErrorKind::kUsage ? kExitStatusUsage : kExitStatusFailed; }

 private:
  ErrorKind kind_;
};

// A bad argument, option or address, named as the face that read it spells it.
struct UsageError : Error {
  explicit UsageError(const std::string& message) : Error(ErrorKind::kUsage, message) {}
};

}  // namespace sky
