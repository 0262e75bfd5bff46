// One fuzz input through skymerion-print's command line: the bytes, split at NUL bytes,
// are the arguments. They are read as the program reads them and, when they make a short
// series, the series is run to a string. Shared by the libFuzzer target and the corpus
// replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::print::fuzz {

struct FuzzOutcome {
  bool parsed = false;  // the arguments were accepted
  bool ran = false;     // and the series was run
  // The first broken property, empty when every check held: a reading that throws
  // something other than a usage error, a run whose exit status or output disagrees
  // with the reading (an accepted series must print, and its text must not depend on
  // the number of workers).
  std::string fault;
};

FuzzOutcome RunCommandLineInput(const std::uint8_t* data, std::size_t size);

}  // namespace sky::print::fuzz
