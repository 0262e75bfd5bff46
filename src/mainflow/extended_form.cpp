// The extended form's zone field, labels and clock texts.
#include "mainflow/extended_form.h"

#include <string_view>
#include <vector>

#include "civil/calendar.h"

namespace sky::mainflow {

namespace {

// Colours of the input screen (foreground, background).
struct Colour {
  int foreground, background;
};
constexpr Colour kText{14, 1};   // yellow on blue: the field texts
constexpr Colour kLabel{15, 1};  // white on blue
constexpr Colour kDots{3, 1};    // cyan on blue
constexpr Colour kHint{7, 1};    // grey on blue

void PrintAt(console::Display& d, int row, int column, Colour colour, std::string_view text) {
  d.Locate(row, column);
  d.SetColour(colour.foreground, colour.background);
  d.Print(text);
}

// The rightmost column inside the screen's frame.
constexpr int kInnerRight = console::kColumns - 1;
constexpr int kHintColumn = 49;  // where the screen's hints to the right of the fields start

void ClearColumns(console::Display& d, int row, int from, int to) {
  PrintAt(d, row, from, kText, std::string(static_cast<std::size_t>(to - from + 1), ' '));
}

std::string Number(int v) { return std::to_string(v); }

}  // namespace

std::optional<civil::Zone> ZoneOfText(std::string_view text, std::string* error) {
  try {
    return ZoneOfField(text, kExtendedFields);
  } catch (const civil::ZoneError& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

ClockTexts ClockTextsAt(const civil::Zone& zone, std::chrono::system_clock::time_point now) {
  const std::int64_t seconds = civil::SecondsFrom1900(now);
  const std::int64_t minute = seconds - ((seconds % 60) + 60) % 60;
  const civil::WallClock w = civil::WallClockOf(zone.At(minute).LocalMinutes(minute));
  ClockTexts t;
  t.time = Number(w.minuteOfDay / 60) + "." + static_cast<char>('0' + w.minuteOfDay % 60 / 10) +
           static_cast<char>('0' + w.minuteOfDay % 10);
  t.day = Number(w.date.day);
  t.month = Number(w.date.month);
  t.year = Number(w.date.year);
  return t;
}

void ShowExtendedLabels(console::Display& d) {
  const int row = d.cursorRow(), column = d.cursorColumn();
  const std::uint8_t attribute = d.attribute();
  // The title says what is taken beyond the classic form.
  ClearColumns(d, 2, 2, kInnerRight);
  constexpr std::string_view kTitle = "Observation: years 1600 to 2400; a zone number, name or offset";
  PrintAt(d, 2, 2 + (kInnerRight - 1 - static_cast<int>(kTitle.size())) / 2, kLabel, kTitle);
  // The two blank rows above the fields name the zone's other kinds.
  PrintAt(d, 10, 4, kHint, "The zone may also be a name of the zone database, such as Europe/Berlin,");
  PrintAt(d, 11, 4, kHint, "or an offset from UTC in hours, east positive, such as +1, -3.30 or +5.45.");
  // The zone row: its label, and no hint where the wide field runs.
  const int zoneRow = kFields[kZoneField].row;
  PrintAt(d, zoneRow, 6, kLabel, "Zone number, name or offset");
  PrintAt(d, zoneRow, 33, kDots, " ..");
  ClearColumns(d, zoneRow, kFieldColumn, kInnerRight);
  // The years, and the ways of writing a time and a place that only this form reads.
  PrintAt(d, kFields[kYearField].row, kHintColumn, kHint, "1600 to 2400");
  const auto hint = [&](int field, std::string_view text) {
    ClearColumns(d, kFields[field].row, kHintColumn, kInnerRight);
    PrintAt(d, kFields[field].row, kHintColumn, kHint, text);
  };
  hint(kTimeField, "e.g. 9.30, 14.05 or 8:30");
  hint(kLatitudeField, "south negative, or 33.9S");
  hint(kLongitudeField, "east negative, or 13.4E");
  // The key for now, beside the keys without Alt.
  ClearColumns(d, 23, 2, kInnerRight);
  PrintAt(d, 23, 4, kHint, "Alt-N fills in the date and time now.  No Alt key? Esc, then C, N or X.");
  d.SetAttribute(attribute);
  d.Locate(row, column);
}

std::vector<std::string> WrapMessage(std::string_view message, std::size_t width, std::size_t rows) {
  std::vector<std::string> lines;
  while (!message.empty() && lines.size() < rows) {
    if (message.size() <= width || lines.size() + 1 == rows) {
      lines.emplace_back(message.substr(0, width));
      break;
    }
    // Broken after the last blank that leaves the line within the width; a word
    // longer than the line is broken where the line ends.
    std::size_t cut = message.rfind(' ', width);
    const bool atBlank = cut != std::string_view::npos && cut > 0;
    if (!atBlank) cut = width;
    lines.emplace_back(message.substr(0, cut));
    message.remove_prefix(atBlank ? cut + 1 : cut);
  }
  return lines;
}

void ShowFormMessage(console::Display& d, std::string_view message, CoveredRow* covered) {
  const int row = d.cursorRow(), column = d.cursorColumn();
  const std::uint8_t attribute = d.attribute();
  const auto lines = WrapMessage(message, kFormMessageWidth, covered != nullptr ? 2 : 1);
  int first = kFormMessageRow;
  if (lines.size() == 2) {
    // The row above the message row gives way, and comes back with ClearFormMessage.
    first = kFormMessageRow - 1;
    covered->emplace();
    for (int c = 1; c <= console::kColumns; ++c) (**covered)[static_cast<std::size_t>(c - 1)] = d.cell(first, c);
    ClearColumns(d, first, kFormMessageColumn - 1, kInnerRight);
  }
  ClearColumns(d, kFormMessageRow, kFormMessageColumn, kFormMessageColumn + kFormMessageWidth - 1);
  for (std::size_t i = 0; i < lines.size(); ++i)
    PrintAt(d, first + static_cast<int>(i), kFormMessageColumn, kText, lines[i]);
  d.SetAttribute(attribute);
  d.Locate(row, column);
}

void ShowFormHint(console::Display& d, std::string_view hint) {
  const int row = d.cursorRow(), column = d.cursorColumn();
  const std::uint8_t attribute = d.attribute();
  constexpr int kFirst = 4;
  ClearColumns(d, kFormHintRow, kFirst, kInnerRight);
  PrintAt(d, kFormHintRow, kFirst, kHint, hint.substr(0, static_cast<std::size_t>(kInnerRight - kFirst)));
  d.SetAttribute(attribute);
  d.Locate(row, column);
}

void ClearFormMessage(console::Display& d, CoveredRow* covered) {
  const int row = d.cursorRow(), column = d.cursorColumn();
  const std::uint8_t attribute = d.attribute();
  ClearColumns(d, kFormMessageRow, kFormMessageColumn, kFormMessageColumn + kFormMessageWidth - 1);
  if (covered != nullptr && covered->has_value()) {
    for (int c = 1; c <= console::kColumns; ++c)
      d.cell(kFormMessageRow - 1, c) = (**covered)[static_cast<std::size_t>(c - 1)];
    covered->reset();
  }
  d.SetAttribute(attribute);
  d.Locate(row, column);
}

}  // namespace sky::mainflow
