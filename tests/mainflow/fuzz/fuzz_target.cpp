// libFuzzer target over the data-file reader. A broken property aborts like a
// crash, so libFuzzer keeps the input that shows it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sky::mainflow::fuzz::FuzzOutcome outcome = sky::mainflow::fuzz::RunDataFileInput(data, size);
  if (!outcome.fault.empty()) {
    std::fprintf(stderr, "property broken: %s\n", outcome.fault.c_str());
    std::abort();
  }
  return 0;
}
