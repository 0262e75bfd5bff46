// Writing screens into the screen-library file: the 7-byte header, the content words
// (count, check value 26, the index, the run-length coded records) and a trailing byte.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "screen_source.h"

namespace sky::tools {

inline constexpr char kLibraryHeader[8] = "SKYSLB1";  // 7 bytes in the file, no NUL
inline constexpr std::uint8_t kTrailingByte = 0x1A;

// The cell stream of a rectangle: one word per cell, runs of three or more equal cells
// (and every cell whose character is 7) as a run marker and the repeated cell.
std::vector<std::uint16_t> EncodeCells(const std::vector<console::Cell>& cells);

// The content words of a library holding the screens in the given order.
std::vector<std::uint16_t> BuildLibraryWords(const std::vector<ScreenSource>& screens);

// The whole file. Throws std::length_error when the content exceeds 65 535 bytes.
std::vector<std::uint8_t> BuildLibraryFile(const std::vector<ScreenSource>& screens);

}  // namespace sky::tools
