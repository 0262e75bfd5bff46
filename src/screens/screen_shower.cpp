// The main flow's handle on the screen library.
#include "screens/screen_shower.h"

namespace sky::screens {

int ScreenShower::Load(std::string fileName) {
  const int words = CountLibraryWords(fileName);
  library_.assign(static_cast<std::size_t>(words) + 1, 0);
  LoadScreenLibrary(fileName, library_, status_);
  // A failed load also discards the table held before, so later calls to Show search an empty
  // library.
  if (status_ != 0) library_.clear();
  return status_;
}

int ScreenShower::Show(console::Console& console, std::string_view key) { return Show(console, key, screenOptions_); }

int ScreenShower::Show(console::Console& console, std::string_view key, int& screenOptions, int monoMode) {
  // ShowScreen trims and upper-cases its key in place, so it gets a copy and the caller's text
  // stays unchanged.
  std::string k(key);
  ShowScreen(console, k, library_, monoMode, screenOptions, status_, state_);
  return status_;
}

}  // namespace sky::screens
