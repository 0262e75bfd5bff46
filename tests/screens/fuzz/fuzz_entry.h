// One fuzz input through the screen-library file path and ShowScreen: the bytes are a
// library file, written to disk and loaded the way the program loads skymr1.slb. Shared
// by the libFuzzer target and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::screens::fuzz {

struct FuzzOutcome {
  bool loaded = false;      // the file loaded as it stands
  int screensShown = 0;     // ShowScreen calls that drew something
  int effectsCompared = 0;  // effects 2..11 compared with the screen drawn directly
  int rectanglesSaved = 0;  // non-empty rectangles saved and restored
  // The first broken property, empty when every check held: the word count of the file
  // against that of its image, an effect's final picture against the same screen drawn
  // directly, the ticks an effect waited, and saving then restoring a rectangle.
  std::string fault;
};

FuzzOutcome RunScreenLibraryInput(const std::uint8_t* data, std::size_t size);

}  // namespace sky::screens::fuzz
