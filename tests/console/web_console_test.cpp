// Web console on a fake page: the HTML rows and their text, which rows are sent, keys
// through the decoder with the page's arrival times, and the clock's waits on timers that
// run late as a browser's do.
#include "console/web_console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace sky::console {
namespace {

// A page whose clock moves only when the program sleeps or waits. Its timers fire no
// sooner than `minimumSleep`, `lateBy` after they were due, and with `wholeMilliseconds`
// at the whole millisecond before (a fraction asked for is lost).
class FakeHost : public WebHost {
 public:
  double now = 1000;
  double minimumSleep = 0;
  double lateBy = 0;
  bool wholeMilliseconds = false;
  int sleeps = 0;
  int beeps = 0;
  int rowCount = 0;
  std::vector<std::pair<int, std::string>> shown;  // every ShowRow, in order
  struct Press {
    std::string bytes;
    double time;
  };
  std::deque<Press> presses;  // key presses still to come, by time

  double Now() override { return now; }
  void Sleep(double ms) override {
    ++sleeps;
    if (wholeMilliseconds) ms = std::floor(ms);
    now += std::max(ms, minimumSleep) + lateBy;
  }
  void WaitForInput(double timeoutMs) override {
    // Until the next press or the timeout; a test that waits for nothing would hang.
    if (!presses.empty() && (timeoutMs < 0 || presses.front().time <= now + timeoutMs)) {
      now = std::max(now, presses.front().time);
    } else {
      ASSERT_GE(timeoutMs, 0) << "the program waits for a key that never comes";
      now += timeoutMs;
    }
  }
  bool TakeInput(std::string& bytes, double& arrivedAt) override {
    if (presses.empty() || presses.front().time > now) return false;
    bytes = presses.front().bytes;
    arrivedAt = presses.front().time;
    presses.pop_front();
    return true;
  }
  void SetRowCount(int rows) override { rowCount = rows; }
  void ShowRow(int row, const std::string& html) override { shown.emplace_back(row, html); }
  void Beep() override { ++beeps; }
};

// The text a browser makes of a row's HTML: tags dropped, entities read.
std::string TextOf(const std::string& html) {
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      i = html.find('>', i) + 1;
    } else if (html[i] == '&') {
      const std::size_t end = html.find(';', i);
      const std::string entity = html.substr(i, end - i + 1);
      text += entity == "&amp;" ? "&" : entity == "&lt;" ? "<" : entity == "&gt;" ? ">" : "?";
      i = end + 1;
    } else {
      text += html[i++];
    }
  }
  return text;
}

std::string Span(const std::string& classes, const std::string& text) {
  return "<span class=\"" + classes + "\">" + text + "</span>";
}

TEST(RowHtml, RunsOfOneAttributeEachASpan) {
  struct Case {
    const char* name;
    std::function<void(Display&)> draw;
    int cursorColumn;
    std::string html;
  };
  const std::vector<Case> cases = {
      {"a blank row", [](Display&) {}, 0, Span("f7 b0", std::string(80, ' '))},
      {"yellow on blue, then the rest",
       [](Display& d) {
         d.SetColour(14, 1);
         d.Print("ab");
       },
       0, Span("f14 b1", "ab") + Span("f7 b0", std::string(78, ' '))},
      {"blink is its own class, the background keeps three bits",
       [](Display& d) {
         d.SetAttribute(0xFC);
         d.Print("!");
       },
       0, Span("f12 b7 k", "!") + Span("f7 b0", std::string(79, ' '))},
      {"the cursor cell stands alone", [](Display& d) { d.Print("abcd"); }, 3,
       Span("f7 b0", "ab") + Span("f7 b0 c", "c") + Span("f7 b0", "d" + std::string(76, ' '))},
      {"the cursor in the last column", [](Display&) {}, 80,
       Span("f7 b0", std::string(79, ' ')) + Span("f7 b0 c", " ")},
      {"markup characters are text", [](Display& d) { d.Print("<&>"); }, 0,
       Span("f7 b0", "&lt;&amp;&gt;" + std::string(77, ' '))},
      {"code page 437 glyphs", [](Display& d) { d.Print(std::string("\xC9\xCD\x01\x00", 4)); }, 0,
       Span("f7 b0", "\u2554\u2550\u263A " + std::string(76, ' '))},
  };
  for (const Case& c : cases) {
    Display d;
    d.Locate(1, 1);
    c.draw(d);
    EXPECT_EQ(RowHtml(d, 1, c.cursorColumn), c.html + "\n") << c.name;
  }
}

TEST(RowHtml, TextIsTheRowsGlyphsWhateverTheAttributes) {
  // Every code in every attribute, over four rows: the text of each row is its 80
  // glyphs and a line end, wherever the spans break.
  Display d;
  for (int i = 0; i < 4 * kColumns; ++i) {
    Cell& cell = d.cell(1 + i / kColumns, 1 + i % kColumns);
    cell.ch = static_cast<std::uint8_t>(i % 256);
    cell.attr = static_cast<std::uint8_t>((i * 37) % 256);
  }
  for (int row = 1; row <= 4; ++row) {
    std::string expected;
    for (int c = 1; c <= kColumns; ++c) expected += Cp437ToUtf8(d.cell(row, c).ch);
    for (int cursor : {0, 1, 41, 80}) EXPECT_EQ(TextOf(RowHtml(d, row, cursor)), expected + "\n") << row;
  }
}

TEST(WebConsole, SendsOnlyTheRowsThatChanged) {
  FakeHost host;
  WebConsole console(host);
  Display& d = console.display();
  d.SetCursorVisible(false);
  console.Present();
  EXPECT_EQ(host.rowCount, 25);
  ASSERT_EQ(host.shown.size(), 25u);  // the first frame: every row
  host.shown.clear();

  console.Present();
  EXPECT_TRUE(host.shown.empty());

  d.Locate(5, 10);
  d.Print("Sun");
  console.Present();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].first, 5);
  EXPECT_EQ(TextOf(host.shown[0].second).substr(9, 3), "Sun");
  host.shown.clear();

  // The cursor shown: its row is sent again with the cursor cell marked; moved, both rows.
  d.Locate(7, 2);
  d.SetCursorVisible(true);
  console.Present();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].first, 7);
  EXPECT_NE(host.shown[0].second.find("b0 c\"> </span>"), std::string::npos) << host.shown[0].second;
  host.shown.clear();
  d.Locate(9, 2);
  console.Present();
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].first, 7);
  EXPECT_EQ(host.shown[1].first, 9);
  host.shown.clear();

  // More text lines: the page gets the new count and every row.
  d.SetTextLines(50);
  console.Present();
  EXPECT_EQ(host.rowCount, 50);
  EXPECT_EQ(host.shown.size(), 50u);
}

struct KeyCase {
  const char* name;
  std::vector<FakeHost::Press> presses;  // times from the start of the wait
  std::vector<std::string> keys;
  double endsAt;  // when the last key is delivered, from the start
};

TEST(WebConsole, KeysAsTheTerminalDecodesThemAtTheirArrivalTimes) {
  const std::string esc(1, keys::kEscape);
  const std::vector<KeyCase> cases = {
      {"a letter", {{"x", 5}}, {"x"}, 5},
      {"an arrow", {{"\x1b[A", 5}}, {keys::Extended(keys::kUp)}, 5},
      {"Alt-C as one press",
       {{"\x1b"
         "c",
         5}},
       {keys::Extended(keys::kAltC)},
       5},
      {"Escape, then C soon after", {{esc, 5}, {"c", 600}}, {keys::Extended(keys::kAltC)}, 600},
      {"Escape, then X in capitals", {{esc, 5}, {"X", 900}}, {keys::Extended(keys::kAltX)}, 900},
      {"Escape, then C too late", {{esc, 5}, {"c", 1500}}, {esc, "c"}, 1500},
      {"a lone Escape, once its pause is over", {{esc, 5}}, {esc}, 5 + KeyDecoder::kEscapeTimeout},
      {"a typed character in UTF-8", {{"\xC3\xA9", 5}}, {"\x82"}, 5},
      {"Backspace as the page sends it", {{"\x7f", 5}}, {std::string(1, keys::kBackspace)}, 5},
      {"F10 and Delete",
       {{"\x1b[21~", 5}, {"\x1b[3~", 8}},
       {keys::Extended(keys::kF1 + 9), keys::Extended(keys::kDelete)},
       8},
  };
  for (const KeyCase& c : cases) {
    FakeHost host;
    WebConsole console(host);
    const double start = host.now;
    for (const auto& p : c.presses) host.presses.push_back({p.bytes, start + p.time});
    std::vector<std::string> got;
    while (got.size() < c.keys.size()) got.push_back(console.WaitKey());
    EXPECT_EQ(got, c.keys) << c.name;
    EXPECT_DOUBLE_EQ(host.now - start, c.endsAt) << c.name;
    EXPECT_EQ(console.PollKey(), "") << c.name;
  }
}

TEST(WebConsole, PollTakesWhatHasArrivedWithoutWaiting) {
  FakeHost host;
  WebConsole console(host);
  EXPECT_EQ(console.PollKey(), "");
  host.presses.push_back({"\x1b[B", host.now});
  EXPECT_EQ(console.PollKey(), keys::Extended(keys::kDown));
  EXPECT_EQ(host.sleeps, 0);
  console.Beep();
  EXPECT_EQ(host.beeps, 1);
}

TEST(WebClock, TicksComeFromThePagesClock) {
  FakeHost host;
  int hooks = 0;
  WebClock clock(host, [&] { ++hooks; });
  const double start = host.now;
  clock.WaitTicks(0);
  clock.WaitTicks(-3);
  clock.FineDelay(0, WebClock::kNominalCalibration);
  EXPECT_EQ(hooks, 0);
  EXPECT_EQ(host.now, start);

  host.now += 10;  // into the first tick
  clock.WaitTicks(1);
  EXPECT_EQ(clock.Ticks(), 1u);
  EXPECT_NEAR(host.now - start, WebClock::kTickMs, 1.0);  // at the tick's change, not a tick later
  EXPECT_EQ(hooks, 1);

  // A timer that fires before the tick has come (the fraction of a millisecond is lost)
  // is slept on again.
  host.wholeMilliseconds = true;
  host.minimumSleep = 1;
  const int sleepsBefore = host.sleeps;
  clock.WaitTicks(3);
  EXPECT_EQ(clock.Ticks(), 4u);
  EXPECT_GE(host.now - start, 4 * WebClock::kTickMs);
  EXPECT_LT(host.now - start, 4 * WebClock::kTickMs + 1);
  EXPECT_EQ(host.sleeps - sleepsBefore, 2);

  host.wholeMilliseconds = false;
  host.minimumSleep = 0;
  const double before = host.now;
  clock.CalibrateFineDelay();
  EXPECT_GE(host.now - before, WebClock::kTickMs - 1e-9);
  EXPECT_LE(host.now - before, 2 * WebClock::kTickMs + 1e-9);
}

TEST(WebClock, ShortDelaysKeepTheirTotalOnLateTimers) {
  struct Case {
    const char* name;
    double minimumSleep, lateBy;
    int units, count;
  };
  // Browsers hold nested timers to 4 ms and fire them a little late.
  const std::vector<Case> cases = {
      {"exact timers", 0, 0, 11, 20},
      {"4 ms timers, 1-unit delays", 4, 0, 1, 88},
      {"4 ms timers, 2-unit delays", 4, 0.3, 2, 40},
      {"late timers, 9-unit delays", 0, 2.5, 9, 79},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.minimumSleep = c.minimumSleep;
    host.lateBy = c.lateBy;
    WebClock clock(host);
    const double start = host.now;
    for (int i = 0; i < c.count; ++i) clock.FineDelay(c.units, WebClock::kNominalCalibration);
    const double wanted = c.units * c.count * WebClock::kFineMs;
    // Off by at most what one timer can overshoot.
    EXPECT_NEAR(host.now - start, wanted, c.minimumSleep + c.lateBy + 1e-9) << c.name;
  }
}

TEST(WebClock, NothingIsPaidBackAfterAPause) {
  FakeHost host;
  host.minimumSleep = 4;
  WebClock clock(host);
  clock.FineDelay(1, WebClock::kNominalCalibration);  // 1.25 ms wanted, 4 slept
  host.now += 200;                                    // the user, reading
  const double before = host.now;
  clock.FineDelay(8, WebClock::kNominalCalibration);
  EXPECT_NEAR(host.now - before, 8 * WebClock::kFineMs, 1e-9);  // not 2.75 ms short
}

}  // namespace
}  // namespace sky::console
