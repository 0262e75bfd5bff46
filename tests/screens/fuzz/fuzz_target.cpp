// libFuzzer target over the screen-library reader and ShowScreen.
#include <cstddef>
#include <cstdint>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sky::screens::fuzz::RunScreenLibraryInput(data, size);
  return 0;
}
