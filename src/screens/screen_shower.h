// The main flow's handle on the screen library: the loaded table, what ShowScreen keeps
// between calls, and the main flow's own screenOptions and status variables.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "screens/library.h"
#include "screens/show_screen.h"

namespace sky::screens {

class ScreenShower {
 public:
  ScreenShower() = default;
  explicit ScreenShower(ScreenLibrary library) : library_(std::move(library)) {}

  // Sizes and loads the library file (the default extension applies); returns the load
  // status, 0 loaded or -1 not, and keeps it as status().
  int Load(std::string fileName);

  // Shows a screen with the main flow's screenOptions (starting at 0) and monoMode 0;
  // returns the status (also kept as status()).
  int Show(console::Console& console, std::string_view key);
  // Shows a screen with the caller's own screenOptions variable.
  int Show(console::Console& console, std::string_view key, int& screenOptions, int monoMode = 0);

  int screenOptions() const { return screenOptions_; }
  int status() const { return status_; }
  // The loaded table, as the file gave it (the fuzz target compares it with the image).
  const ScreenLibrary& library() const { return library_; }

 private:
  ScreenLibrary library_;
  ShowScreenState state_;
  int screenOptions_ = 0;
  int status_ = 0;
};

}  // namespace sky::screens
