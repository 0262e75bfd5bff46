// The low-level console routines the screen library draws with: the display adapter and
// its line capacity, the text-line count, rectangles of cells copied between the display
// and off-screen pictures, attribute painting, scrolls and shifts, the cell writer, and
// the two waits of the transition effects.
//
// One rectangle convention everywhere: rows and columns are 1-based and inclusive, and
// every operation clips its rectangle to the display; a rectangle that is empty after
// clipping does nothing. Nothing is ever written outside the grid or outside a picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/console.h"
#include "console/display.h"

namespace sky::screens {

// What the screen library needs to know of a display adapter class.
struct AdapterTraits {
  int linesAllowed;  // text lines a screen may use: 25, 43 or 50
  bool retraceWait;  // writes to the display wait for the horizontal retrace
  const char* name;
};

// The adapter classes 1..11; any other class reads as the plain monochrome adapter.
const AdapterTraits& TraitsOfAdapterClass(int adapterClass);

// The adapter class, detected at the first call and kept for the rest of the run.
class Adapter {
 public:
  int DetectAdapter(const console::Console& console);
  const AdapterTraits& traits(const console::Console& console) { return TraitsOfAdapterClass(DetectAdapter(console)); }

 private:
  int adapterClass_ = 0;  // 0 until detected
};

// Number of text rows the display shows now.
int CurrentTextRows(const console::Display& display);
// Sets the display to 25, 43 or 50 text lines (a change of count clears it); any other
// count is refused and leaves the display as it is. Returns whether the count is now n.
bool SetTextLines(console::Display& display, int n);
// Blanks in the current colours.
void ClearDisplay(console::Display& display);

struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
  bool empty() const { return top > bottom || left > right; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The part of r that lies on a display of the given rows (possibly empty).
Rect ClipToDisplay(Rect r, int rows);

// An off-screen block of cells laid out like the display: row after row, `width` cells
// per row.
class Picture {
 public:
  Picture() = default;
  Picture(int rows, int width) : rows_(rows), width_(width), cells_(static_cast<std::size_t>(rows * width)) {}
  // Rows 1..rows of the display (blank where the display has fewer), 80 cells a row.
  static Picture OfDisplay(const console::Display& display, int rows);

  int rows() const { return rows_; }
  int width() const { return width_; }
  bool Contains(int row, int column) const { return row >= 1 && row <= rows_ && column >= 1 && column <= width_; }
  console::Cell& at(int row, int column) { return cells_[Index(row, column)]; }
  const console::Cell& at(int row, int column) const { return cells_[Index(row, column)]; }
  std::span<console::Cell> cells() { return cells_; }
  std::span<const console::Cell> cells() const { return cells_; }

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>((row - 1) * width_ + (column - 1)); }
  int rows_ = 0;
  int width_ = 0;
  std::vector<console::Cell> cells_;
};

// Copies the display cells of the rectangle into `picture`, row after row, each row as
// r.width() consecutive cells. Cells of the rectangle off the display are left as they
// are in the picture. Refused (false) when the picture is too small for the rectangle.
bool SaveRectangle(const console::Display& display, Rect r, std::span<console::Cell> picture);
// Copies cells from `source` to the rectangle; the source advances by `width` cells from
// one row to the next. Refused (false) when the source is too short or width < r.width().
bool RestoreRectangle(console::Display& display, Rect r, int width, std::span<const console::Cell> source);
// Copies the same rectangle of a picture laid out like the display (rows from 1, columns
// from 1) onto the display.
void CopyPictureRect(console::Display& display, const Picture& picture, Rect r);
// Copies picture rectangle `from` to the display with its top-left corner at
// (toRow, toColumn).
void CopyPictureRectTo(console::Display& display, const Picture& picture, Rect from, int toRow, int toColumn);

// Sets the attribute of every cell of the rectangle, leaving the characters.
void PaintAttribute(console::Display& display, Rect r, std::uint8_t attribute);

// Moves the rows (or columns) of the rectangle by n inside it. The n rows that fall out
// at the far edge are lost; the n that open at the near edge keep their attributes and
// get blanks as characters. n <= 0 does nothing; n at or above the size blanks every
// character of the rectangle. `page` is accepted for the calling convention; only the
// page shown exists.
void ScrollUp(console::Display& display, Rect r, int n, int page = 0);
void ScrollDown(console::Display& display, Rect r, int n, int page = 0);
void ShiftLeft(console::Display& display, Rect r, int n, int page = 0);
void ShiftRight(console::Display& display, Rect r, int n, int page = 0);

// The one overlap-safe move: copies the cells of `from` (clipped to the display) to the
// rectangle of the same size whose top-left is (toRow, toColumn), in the order that
// reads every cell before it is overwritten. Destination cells off the display are dropped.
void MoveRectangle(console::Display& display, Rect from, int toRow, int toColumn);

// Writes single cells to the display or into a picture. A position off the target is
// ignored.
class CellWriter {
 public:
  static CellWriter ToDisplay(console::Display& display) { return CellWriter(&display, nullptr); }
  static CellWriter ToPicture(Picture& picture) { return CellWriter(nullptr, &picture); }

  void Put(int row, int column, console::Cell cell);

 private:
  CellWriter(console::Display* display, Picture* picture) : display_(display), picture_(picture) {}
  console::Display* display_;
  Picture* picture_;
};

// The waits of the transition effects, through the console's clock.
void WaitTicks(console::Clock& clock, int n);  // n <= 0 returns at once
std::uint32_t CalibrateFineDelay(console::Clock& clock);
void FineDelay(console::Clock& clock, int n, std::uint32_t calibration);  // n <= 0 returns at once

}  // namespace sky::screens
