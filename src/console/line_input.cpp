// Line input at the cursor, shared by every prompt of the program.
#include <algorithm>
#include <string>

#include "console/console.h"

namespace sky::console {

namespace {

// True when one more character printed now would stay on the display without scrolling:
// past column 80 it would wrap to the next row, and on the last row that scrolls.
bool RoomForOneMore(const Display& d) {
  if (d.cursorColumn() <= kColumns) return true;
  return d.cursorRow() < d.rows();
}

}  // namespace

std::string ReadLine(Console& console, std::size_t maxLength) {
  Display& d = console.display();
  // The cursor shows where typing lands for as long as a line is read, whatever the
  // program had set; its own setting comes back with Enter.
  const bool wasVisible = d.cursorVisible();
  d.SetCursorVisible(true);
  std::string line;
  for (;;) {
    const std::string key = console.WaitKey();
    if (key.size() != 1) continue;  // extended keys have no meaning here
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == 13 || c == 10) {
      d.SetCursorVisible(wasVisible);
      return line;
    }
    if (c == 8 || c == 127) {
      if (line.empty()) continue;
      line.pop_back();
      // Step back over the last echoed character, which may sit at the end of the
      // previous row, and blank it in the colours in force.
      int row = d.cursorRow();
      int column = d.cursorColumn() - 1;
      if (column < 1) {
        column = kColumns;
        row -= 1;
      }
      if (row < 1) row = 1;
      d.cell(row, column) = Cell{' ', d.attribute()};
      d.Locate(row, column);
      continue;
    }
    if (c < 32) continue;  // other control keys (Escape, Tab) are not text
    if (line.size() >= maxLength || !RoomForOneMore(d)) continue;
    line.push_back(static_cast<char>(c));
    d.Print(key);
  }
}

std::size_t ColumnsLeftOnRow(const Display& display) {
  return static_cast<std::size_t>(std::max(0, kColumns - display.cursorColumn() + 1));
}

}  // namespace sky::console
