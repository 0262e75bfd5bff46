// One fuzz input through the screen-library reader and ShowScreen: the bytes are a
// library file image. Shared by the libFuzzer target and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sky::screens::fuzz {

struct FuzzOutcome {
  bool loaded = false;   // the image loaded as it stands
  int screensShown = 0;  // ShowScreen calls that drew something
};

FuzzOutcome RunScreenLibraryInput(const std::uint8_t* data, std::size_t size);

}  // namespace sky::screens::fuzz
