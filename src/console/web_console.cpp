// Web console: display rows as HTML, keys through the terminal's decoder, the page's
// clock; and, in a WebAssembly build, the host that talks to the page's script.
#include "console/web_console.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/cp437.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sky::console {

namespace {

void AppendEscaped(std::string& html, std::string_view glyph) {
  if (glyph == "&") {
    html += "&amp;";
  } else if (glyph == "<") {
    html += "&lt;";
  } else if (glyph == ">") {
    html += "&gt;";
  } else {
    html += glyph;
  }
}

void AppendClasses(std::string& html, std::uint8_t attr, bool cursor) {
  html += "<span class=\"f";
  html += std::to_string(attr & 0x0F);
  html += " b";
  html += std::to_string((attr >> 4) & 0x07);
  if (attr & 0x80) html += " k";
  if (cursor) html += " c";
  html += "\">";
}

}  // namespace

std::string RowHtml(const Display& display, int row, int cursorColumn) {
  std::string html;
  int column = 1;
  while (column <= kColumns) {
    const std::uint8_t attr = display.cell(row, column).attr;
    const bool cursor = column == cursorColumn;
    // A run of one attribute; the cursor cell stands alone, so that it can be marked.
    int end = column + 1;
    if (!cursor) {
      while (end <= kColumns && end != cursorColumn && display.cell(row, end).attr == attr) ++end;
    }
    AppendClasses(html, attr, cursor);
    for (int c = column; c < end; ++c) AppendEscaped(html, Cp437ToUtf8(display.cell(row, c).ch));
    html += "</span>";
    column = end;
  }
  html += '\n';
  return html;
}

// ---------------------------------------------------------------------------------------
// WebClock

WebClock::WebClock(WebHost& host, std::function<void()> beforeWait)
    : host_(host), beforeWait_(std::move(beforeWait)), start_(host.Now()) {}

std::uint64_t WebClock::TickCount() {
  // A nanosecond's slack, so that the moment a wait computed for a tick's change counts
  // as that tick whatever the rounding of the subtraction.
  const double elapsed = std::max(0.0, host_.Now() - start_) + 1e-6;
  return static_cast<std::uint64_t>(elapsed / kTickMs);
}

std::uint32_t WebClock::Ticks() { return static_cast<std::uint32_t>(TickCount()); }

void WebClock::WaitTicks(int n) {
  if (n <= 0) return;
  if (beforeWait_) beforeWait_();
  const std::uint64_t target = TickCount() + static_cast<std::uint64_t>(n);
  // Until the moment the counter reaches the target tick: a timer that fires early only
  // means another, shorter sleep.
  const double at = start_ + static_cast<double>(target) * kTickMs;
  for (double now = host_.Now(); now < at; now = host_.Now()) host_.Sleep(at - now);
}

std::uint32_t WebClock::CalibrateFineDelay() {
  WaitTicks(2);
  return kNominalCalibration;
}

void WebClock::FineDelay(int n, std::uint32_t /*calibration*/) {
  if (n <= 0) return;
  if (beforeWait_) beforeWait_();
  const double start = host_.Now();
  // What an earlier delay overslept is paid back only within the same effect: after a
  // pause of a tick or more there is nothing to make up.
  if (start - lastFineEnd_ > kTickMs) overslept_ = 0;
  const double sleep = n * kFineMs - overslept_;
  if (sleep > 0) {
    host_.Sleep(sleep);
    overslept_ = std::min(kTickMs, (host_.Now() - start) - sleep);
  } else {
    overslept_ = -sleep;
  }
  lastFineEnd_ = host_.Now();
}

// ---------------------------------------------------------------------------------------
// WebConsole

WebConsole::WebConsole(WebHost& host) : host_(host), clock_(host, [this] { Present(); }) {}

void WebConsole::TakeInput() {
  std::string bytes;
  double arrivedAt = 0;
  while (host_.TakeInput(bytes, arrivedAt)) decoder_.Feed(bytes, static_cast<Millis>(arrivedAt));
}

std::string WebConsole::PollKey() {
  Present();
  TakeInput();
  decoder_.Tick(NowMillis());
  return decoder_.Next().value_or(std::string{});
}

std::string WebConsole::WaitKey() {
  for (;;) {
    Present();
    TakeInput();
    decoder_.Tick(NowMillis());
    if (auto key = decoder_.Next()) return *key;
    // A pending Escape is settled when its pause is over, key or no key.
    double timeout = -1;
    if (const auto deadline = decoder_.Deadline())
      timeout = std::max(0.0, static_cast<double>(*deadline) - host_.Now());
    host_.WaitForInput(timeout);
  }
}

void WebConsole::Beep() {
  Present();
  host_.Beep();
}

void WebConsole::Present() {
  const int rows = display_.rows();
  if (static_cast<int>(shown_.size()) != rows) {
    host_.SetRowCount(rows);
    shown_.assign(static_cast<std::size_t>(rows), std::string{});
  }
  const int cursorRow = display_.cursorVisible() ? display_.cursorRow() : 0;
  // Right after column 80 was written the cursor waits past it; it is shown on the last cell.
  const int cursorColumn = std::min(display_.cursorColumn(), kColumns);
  for (int r = 1; r <= rows; ++r) {
    std::string html = RowHtml(display_, r, r == cursorRow ? cursorColumn : 0);
    std::string& shown = shown_[static_cast<std::size_t>(r - 1)];
    if (html != shown) {
      host_.ShowRow(r, html);
      shown = std::move(html);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The page's host: each call goes to the page script's Module.skyWeb.

#ifdef __EMSCRIPTEN__

// clang-format off
EM_ASYNC_JS(void, sky_web_wait_input, (double timeoutMs), {
  await Module.skyWeb.waitForInput(timeoutMs);
});
EM_JS(int, sky_web_take_input, (char* buffer, int capacity, double* arrivedAt), {
  const chunk = Module.skyWeb.takeInput();
  if (!chunk) return -1;
  const n = Math.min(chunk.bytes.length, capacity);
  HEAPU8.set(chunk.bytes.subarray(0, n), buffer);
  HEAPF64[arrivedAt >> 3] = chunk.time;
  return n;
});
EM_JS(void, sky_web_row_count, (int rows), { Module.skyWeb.setRowCount(rows); });
EM_JS(void, sky_web_show_row, (int row, const char* html), { Module.skyWeb.showRow(row, UTF8ToString(html)); });
EM_JS(void, sky_web_beep, (), { Module.skyWeb.beep(); });
EM_JS(int, sky_web_reduced_motion, (), {
  return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

namespace {

// With the browser's reduced motion asked for, the program's delays take no time: its
// clock moves on by what they would have slept instead, and as the browser does not
// draw until the program waits for a key, an effect is seen as its last frame.
class PageHost : public WebHost {
 public:
  PageHost() : reducedMotion_(sky_web_reduced_motion() != 0) {}
  double Now() override { return emscripten_get_now() + skipped_; }
  void Sleep(double ms) override {
    if (reducedMotion_) {
      skipped_ += std::max(0.0, ms);
      return;
    }
    emscripten_sleep(static_cast<unsigned>(std::lround(std::max(0.0, ms))));
  }
  void WaitForInput(double timeoutMs) override { sky_web_wait_input(timeoutMs); }
  bool TakeInput(std::string& bytes, double& arrivedAt) override {
    char buffer[64];
    const int n = sky_web_take_input(buffer, static_cast<int>(sizeof buffer), &arrivedAt);
    if (n < 0) return false;
    bytes.assign(buffer, static_cast<std::size_t>(n));
    arrivedAt += skipped_;  // on the program's clock
    return true;
  }
  void SetRowCount(int rows) override { sky_web_row_count(rows); }
  void ShowRow(int row, const std::string& html) override { sky_web_show_row(row, html.c_str()); }
  void Beep() override { sky_web_beep(); }

 private:
  bool reducedMotion_;
  double skipped_ = 0;  // ms the delays did not sleep
};

}  // namespace

std::unique_ptr<WebHost> BrowserHost() { return std::make_unique<PageHost>(); }

#endif

}  // namespace sky::console
