// A bad option or observation on the command line: the tool prints the one-line message
// and exits with status 2. Every file of the tool may raise one.
#pragma once

#include <stdexcept>

namespace sky::print {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace sky::print
