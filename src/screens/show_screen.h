// ShowScreen: puts a named screen of the loaded library on the display, directly, after
// clearing it, or through one of the transition effects 2..11, and gives it a drop
// shadow when it does not reach the display's right or bottom edge.
//
// Every wait goes through the console's clock, and every step of an effect ends with
// console.Present(), so on a terminal each step is a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "screens/library.h"
#include "screens/primitives.h"

namespace sky::screens {

// What ShowScreen keeps from one call to the next: the adapter class, detected once,
// and the fine-delay calibrations of effects 2 and 9, each measured at its first use.
struct ShowScreenState {
  Adapter adapter;
  std::optional<std::uint32_t> doorsCalibration;    // effect 2
  std::optional<std::uint32_t> squeezeCalibration;  // effect 9
};

// Status values.
inline constexpr int kShown = 0;
inline constexpr int kNotInLibrary = 1;
inline constexpr int kTooManyRows = 2;

// Attribute of the drop shadow: dark grey on black.
inline constexpr std::uint8_t kShadowAttribute = 0x08;

// key: trimmed of blanks and upper-cased in place. screenOptions on entry: >= -1 draws the
// shadow, -1 and -3 force the display to the screen's line count; on a successful call it
// becomes the entry's options word. status: 0 shown, 1 not in the library (or a corrupt
// entry), 2 more rows than the adapter allows. Nothing is drawn and screenOptions is kept
// when status is not 0.
void ShowScreen(console::Console& console, std::string& key, const ScreenLibrary& screenLibrary, int monoMode,
                int& screenOptions, int& status, ShowScreenState& state);

// Draws an effect of the table: the new picture (display rows 1..B with the record over
// them), the old picture (display rows 1..B unchanged) and the rectangle; B = rect.bottom.
// Effects 0 and 1 are handled by ShowScreen itself; codes outside 2..11 do nothing here.
void RunEffect(console::Console& console, int effect, const Picture& newPicture, const Picture& oldPicture, Rect rect,
               ShowScreenState& state);

}  // namespace sky::screens
