// Building screen libraries for tests: screens made from a pattern, compiled with the
// library writer, and loaded through the real loader from a file image.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screens/library.h"
#include "slb_writer.h"

namespace sky::screens::testing {

using CellPattern = std::function<console::Cell(int row, int column)>;

// A cell that differs from row to row and column to column, never character 7.
inline console::Cell Distinct(int row, int column) {
  return console::Cell{static_cast<std::uint8_t>('A' + (row * 3 + column) % 26),
                       static_cast<std::uint8_t>(0x10 + (row + column) % 15)};
}

inline tools::ScreenSource MakeScreen(const std::string& key, int rows, int effect, Rect rect,
                                      const CellPattern& pattern = Distinct) {
  tools::ScreenSource s;
  s.key = key;
  s.rows = rows;
  s.effect = effect;
  s.top = rect.top, s.left = rect.left, s.bottom = rect.bottom, s.right = rect.right;
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) s.cells.push_back(pattern(r, c));
  }
  return s;
}

// The table as the loader leaves it.
inline ScreenLibrary LoadImage(const std::vector<std::uint8_t>& file) {
  ScreenLibrary table(static_cast<std::size_t>(CountLibraryWordsOfImage(file)) + 1, 0);
  int status = -1;
  LoadScreenLibraryImage(file, table, status);
  if (status != 0) table.clear();
  return table;
}

inline ScreenLibrary Library(const std::vector<tools::ScreenSource>& screens) {
  return LoadImage(tools::BuildLibraryFile(screens));
}

// A table built word by word, with the trailing word the loader adds.
inline ScreenLibrary FromWords(std::vector<std::uint16_t> words) {
  words.push_back(0x1A);
  return words;
}

}  // namespace sky::screens::testing
