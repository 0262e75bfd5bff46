// Frame differences as escape codes.
#include "console/renderer.h"

#include <algorithm>

#include "console/cp437.h"

namespace sky::console {

namespace {

// ANSI colour number of each CGA colour 0-7.
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The absolute cursor move, ESC [ row ; column H (the column left out when it is 1).
void AppendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

std::size_t Digits(int n) { return n >= 10 ? 2 : 1; }

int ForegroundCode(std::uint8_t attr) {
  const int ansi = kAnsiOfCga[attr & 7];
  return ((attr & 8) ? 90 : 30) + ansi;
}

int BackgroundCode(std::uint8_t attr) { return 40 + kAnsiOfCga[(attr >> 4) & 7]; }

}  // namespace

std::string AttributeSgr(std::uint8_t attr) {
  std::string s = "0;";
  if (attr & 0x80) s += "5;";
  AppendNumber(s, ForegroundCode(attr));
  s += ';';
  AppendNumber(s, BackgroundCode(attr));
  return s;
}

void Renderer::SetAttribute(std::string& out, std::uint8_t attr) {
  if (attrKnown_ && termAttr_ == attr) return;
  out += "\x1b[";
  if (!attrKnown_) {
    out += AttributeSgr(attr);
  } else {
    // Only what changed: blink, foreground, background.
    bool first = true;
    auto add = [&](int code) {
      if (!first) out += ';';
      AppendNumber(out, code);
      first = false;
    };
    if ((attr ^ termAttr_) & 0x80) add((attr & 0x80) ? 5 : 25);
    if ((attr ^ termAttr_) & 0x0F) add(ForegroundCode(attr));
    if ((attr ^ termAttr_) & 0x70) add(BackgroundCode(attr));
  }
  out += 'm';
  attrKnown_ = true;
  termAttr_ = attr;
}

std::size_t Renderer::MoveCost(int row, int column) const {
  if (termRow_ == row && column > termColumn_) {
    const int n = column - termColumn_;
    return n == 1 ? 3 : 3 + Digits(n);  // ESC [ n C
  }
  return 3 + Digits(row) + (column == 1 ? 0 : 1 + Digits(column));  // ESC [ r ; c H
}

void Renderer::MoveTo(std::string& out, int row, int column) {
  if (termRow_ == row && termColumn_ == column) return;
  if (termRow_ == row && column > termColumn_) {
    const int n = column - termColumn_;
    // A short gap in the colours in force is cheaper rewritten than skipped.
    std::size_t rewrite = 0;
    for (int c = termColumn_; c < column && rewrite != SIZE_MAX; ++c) {
      const Cell& cell = shown_.cell(row, c);
      rewrite = (attrKnown_ && cell.attr == termAttr_) ? rewrite + Cp437ToUtf8(cell.ch).size() : SIZE_MAX;
    }
    if (rewrite <= MoveCost(row, column)) {
      for (int c = termColumn_; c < column; ++c) out += Cp437ToUtf8(shown_.cell(row, c).ch);
    } else {
      out += "\x1b[";
      if (n > 1) AppendNumber(out, n);
      out += 'C';
    }
  } else {
    AppendCursorPosition(out, row, column);
  }
  termRow_ = row;
  termColumn_ = column;
}

void Renderer::PutCell(std::string& out, int row, int column, const Cell& cell) {
  MoveTo(out, row, column);
  SetAttribute(out, cell.attr);
  out += Cp437ToUtf8(cell.ch);
  shown_.cell(row, column) = cell;
  // With autowrap off the cursor stays on column 80; rather than rely on that, the next
  // write after column 80 places the cursor afresh.
  if (column < kColumns) {
    termColumn_ = column + 1;
  } else {
    termRow_ = 0;
  }
}

std::string Renderer::Render(const Display& next) {
  std::string out;
  const bool full = !valid_ || shown_.rows() != next.rows();
  if (full) {
    // Blank the whole terminal (it may be larger than the display), then draw every cell.
    out += "\x1b[0m\x1b[2J";
    attrKnown_ = false;
    termRow_ = 0;
    shown_ = Display(next.rows());
    for (int r = 1; r <= next.rows(); ++r) {
      for (int c = 1; c <= kColumns; ++c) PutCell(out, r, c, next.cell(r, c));
    }
    valid_ = true;
  } else {
    for (int r = 1; r <= next.rows(); ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const Cell& cell = next.cell(r, c);
        if (cell != shown_.cell(r, c)) PutCell(out, r, c, cell);
      }
    }
  }

  // The cursor: shown where the display has it (a pending wrap shows it in column 80),
  // or hidden.
  const bool visible = next.cursorVisible();
  if (visible) {
    const int row = next.cursorRow();
    const int column = std::min(next.cursorColumn(), kColumns);
    if (termRow_ != row || termColumn_ != column) {
      AppendCursorPosition(out, row, column);
      termRow_ = row;
      termColumn_ = column;
    }
  }
  if (full || visible != cursorVisible_) out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorVisible_ = visible;
  return out;
}

}  // namespace sky::console
