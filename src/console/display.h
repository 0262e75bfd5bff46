// The program's video memory: a grid of {CP437 character, attribute} cells, 80 columns
// by 25, 43 or 50 rows, with a cursor and the colours in force. Everything the program
// shows is drawn here first; a backend copies it to a real terminal or keeps it for tests.
//
// Rows and columns are 1-based. Printing follows the PC console: text lands at the cursor
// in the current colours and moves it; a character that would fall past column 80 goes to
// column 1 of the next row; a line end moves to column 1 of the next row without erasing;
// moving below the last row scrolls the display up one row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sky::console {

inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Attribute byte of a foreground 0..31 (16 and up blink) and a background 0..7.
std::uint8_t MakeAttribute(int foreground, int background);

class Display {
 public:
  explicit Display(int rows = 25);

  int rows() const { return rows_; }
  static constexpr int columns() { return kColumns; }
  bool Contains(int row, int column) const { return row >= 1 && row <= rows_ && column >= 1 && column <= kColumns; }

  // Cell access; the position must lie on the display.
  Cell& cell(int row, int column) { return cells_[Index(row, column)]; }
  const Cell& cell(int row, int column) const { return cells_[Index(row, column)]; }

  // The character shown at a position; a blank for a position off the display.
  std::uint8_t CharAt(int row, int column) const;

  // Sets the number of text lines; a change of count clears the display.
  void SetTextLines(int rows);
  // Blanks in the current colours everywhere; the cursor goes home.
  void Clear();

  // Cursor position, clamped to the display.
  void Locate(int row, int column);
  int cursorRow() const { return row_; }
  // May read 81 right after a character was printed in column 80 (the wrap is pending).
  int cursorColumn() const { return column_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool cursorVisible() const { return cursorVisible_; }

  void SetColour(int foreground, int background) { attr_ = MakeAttribute(foreground, background); }
  void SetAttribute(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t attribute() const { return attr_; }

  // Prints text (CP437 bytes) at the cursor; PrintLine adds a line end.
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  void LineEnd();

  // The 80 character bytes of a row, and of the whole display for tests.
  std::string RowText(int row) const;
  // Rows joined by '\n', trailing blanks of each row trimmed.
  std::string DumpText() const;
  // One hex digit pair per cell, rows joined by '\n'.
  std::string DumpAttributes() const;

  friend bool operator==(const Display&, const Display&) = default;

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>((row - 1) * kColumns + (column - 1)); }
  void NextRow();

  int rows_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = true;
  std::uint8_t attr_ = 0x07;
};

}  // namespace sky::console
