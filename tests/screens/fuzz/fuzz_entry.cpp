// Feeds one library image through load, lookup, decoding and ShowScreen. Beyond the image
// as given, it loads a copy whose check word is forced to 26, so most inputs reach the
// index and records; the first bytes after the content pick the adapter class, the
// screenOptions and the monoMode.
#include "fuzz_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/virtual_console.h"
#include "screens/library.h"
#include "screens/show_screen.h"

namespace sky::screens::fuzz {

namespace {

constexpr int kMaxEntries = 24;

void Exercise(const ScreenLibrary& lib, std::uint8_t knobs, FuzzOutcome& outcome) {
  static const char* const kKeys[] = {"TOLVAREN", "TITLE", "INPUT", "OUTOPT", "SUN",
                                      "MOON",     "HELIO", "GEO",   "ANOTHER", "SUN X", ""};
  for (const char* key : kKeys) (void)FindScreen(key, lib);

  const int n = lib.size() > 1 ? std::min<int>(lib[0], kMaxEntries) : 0;
  console::VirtualConsole vc;
  vc.SetAdapterClass(1 + knobs % 11);
  ShowScreenState state;
  int options = static_cast<int>((knobs >> 4) % 4) - 3;  // -3..0
  const int monoMode = (knobs >> 2) % 5;
  for (int i = 1; i <= n; ++i) {
    const auto entry = ReadScreenEntry(lib, i);
    Picture picture(50, 80);
    (void)DecodeScreenRecord(lib, lib[static_cast<std::size_t>(7 * i) < lib.size() ? 7 * i : 0], monoMode,
                             CellWriter::ToPicture(picture));
    if (!entry) continue;
    std::string key = entry->key;
    int status = -7;
    ShowScreen(vc, key, lib, monoMode, options, status, state);
    if (status == kShown) ++outcome.screensShown;
  }
}

}  // namespace

FuzzOutcome RunScreenLibraryInput(const std::uint8_t* data, std::size_t size) {
  FuzzOutcome outcome;
  std::vector<std::uint8_t> image(data, data + size);
  const std::uint8_t knobs = size > 0 ? data[size - 1] : 0;

  ScreenLibrary lib(static_cast<std::size_t>(CountLibraryWordsOfImage(image)) + 1, 0);
  int status = -1;
  LoadScreenLibraryImage(image, lib, status);
  outcome.loaded = status == 0;
  if (outcome.loaded) Exercise(lib, knobs, outcome);

  if (!outcome.loaded && image.size() >= 11) {
    image[9] = 26;
    image[10] = 0;
    ScreenLibrary forced(static_cast<std::size_t>(CountLibraryWordsOfImage(image)) + 1, 0);
    LoadScreenLibraryImage(image, forced, status);
    if (status == 0) Exercise(forced, knobs, outcome);
  }
  return outcome;
}

}  // namespace sky::screens::fuzz
