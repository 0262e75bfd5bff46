// The console routines beneath the screen library, over the Display cell grid.
#include "screens/primitives.h"

#include <algorithm>
#include <array>

namespace sky::screens {

using console::Cell;
using console::Display;
using console::kColumns;

namespace {

// Lines allowed to a screen and the retrace flag, by adapter class.
constexpr std::array<AdapterTraits, 12> kAdapterTable{{
    {25, false, "unknown"},
    {25, false, "monochrome display adapter"},
    {25, false, "Hercules monochrome graphics adapter"},
    {25, true, "colour graphics adapter"},
    {43, false, "EGA with monochrome display"},
    {43, false, "EGA with colour display"},
    {50, false, "VGA on the monochrome display addresses"},
    {50, false, "VGA colour"},
    {25, false, "MCGA with monochrome display"},
    {25, false, "MCGA with colour display"},
    {25, false, "EGA on a colour display with switch bits 1 and 2 set"},
    {50, false, "VGA with a monochrome display on the colour addresses"},
}};

// Blanks the characters of a rectangle already on the display, keeping attributes.
void BlankCharacters(Display& display, Rect r) {
  // Does no clipping of its own. The scrolls and shifts pass strips cut from an already clipped
  // rectangle, so every cell touched here lies on the grid.
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) display.cell(row, column).ch = ' ';
  }
}

}  // namespace

const AdapterTraits& TraitsOfAdapterClass(int adapterClass) {
  // The range test keeps the index inside the twelve entries. Class 0, which Adapter uses for "not
  // yet detected", also lands on entry 1 and so never reaches entry 0.
  if (adapterClass < 1 || adapterClass > 11) return kAdapterTable[1];
  return kAdapterTable[static_cast<std::size_t>(adapterClass)];
}

int Adapter::DetectAdapter(const console::Console& console) {
  // The console is asked only while the stored class is 0. An answer of 0 would therefore not
  // count as detected, and the next call would ask again.
  if (adapterClass_ == 0) adapterClass_ = console.AdapterClass();
  return adapterClass_;
}

int CurrentTextRows(const Display& display) { return display.rows(); }

bool SetTextLines(Display& display, int n) {
  // A refused count can still return true when the display already has that many rows, because the
  // result tells what the display shows and not whether it was changed.
  if (n != 25 && n != 43 && n != 50) return display.rows() == n;
  display.SetTextLines(n);
  return true;
}

void ClearDisplay(Display& display) { display.Clear(); }

// A rectangle wholly off the display comes out inverted, which is what Rect::empty() tests. Rows
// 30..35 on 25 rows become 30..25, and a loop from top to bottom over that runs zero times.
Rect ClipToDisplay(Rect r, int rows) {
  r.top = std::max(r.top, 1);
  r.left = std::max(r.left, 1);
  r.bottom = std::min(r.bottom, rows);
  r.right = std::min(r.right, kColumns);
  return r;
}

Picture Picture::OfDisplay(const Display& display, int rows) {
  // A negative row count gives a picture of no rows. The loop below stops at the display's last
  // row, so further picture rows keep their default cells.
  Picture picture(std::max(rows, 0), kColumns);
  for (int row = 1; row <= std::min(rows, display.rows()); ++row) {
    for (int column = 1; column <= kColumns; ++column) picture.at(row, column) = display.cell(row, column);
  }
  return picture;
}

bool SaveRectangle(const Display& display, Rect r, std::span<Cell> picture) {
  if (r.empty()) return true;
  // The size is checked for the whole rectangle before clipping, so a buffer that could hold only
  // the visible part is still refused.
  const std::size_t needed = static_cast<std::size_t>(r.height()) * static_cast<std::size_t>(r.width());
  if (picture.size() < needed) return false;
  const Rect c = ClipToDisplay(r, display.rows());
  if (c.empty()) return true;
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int column = c.left; column <= c.right; ++column) {
      // Offsets count from the unclipped corner r, not from c, so a cell has the same place in the
      // buffer however much is cut off. With r at rows 0..2 and columns 1..10, display row 1
      // starts at offset 10 and the first ten cells stay untouched.
      picture[static_cast<std::size_t>((row - r.top) * r.width() + (column - r.left))] = display.cell(row, column);
    }
  }
  return true;
}

bool RestoreRectangle(Display& display, Rect r, int width, std::span<const Cell> source) {
  if (r.empty()) return true;
  if (width < r.width()) return false;
  // The last row needs only r.width() cells, not a full stride. Three rows of 10 cells with a
  // stride of 80 need 2 * 80 + 10 = 170.
  const std::size_t needed =
      static_cast<std::size_t>(r.height() - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(r.width());
  if (source.size() < needed) return false;
  const Rect c = ClipToDisplay(r, display.rows());
  if (c.empty()) return true;
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int column = c.left; column <= c.right; ++column) {
      display.cell(row, column) = source[static_cast<std::size_t>((row - r.top) * width + (column - r.left))];
    }
  }
  return true;
}

void CopyPictureRectTo(Display& display, const Picture& picture, Rect from, int toRow, int toColumn) {
  for (int row = from.top; row <= from.bottom; ++row) {
    for (int column = from.left; column <= from.right; ++column) {
      const int destRow = toRow + (row - from.top);
      const int destColumn = toColumn + (column - from.left);
      // Source and destination have different bounds, so each cell is tested against both instead
      // of clipping one rectangle. A dropped cell doesn't shift the others, since the destination
      // is computed from the distance to the corner of `from`.
      if (picture.Contains(row, column) && display.Contains(destRow, destColumn)) {
        display.cell(destRow, destColumn) = picture.at(row, column);
      }
    }
  }
}

void CopyPictureRect(Display& display, const Picture& picture, Rect r) {
  CopyPictureRectTo(display, picture, r, r.top, r.left);
}

void PaintAttribute(Display& display, Rect r, std::uint8_t attribute) {
  // No test for an empty result is needed, as the loops do not run on an inverted rectangle.
  const Rect c = ClipToDisplay(r, display.rows());
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int column = c.left; column <= c.right; ++column) display.cell(row, column).attr = attribute;
  }
}

void MoveRectangle(Display& display, Rect from, int toRow, int toColumn) {
  const Rect src = ClipToDisplay(from, display.rows());
  if (src.empty()) return;
  // Clipping may have moved the source corner, so the target moves by the same amount and the
  // remaining cells land where they would have without clipping. With from.top = -1 and toRow = 5,
  // the source starts at row 1 and the target becomes row 7.
  toRow += src.top - from.top;
  toColumn += src.left - from.left;
  const int dRow = toRow - src.top;
  const int dColumn = toColumn - src.left;
  // Walk away from the direction of the move, so that no source cell is overwritten
  // before it has been read.
  const bool rowsBackward = dRow > 0;
  // Column order matters only when a row is copied onto itself. With dRow not 0, source and target
  // rows differ, and the row order alone protects the cells.
  const bool columnsBackward = dRow == 0 && dColumn > 0;
  for (int i = 0; i < src.height(); ++i) {
    const int row = rowsBackward ? src.bottom - i : src.top + i;
    for (int j = 0; j < src.width(); ++j) {
      const int column = columnsBackward ? src.right - j : src.left + j;
      if (display.Contains(row + dRow, column + dColumn)) {
        display.cell(row + dRow, column + dColumn) = display.cell(row, column);
      }
    }
  }
}

void ScrollUp(Display& display, Rect r, int n, int /*page*/) {
  const Rect c = ClipToDisplay(r, display.rows());
  if (n <= 0 || c.empty()) return;
  // With n equal to the height no row survives, so the move is skipped and the blanking below
  // covers the whole rectangle.
  n = std::min(n, c.height());
  if (n < c.height()) MoveRectangle(display, Rect{c.top + n, c.left, c.bottom, c.right}, c.top, c.left);
  // Blanking must follow the move, because these rows may still be sources for it. For rows 5..10
  // and n = 2, rows 7..10 go to 5..8, then 9..10 are blanked.
  BlankCharacters(display, Rect{c.bottom - n + 1, c.left, c.bottom, c.right});
}

void ScrollDown(Display& display, Rect r, int n, int /*page*/) {
  const Rect c = ClipToDisplay(r, display.rows());
  if (n <= 0 || c.empty()) return;
  n = std::min(n, c.height());
  // The mirror of ScrollUp. For rows 5..10 and n = 2, rows 5..8 go to 7..10, which MoveRectangle
  // copies from the bottom up, and rows 5..6 are blanked.
  if (n < c.height()) MoveRectangle(display, Rect{c.top, c.left, c.bottom - n, c.right}, c.top + n, c.left);
  BlankCharacters(display, Rect{c.top, c.left, c.top + n - 1, c.right});
}

void ShiftLeft(Display& display, Rect r, int n, int /*page*/) {
  const Rect c = ClipToDisplay(r, display.rows());
  if (n <= 0 || c.empty()) return;
  n = std::min(n, c.width());
  // For columns 10..19 and n = 3, columns 13..19 go to 10..16 and 17..19 are blanked.
  if (n < c.width()) MoveRectangle(display, Rect{c.top, c.left + n, c.bottom, c.right}, c.top, c.left);
  BlankCharacters(display, Rect{c.top, c.right - n + 1, c.bottom, c.right});
}

void ShiftRight(Display& display, Rect r, int n, int /*page*/) {
  const Rect c = ClipToDisplay(r, display.rows());
  if (n <= 0 || c.empty()) return;
  n = std::min(n, c.width());
  // For columns 10..19 and n = 3, columns 10..16 go to 13..19, copied right to left within each
  // row, and 10..12 are blanked.
  if (n < c.width()) MoveRectangle(display, Rect{c.top, c.left, c.bottom, c.right - n}, c.top, c.left + n);
  BlankCharacters(display, Rect{c.top, c.left, c.bottom, c.left + n - 1});
}

void CellWriter::Put(int row, int column, Cell cell) {
  // The two factory functions set exactly one of the pointers, so a writer has a single target for
  // its whole life.
  if (display_ != nullptr) {
    if (display_->Contains(row, column)) display_->cell(row, column) = cell;
  } else if (picture_ != nullptr) {
    if (picture_->Contains(row, column)) picture_->at(row, column) = cell;
  }
}

void WaitTicks(console::Clock& clock, int n) {
  if (n > 0) clock.WaitTicks(n);
}

std::uint32_t CalibrateFineDelay(console::Clock& clock) { return clock.CalibrateFineDelay(); }

void FineDelay(console::Clock& clock, int n, std::uint32_t calibration) {
  if (n > 0) clock.FineDelay(n, calibration);
}

}  // namespace sky::screens
