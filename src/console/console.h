// What the program needs of its platform: a display, a keyboard, a beep and a clock.
// The terminal backend provides them over a POSIX terminal; the virtual backend over a
// scripted key queue and a fake clock, for tests and the batch tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "console/display.h"

namespace sky::console {

// Key codes. An ordinary key is one character; an extended key is two, NUL and the
// scan code.
namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEscape = 27;
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kAltC = 46, kAltX = 45, kAltN = 49;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline std::string Extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
}  // namespace keys

// The system clock: ticks of 1/18.2 s, and a fine unit of 1/44 tick.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t Ticks() = 0;
  // Waits until the tick count has changed n times; n <= 0 returns at once.
  virtual void WaitTicks(int n) = 0;
  // A calibration value for FineDelay (loop passes per tick, or whatever the clock uses).
  virtual std::uint32_t CalibrateFineDelay() = 0;
  // Waits n fine units; n == 0 returns at once.
  virtual void FineDelay(int n, std::uint32_t calibration) = 0;
};

// Thrown by a backend that can run out of keys (the virtual one, when its script is
// used up) from a wait for a key. It is part of the interface so that the main flow can
// let it through its error trap without knowing which backend it runs on.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& what) : std::runtime_error(what) {}
};

class Console {
 public:
  virtual ~Console() = default;

  Display& display() { return display_; }
  const Display& display() const { return display_; }

  // One key without waiting: "" when none is pressed.
  virtual std::string PollKey() = 0;
  // Waits for one key (ordinary or extended). Shows the display first.
  virtual std::string WaitKey() = 0;
  virtual void Beep() = 0;
  // Shows the display as it is now (the terminal draws what changed).
  virtual void Present() = 0;
  virtual Clock& clock() = 0;
  // Display adapter class of the platform (7, VGA colour, on a terminal).
  virtual int AdapterClass() const { return 7; }

 protected:
  Display display_;
};

// Reads a line at the cursor in the current colours: printable characters are echoed,
// Backspace erases the last one, Enter ends the line and is not echoed. At most
// maxLength characters are taken, and the echo never leaves the display.
std::string ReadLine(Console& console, std::size_t maxLength = 255);

// How many characters fit from the cursor to the end of its row: the bound the prompts
// give ReadLine, so that what the user types stays on the prompt's row.
std::size_t ColumnsLeftOnRow(const Display& display);

}  // namespace sky::console
