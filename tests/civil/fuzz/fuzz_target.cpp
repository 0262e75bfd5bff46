// libFuzzer target over the zone texts and the zone-file reader. A broken property
// aborts like a crash, so libFuzzer keeps the input that shows it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const std::string fault = sky::civil::fuzz::RunZoneInput(data, size); !fault.empty()) {
    std::fprintf(stderr, "property broken: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
