// Draws the display on an ANSI terminal: it remembers the frame the terminal shows and
// produces, for the next frame, one byte string that changes only the cells (and the
// cursor) that differ. Characters go out as UTF-8, attributes as SGR codes.
//
// The terminal is expected to run with autowrap off (kEnterProgramModes), so a character
// written in column 80 never moves the cursor to a new line and the bottom-right cell can
// be written without scrolling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/display.h"

namespace sky::console {

// Alternate screen on, autowrap off; and back: autowrap on, colours reset, cursor shown,
// main screen.
inline constexpr std::string_view kEnterProgramModes = "\x1b[?1049h\x1b[?7l";
inline constexpr std::string_view kLeaveProgramModes = "\x1b[?7h\x1b[0m\x1b[?25h\x1b[?1049l";

// SGR codes for an attribute byte: "0;" + [5;] + foreground + ";" + background, without
// the ESC [ and m. CGA colours are numbered blue 1, red 4; ANSI red 1, blue 4.
std::string AttributeSgr(std::uint8_t attr);

class Renderer {
 public:
  // The bytes that bring the terminal from the last frame to `next`. The first frame,
  // one after Invalidate() and one whose row count differs from the last is drawn in full.
  std::string Render(const Display& next);
  // Forgets what the terminal shows (after a resize, a message, or a return from the
  // shell): the next frame is drawn in full.
  void Invalidate() { valid_ = false; }

 private:
  void MoveTo(std::string& out, int row, int column);
  void SetAttribute(std::string& out, std::uint8_t attr);
  void PutCell(std::string& out, int row, int column, const Cell& cell);
  // Bytes the cheapest cursor-move sequence to a position costs.
  std::size_t MoveCost(int row, int column) const;

  Display shown_;
  bool valid_ = false;
  // What the terminal is known to be in; row 0 means the cursor position is unknown.
  int termRow_ = 0;
  int termColumn_ = 0;
  bool attrKnown_ = false;
  std::uint8_t termAttr_ = 0;
  bool cursorVisible_ = true;
};

}  // namespace sky::console
