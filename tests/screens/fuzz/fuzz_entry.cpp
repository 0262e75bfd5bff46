// Feeds one library file through the program's own loading path (counting the words and
// loading the file from disk through ScreenShower), then shows every screen of it with its
// effect on a virtual console, whose fake clock lets the effects run without sleeping.
// Beyond the file as given, it loads a copy whose check word is forced to 26, so most
// inputs reach the index and records; the last byte picks the adapter class, the
// screenOptions and the monoMode.
//
// Each input also checks properties that hold for any library, so that the fuzzer finds
// wrong pictures and not only crashes: the file's word count equals its image's, every
// effect ends on the picture the same screen drawn directly gives and waits the ticks its
// steps add up to, and a rectangle saved and restored comes back unchanged.
#include "fuzz_entry.h"

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/virtual_console.h"
#include "screens/library.h"
#include "screens/screen_shower.h"
#include "screens/show_screen.h"

namespace sky::screens::fuzz {

namespace {

constexpr int kMaxEntries = 24;

// A private directory for the library file, made once per process and removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    // The loader refuses names longer than 64 characters, so a long TMPDIR falls back to /tmp.
    std::string base = std::filesystem::temp_directory_path().string();
    if (base.size() > 32) base = "/tmp";
    std::string pattern = base + "/sky-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    directory_ = pattern;
    path_ = directory_ + "/skymr1.slb";
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Write(const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::perror(path_.c_str());
      std::abort();
    }
    return path_;
  }

 private:
  std::string directory_;
  std::string path_;
};

const ScratchFile& Scratch() {
  static const ScratchFile scratch;
  return scratch;
}

void Fail(FuzzOutcome& outcome, const std::string& what) {
  if (outcome.fault.empty()) outcome.fault = what;
}

// Ticks and fine units an effect waits, summed over its steps; nullopt where the effect's
// delay depends on the rectangle (4) or the code has no steps of its own.
struct Waits {
  std::uint64_t ticks = 0;
  std::uint64_t fineUnits = 0;
};
std::optional<Waits> ExpectedWaits(int effect, int bottom) {
  switch (effect) {
    case 2: {
      Waits w;
      for (int b = 40; b >= 2; --b) w.fineUnits += static_cast<std::uint64_t>(b);
      return w;
    }
    case 5:
    case 8: return Waits{static_cast<std::uint64_t>(std::max(bottom - 1, 0)), 0};
    case 9: return Waits{0, 79 * 9};
    case 10: return Waits{10, 0};
    case 4: return std::nullopt;
    default: return Waits{};
  }
}

// Saves the rectangle, blanks what of it is on the display, restores it and compares.
void CheckSaveRestore(const console::Display& display, Rect r, FuzzOutcome& outcome) {
  if (r.empty()) return;
  const std::size_t cells = static_cast<std::size_t>(r.height()) * static_cast<std::size_t>(r.width());
  std::vector<console::Cell> picture(cells);
  if (!SaveRectangle(display, r, picture)) Fail(outcome, "SaveRectangle refused a picture of the right size");
  std::vector<console::Cell> tooSmall(cells - 1);
  if (SaveRectangle(display, r, tooSmall)) Fail(outcome, "SaveRectangle took a picture one cell short");

  console::Display restored = display;
  const Rect visible = ClipToDisplay(r, restored.rows());
  for (int row = visible.top; row <= visible.bottom; ++row) {
    for (int column = visible.left; column <= visible.right; ++column) {
      restored.cell(row, column) = console::Cell{'#', 0x5A};
    }
  }
  if (r.width() > 1 && RestoreRectangle(restored, r, r.width() - 1, picture)) {
    Fail(outcome, "RestoreRectangle took a source width below the rectangle's");
  }
  if (!RestoreRectangle(restored, r, r.width(), picture)) Fail(outcome, "RestoreRectangle refused its own picture");
  if (!(restored == display)) Fail(outcome, "a rectangle saved and restored came back changed");
  ++outcome.rectanglesSaved;
}

// A rectangle from bytes of index entry i that nothing checks (its unused word and the
// first key word), so the save and restore also meet rectangles off the display.
Rect WildRectangle(const ScreenLibrary& lib, int i) {
  const std::size_t base = static_cast<std::size_t>(kIndexEntryWords * i);
  const std::uint16_t unused = lib[base + 1];
  const std::uint16_t key = lib[base + 3];
  const int top = static_cast<std::int8_t>(unused & 0xFF);
  const int left = static_cast<std::int8_t>(unused >> 8);
  return Rect{top, left, top + (key & 0xFF) % 64, left + (key >> 8) % 96};
}

// The same library with entry i's effect code set to 0 (drawn directly), or nullopt when
// that changes the record itself (a record may overlap the index).
std::optional<ScreenLibrary> DrawnDirectly(const ScreenLibrary& lib, const ScreenEntry& entry) {
  ScreenLibrary twin = lib;
  std::uint16_t& options = twin[static_cast<std::size_t>(kIndexEntryWords * entry.index + 2)];
  options = static_cast<std::uint16_t>(options & 0xFF00);
  Picture before(50, console::kColumns), after(50, console::kColumns);
  const bool decoded = DecodeScreenRecord(lib, entry.start, 0, CellWriter::ToPicture(before));
  const bool twinDecoded = DecodeScreenRecord(twin, entry.start, 0, CellWriter::ToPicture(after));
  if (!decoded || !twinDecoded || CheckScreenRecord(twin, entry.start) != entry.rect) return std::nullopt;
  if (!std::equal(before.cells().begin(), before.cells().end(), after.cells().begin())) return std::nullopt;
  return twin;
}

// The key as ShowScreen looks it up: blanks trimmed off both ends, letters upper-cased.
std::string AsShowScreenAsks(std::string key) {
  const std::size_t first = key.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  key = key.substr(first, key.find_last_not_of(' ') - first + 1);
  for (char& ch : key) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return key;
}

void Exercise(const ScreenLibrary& lib, std::uint8_t knobs, FuzzOutcome& outcome) {
  static const char* const kKeys[] = {"TOLVAREN", "TITLE", "INPUT",   "OUTOPT", "SUN", "MOON",
                                      "HELIO",    "GEO",   "ANOTHER", "SUN X",  ""};
  for (const char* key : kKeys) (void)FindScreen(key, lib);

  const int n = lib.size() > 1 ? std::min<int>(lib[0], kMaxEntries) : 0;
  console::VirtualConsole vc;
  vc.SetAdapterClass(1 + knobs % 11);
  ScreenShower shower(lib);
  int options = static_cast<int>((knobs >> 4) % 4) - 3;  // -3..0
  const int monoMode = (knobs >> 2) % 5;
  for (int i = 1; i <= n; ++i) {
    const auto entry = ReadScreenEntry(lib, i);
    Picture picture(50, 80);
    (void)DecodeScreenRecord(lib, lib[static_cast<std::size_t>(7 * i) < lib.size() ? 7 * i : 0], monoMode,
                             CellWriter::ToPicture(picture));
    if (!entry) continue;

    // The twin shows entry i drawn directly, from the same display and options.
    const int found = FindScreen(AsShowScreenAsks(entry->key), lib);
    const std::optional<ScreenEntry> shownEntry = found == 0 ? std::nullopt : ReadScreenEntry(lib, found);
    std::optional<ScreenLibrary> twinLibrary;
    if (shownEntry && shownEntry->effect >= 2 && shownEntry->effect <= 11) {
      twinLibrary = DrawnDirectly(lib, *shownEntry);
    }
    console::VirtualConsole twin;
    twin.SetAdapterClass(vc.AdapterClass());
    twin.display() = vc.display();
    int twinOptions = options;

    const std::uint64_t ticksBefore = vc.fakeClock().ticksWaited();
    const std::uint64_t fineBefore = vc.fakeClock().fineUnitsWaited();
    const int status = shower.Show(vc, entry->key, options, monoMode);
    if (status != kShown) continue;
    ++outcome.screensShown;

    if (shownEntry) {
      const std::optional<Waits> waits = ExpectedWaits(shownEntry->effect, shownEntry->rect.bottom);
      if (waits && (vc.fakeClock().ticksWaited() - ticksBefore != waits->ticks ||
                    vc.fakeClock().fineUnitsWaited() - fineBefore != waits->fineUnits)) {
        Fail(outcome, "effect " + std::to_string(shownEntry->effect) + " waited another time than its steps");
      }
    }
    if (twinLibrary) {
      ScreenShower direct(*twinLibrary);
      if (direct.Show(twin, entry->key, twinOptions, monoMode) != kShown || !(twin.display() == vc.display())) {
        Fail(outcome, "effect " + std::to_string(shownEntry->effect) + " ended on another picture than drawn directly");
      }
      ++outcome.effectsCompared;
    }

    CheckSaveRestore(vc.display(), entry->rect, outcome);
    CheckSaveRestore(vc.display(), WildRectangle(lib, i), outcome);
  }
}

// Writes the image to the scratch file and loads it as the program does.
void LoadAndExercise(const std::vector<std::uint8_t>& image, std::uint8_t knobs, FuzzOutcome& outcome, bool& loaded) {
  std::string path = Scratch().Write(image);
  std::string counted = path;
  if (CountLibraryWords(counted) != CountLibraryWordsOfImage(image)) {
    Fail(outcome, "the file's word count differs from its image's");
  }
  ScreenShower shower;
  loaded = shower.Load(path) == 0;
  ScreenLibrary fromImage(static_cast<std::size_t>(CountLibraryWordsOfImage(image)) + 1, 0);
  int imageStatus = -1;
  LoadScreenLibraryImage(image, fromImage, imageStatus);
  if (loaded != (imageStatus == 0) || (loaded && shower.library() != fromImage)) {
    Fail(outcome, "the file loads otherwise than its image");
  }
  if (loaded) Exercise(shower.library(), knobs, outcome);
}

}  // namespace

FuzzOutcome RunScreenLibraryInput(const std::uint8_t* data, std::size_t size) {
  FuzzOutcome outcome;
  std::vector<std::uint8_t> image(data, data + size);
  const std::uint8_t knobs = size > 0 ? data[size - 1] : 0;

  LoadAndExercise(image, knobs, outcome, outcome.loaded);
  if (!outcome.loaded && image.size() >= 11) {
    image[9] = 26;
    image[10] = 0;
    bool forcedLoaded = false;
    LoadAndExercise(image, knobs, outcome, forcedLoaded);
  }
  return outcome;
}

}  // namespace sky::screens::fuzz
