// The readable screen source: a header (key, rows, effect, rectangle, colour letters),
// the characters as UTF-8 text showing the CP437 glyphs, and the attributes as a
// parallel map of colour letters. Every row of both blocks is written between bars so
// that trailing blanks survive any editor:
//
//   # comment
//   key     input
//   rows    25
//   effect  4
//   rect    1 1 25 80        top left bottom right
//   colour  B 1F             letter, attribute in hex (background high, foreground low)
//   chars
//   |╔══ ... ══╗|            one line per row of the rectangle, width cells each
//   attrs
//   |BBB ... BBB|
//   end
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"

namespace sky::tools {

struct ScreenSource {
  std::string key;  // upper case, 1..8 characters
  int rows = 25;    // 25, 43 or 50
  int effect = 0;   // 0..255
  int top = 1, left = 1, bottom = 25, right = 80;
  std::vector<console::Cell> cells;  // row after row, (bottom-top+1) x (right-left+1)
  std::string fileName;

  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
  const console::Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - top) * width() + (column - left))];
  }
};

// A fault in a source, with the file and line it was found at.
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(file), line_(line) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

ScreenSource ParseScreenSource(std::string_view text, const std::string& fileName);
ScreenSource ReadScreenSourceFile(const std::string& path);

}  // namespace sky::tools
