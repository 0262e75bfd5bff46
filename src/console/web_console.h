// The console in a web page: the display is shown as rows of HTML text (one element per
// row, a span per run of one colour), keys arrive as the byte sequences a terminal would
// send and go through the same key decoder as on a terminal, and the clock is the page's
// monotonic clock. Every wait hands the browser its event loop back.
//
// Everything the page does is behind WebHost, so that the console itself (what it draws,
// how it decodes keys, how long it waits) is tested on a fake host without a browser;
// BrowserHost() is the page's own, in a WebAssembly build.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"

namespace sky::console {

// What the page provides.
class WebHost {
 public:
  virtual ~WebHost() = default;
  // Milliseconds on the page's monotonic clock.
  virtual double Now() = 0;
  // Gives the browser its event loop for about `ms` milliseconds.
  virtual void Sleep(double ms) = 0;
  // Gives the browser its event loop until a key arrives or `timeoutMs` has passed
  // (negative: until a key arrives).
  virtual void WaitForInput(double timeoutMs) = 0;
  // The oldest bytes of key presses not yet taken and the time they arrived; false when
  // there are none.
  virtual bool TakeInput(std::string& bytes, double& arrivedAt) = 0;
  // The number of rows the screen element holds, and the HTML of one row (1-based).
  virtual void SetRowCount(int rows) = 0;
  virtual void ShowRow(int row, const std::string& html) = 0;
  virtual void Beep() = 0;
};

// The HTML of a display row: the 80 cells as runs of spans with the classes "f<0-15>"
// and "b<0-7>" for the colours and "k" for blink, the cursor cell (when `cursorColumn`
// names one) as a span of its own with class "c", and a line end closing the row. The
// characters are the code page 437 glyphs, as the terminal shows them; the text of the
// row (its spans' text) is exactly those 80 characters and the line end.
std::string RowHtml(const Display& display, int row, int cursorColumn = 0);

// The page's clock: ticks of 1/18.2 s counted from its creation, and fine units of 1/44
// tick. A wait that overslept (a browser's timers run late, by 4 ms and more) gives the
// excess back to the next fine delay, so that an effect made of many short delays keeps
// its total length. Every wait first calls the given hook.
class WebClock : public Clock {
 public:
  static constexpr std::uint32_t kNominalCalibration = 44000;
  static constexpr double kTickMs = 10000.0 / 182.0;
  static constexpr double kFineMs = kTickMs / 44.0;

  WebClock(WebHost& host, std::function<void()> beforeWait = {});
  std::uint32_t Ticks() override;
  void WaitTicks(int n) override;
  // Takes one to two ticks, as a measurement would.
  std::uint32_t CalibrateFineDelay() override;
  void FineDelay(int n, std::uint32_t calibration) override;

 private:
  std::uint64_t TickCount();

  WebHost& host_;
  std::function<void()> beforeWait_;
  double start_;
  double overslept_ = 0;  // what the last fine delays slept beyond their due, in ms
  double lastFineEnd_ = -1e300;
};

class WebConsole : public Console {
 public:
  explicit WebConsole(WebHost& host);

  std::string PollKey() override;
  std::string WaitKey() override;
  void Beep() override;
  // Sends the rows that changed since the last time.
  void Present() override;
  Clock& clock() override { return clock_; }

 private:
  // Feeds what the page has received to the decoder.
  void TakeInput();
  Millis NowMillis() { return static_cast<Millis>(host_.Now()); }

  WebHost& host_;
  KeyDecoder decoder_;
  WebClock clock_;
  std::vector<std::string> shown_;  // the HTML of each row as the page has it
};

#ifdef __EMSCRIPTEN__
// The host of the page the program runs in (its script provides Module.skyWeb).
std::unique_ptr<WebHost> BrowserHost();
#endif

}  // namespace sky::console
