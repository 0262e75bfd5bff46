// ShowScreen: lookup, capacity check, text lines, drawing by effect, and the shadow.
#include "screens/show_screen.h"

#include <algorithm>
#include <cctype>

namespace sky::screens {

namespace {

// Blanks off both ends, ASCII letters to upper case.
void TrimAndUpperCase(std::string& key) {
  const std::size_t first = key.find_first_not_of(' ');
  // A key of nothing but spaces becomes empty. Only the space character counts as a blank here, so
  // tabs stay.
  if (first == std::string::npos) {
    key.clear();
    return;
  }
  const std::size_t last = key.find_last_not_of(' ');
  key = key.substr(first, last - first + 1);
  for (char& ch : key) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
}

// Text lines the adapter gives a screen that asks for `wanted`.
int LineCapacity(const AdapterTraits& traits, int wanted) {
  // A 25-line adapter gives 25 whatever is wanted. Elsewhere the smaller number wins: 50 wanted on
  // a 43-line adapter gives 43.
  if (traits.linesAllowed == 25) return 25;
  return std::min(wanted, traits.linesAllowed);
}

void DrawShadow(console::Display& display, Rect rect, int current) {
  // The side strip is two columns wide. A right edge of 78 leaves just columns 79 and 80, and from
  // 79 on the strip is left out.
  if (rect.right < 79) {
    PaintAttribute(display, Rect{rect.top + 1, rect.right + 1, std::min(rect.bottom + 1, current), rect.right + 2},
                   kShadowAttribute);
  }
  if (current > rect.bottom) {
    // Starts two columns in from the left edge and stops at the right edge, as the side strip
    // already reaches down to cover the corner.
    PaintAttribute(display, Rect{rect.bottom + 1, rect.left + 2, rect.bottom + 1, rect.right}, kShadowAttribute);
  }
}

}  // namespace

void ShowScreen(console::Console& console, std::string& key, const ScreenLibrary& screenLibrary, int monoMode,
                int& screenOptions, int& status, ShowScreenState& state) {
  status = kShown;
  TrimAndUpperCase(key);

  const int index = FindScreen(key, screenLibrary);
  const std::optional<ScreenEntry> entry = index == 0 ? std::nullopt : ReadScreenEntry(screenLibrary, index);
  if (!entry) {
    status = kNotInLibrary;
    return;
  }
  const Rect rect = entry->rect;

  const int rows = LineCapacity(state.adapter.traits(console), entry->wantedRows);
  // The bottom row is compared, not the height, since a short screen placed low needs the lines
  // above it too.
  if (rows < rect.bottom) {
    status = kTooManyRows;
    return;
  }

  console::Display& display = console.display();
  const int current = CurrentTextRows(display);
  if (current < rows || screenOptions == -1 || screenOptions == -3) SetTextLines(display, rows);

  const int effect = entry->effect;
  if (effect == 0) {
    DecodeScreenRecord(screenLibrary, entry->start, monoMode, CellWriter::ToDisplay(display));
    console.Present();
  } else if (effect >= 2 && effect <= 11) {
    const int B = rect.bottom;
    // Starts from what the display shows now, so cells that the record does not write keep their
    // present content in the new picture.
    Picture fresh = Picture::OfDisplay(display, B);
    DecodeScreenRecord(screenLibrary, entry->start, monoMode, CellWriter::ToPicture(fresh));
    // Only effects 2 and 9 are given the old picture. The others receive one with no rows.
    const Picture old = (effect == 2 || effect == 9) ? Picture::OfDisplay(display, B) : Picture();
    RunEffect(console, effect, fresh, old, rect, state);
  } else {
    ClearDisplay(display);
    DecodeScreenRecord(screenLibrary, entry->start, monoMode, CellWriter::ToDisplay(display));
    console.Present();
  }

  // So -1 both forces the line count and draws the shadow, while -3 forces it without a shadow.
  if (screenOptions > -2) {
    DrawShadow(display, rect, current);
    console.Present();
  }
  // Written last because the tests above need the caller's value. A caller that passes the same
  // variable again shows its next screen under this entry's options.
  screenOptions = entry->options;
}

}  // namespace sky::screens
