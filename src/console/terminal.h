// The console on a real terminal (POSIX termios and ANSI escape codes): the display is
// drawn on the alternate screen, only what changed goes out, keys are decoded from the
// terminal's byte sequences, and the clock is the system's steady clock.
//
// The terminal is given back as it was found (cooked mode, autowrap, colours, cursor,
// main screen) on every way out: Close() or the destructor, exit(), an uncaught
// exception, and every signal whose default action ends the process (which then ends by
// that signal all the same). A suspend (Ctrl-Z, SIGTSTP) gives the terminal back and
// stops; on continuing the program takes it again and draws the whole display, and
// whatever was waiting (a key, a line, an effect's tick) goes on where it was. A
// terminal smaller than the display shows a message saying what to do instead, until
// it is made large enough.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/renderer.h"

namespace sky::console {

// The clock of a real machine: 18.2 ticks a second counted from its creation, fine units
// of 1/44 tick timed by the steady clock. Every wait first calls the given hook, so that
// what the program drew is on the screen while it waits.
class SteadyClock : public Clock {
 public:
  // The value CalibrateFineDelay reports; fine delays are timed by the clock, not by it.
  static constexpr std::uint32_t kNominalCalibration = 44000;

  explicit SteadyClock(std::function<void()> beforeWait = {});
  std::uint32_t Ticks() override;
  void WaitTicks(int n) override;
  // Takes one to two ticks, as a measurement would: to the next tick change, then one more.
  std::uint32_t CalibrateFineDelay() override;
  void FineDelay(int n, std::uint32_t calibration) override;

 private:
  std::uint64_t TickCount() const;
  std::function<void()> beforeWait_;
  std::chrono::steady_clock::time_point start_;
};

// The terminal went away (end of input, hang-up) while a key was awaited.
class TerminalClosed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output. When either is not a terminal,
  // or another TerminalConsole is open, returns nullptr and says why in `error`.
  static std::unique_ptr<TerminalConsole> Open(std::string& error);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Gives the terminal back; later calls do nothing.
  void Close();
  // When on, a normal exit (Close, destructor, exit()) leaves the display's text on the
  // main screen, as a message the program ends with must stay readable.
  void KeepDisplayOnExit(bool keep);

  std::string PollKey() override;
  std::string WaitKey() override;
  void Beep() override;
  void Present() override;
  Clock& clock() override { return clock_; }

  // The message shown instead of the display when the terminal is too small.
  static std::string SizeMessage(int columns, int rows, int neededRows);

 private:
  TerminalConsole(int in, int out);
  // Reads what the terminal has sent, waiting up to timeoutMs (-1: until something comes).
  // Returns false when the terminal has closed.
  bool ReadInput(int timeoutMs);
  // Whether the display fits the terminal now; shows the size message when it does not.
  bool CheckSize();
  void Write(std::string_view bytes);
  std::optional<std::string> NextKey();

  int in_;
  int out_;
  bool open_ = true;
  Renderer renderer_;
  KeyDecoder decoder_;
  SteadyClock clock_;
  int termColumns_ = 0;
  int termRows_ = 0;
  std::string messageShown_;  // the size message on the terminal now, if any
};

}  // namespace sky::console
