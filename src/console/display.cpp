#include "console/display.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sky::console {

std::uint8_t MakeAttribute(int foreground, int background) {
  const int blink = (foreground & 16) ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}

Display::Display(int rows) : rows_(rows), cells_(static_cast<std::size_t>(rows * kColumns)) {}

std::uint8_t Display::CharAt(int row, int column) const {
  return Contains(row, column) ? cell(row, column).ch : std::uint8_t{' '};
}

void Display::SetTextLines(int rows) {
  if (rows == rows_) return;
  // Like a video mode reset: a fresh, blank page in the default colours.
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(rows * kColumns), Cell{});
  row_ = 1;
  column_ = 1;
}

namespace {

// Fills eight cells at a time from a 16-byte pattern, stores the compiler makes wide: a
// page is cleared for every report the batch tool prints.
void FillCells(std::vector<Cell>& cells, std::size_t from, Cell cell) {
  if (from >= cells.size()) return;
  constexpr std::size_t kBlock = 8;
  std::array<Cell, kBlock> pattern;
  pattern.fill(cell);
  static_assert(sizeof pattern == kBlock * sizeof(Cell));
  Cell* out = cells.data() + from;
  std::size_t left = cells.size() - from;
  for (; left >= kBlock; left -= kBlock, out += kBlock) std::memcpy(out, pattern.data(), sizeof pattern);
  std::copy_n(pattern.begin(), left, out);
}

}  // namespace

void Display::Clear() {
  FillCells(cells_, 0, Cell{' ', attr_});
  row_ = 1;
  column_ = 1;
}

void Display::Locate(int row, int column) {
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, kColumns);
}

void Display::NextRow() {
  column_ = 1;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // Scroll up one row; the new last row is blank in the current colours.
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  FillCells(cells_, cells_.size() - kColumns, Cell{' ', attr_});
}

void Display::Print(std::string_view text) {
  // Row by row: each stretch that fits before column 80 is one copy.
  while (!text.empty()) {
    if (column_ > kColumns) NextRow();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column_ + 1));
    Cell* out = &cells_[Index(row_, column_)];
    for (std::size_t k = 0; k < n; ++k) out[k] = Cell{static_cast<std::uint8_t>(text[k]), attr_};
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
}

void Display::PrintLine(std::string_view text) {
  Print(text);
  LineEnd();
}

void Display::LineEnd() { NextRow(); }

std::string Display::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(row, c).ch);
  return text;
}

std::string Display::DumpText() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = RowText(r);
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < rows_) out += '\n';
  }
  return out;
}

std::string Display::DumpAttributes() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const std::uint8_t a = cell(r, c).attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    if (r < rows_) out += '\n';
  }
  return out;
}

}  // namespace sky::console
