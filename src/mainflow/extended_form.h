// The extended form: a zone field that takes a number 1 to 9, a name of the system's
// zone database or an offset from UTC; the labels that say what the form takes; and the
// key that fills in the date and time of now in the zone on the form. The classic form
// uses none of this.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "civil/zone.h"
#include "console/console.h"
#include "mainflow/observation.h"

namespace sky::mainflow {

inline constexpr int kDayField = 2;
inline constexpr int kMonthField = 3;

// The row of the form's one-line messages (and of its error line), from column 3.
inline constexpr int kFormMessageRow = 24;
inline constexpr int kFormMessageColumn = 3;
inline constexpr int kFormMessageWidth = 76;

// Where the wall-clock time of now comes from; tests fix it.
using NowSource = std::function<std::chrono::system_clock::time_point()>;

// The zone a text of the extended zone field names (see ZoneOfField), or nothing; the
// reason goes to `error` when given.
std::optional<civil::Zone> ZoneOfText(std::string_view text, std::string* error = nullptr);

// The time ("9.05", as hh.mm), day, month and year texts of the minute of `now` on the
// clock of `zone`.
struct ClockTexts {
  std::string time, day, month, year;
};
ClockTexts ClockTextsAt(const civil::Zone& zone, std::chrono::system_clock::time_point now);

// Prints over the input screen what the extended form takes: the title, the zone's label
// and its kinds, the years, the key for now. The zone row is cleared to the frame, as its
// field reaches column 70. The colours and the cursor are left as they were.
void ShowExtendedLabels(console::Display& display);

// What a two-row message covered of the row above the message row.
using CoveredRow = std::optional<std::array<console::Cell, console::kColumns>>;

// A message on the form's message row, and its removal. Given `covered`, a message longer
// than the row is wrapped onto the row above it too (kept in `covered` until the
// removal puts it back); else, or past two rows, it is cut. Both leave the colours and
// the cursor as they were.
void ShowFormMessage(console::Display& display, std::string_view message, CoveredRow* covered = nullptr);
void ClearFormMessage(console::Display& display, CoveredRow* covered = nullptr);

// The lines of `message` within `width` columns, broken at blanks, at most `rows` of
// them (the last cut to the width).
std::vector<std::string> WrapMessage(std::string_view message, std::size_t width, std::size_t rows);

// The form's hint row (row 20, below the fields, from column 4): a line that stays for
// the pass, such as the place taken for the zone. Cut to the row; the colours and the
// cursor are left as they were.
inline constexpr int kFormHintRow = 20;
void ShowFormHint(console::Display& display, std::string_view hint);

}  // namespace sky::mainflow
