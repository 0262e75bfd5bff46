// ShowScreen on a display without a terminal: the final picture of every effect, the
// waits each effect takes, the shadow, the statuses, and the line count.
#include "screens/show_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/virtual_console.h"
#include "screens/screen_shower.h"
#include "test_library.h"

namespace sky::screens {
namespace {

using console::Cell;
using console::Display;
using testing::Library;
using testing::MakeScreen;

// A clock that logs every wait, so a test can read each step's delay.
class RecordingClock : public console::Clock {
 public:
  std::uint32_t Ticks() override { return ticks_; }
  void WaitTicks(int n) override {
    log.push_back("T" + std::to_string(n));
    ticks_ += static_cast<std::uint32_t>(n);
  }
  std::uint32_t CalibrateFineDelay() override {
    log.push_back("C");
    return 1000;
  }
  void FineDelay(int n, std::uint32_t calibration) override {
    EXPECT_EQ(calibration, 1000u);
    log.push_back("F" + std::to_string(n));
  }
  std::vector<std::string> log;

 private:
  std::uint32_t ticks_ = 0;
};

class RecordingConsole : public console::Console {
 public:
  std::string PollKey() override { return {}; }
  std::string WaitKey() override { return {}; }
  void Beep() override {}
  void Present() override { ++frames; }
  console::Clock& clock() override { return clock_; }
  int AdapterClass() const override { return adapterClass; }

  int frames = 0;
  int adapterClass = 7;
  RecordingClock& recorder() { return clock_; }

 private:
  RecordingClock clock_;
};

// A display whose every cell differs from the screens' cells.
void FillOld(Display& d) {
  for (int r = 1; r <= d.rows(); ++r) {
    for (int c = 1; c <= 80; ++c) d.cell(r, c) = Cell{static_cast<std::uint8_t>('0' + (r + c) % 10), 0x07};
  }
}

// The old display with the screen decoded over it (after clearing it for effects 1, 12+).
Display Expected(const Display& old, const ScreenLibrary& lib, int effect) {
  Display d = old;
  if (effect == 1 || effect >= 12) d.Clear();
  DecodeScreenRecord(lib, lib[7], 0, CellWriter::ToDisplay(d));
  return d;
}

struct EffectCase {
  int effect;
  Rect rect;
};

class EveryEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EveryEffect, FinalPictureIsTheScreenOverTheOldDisplay) {
  const auto [effect, rect] = GetParam();
  const ScreenLibrary lib = Library({MakeScreen("S", 25, effect, rect)});
  RecordingConsole con;
  con.display().SetColour(14, 1);
  FillOld(con.display());
  const Display expected = Expected(con.display(), lib, effect);

  std::string key = "s";
  int options = -2, status = 9;  // no shadow, so the picture is the screen alone
  ShowScreenState state;
  ShowScreen(con, key, lib, 0, options, status, state);
  ASSERT_EQ(status, kShown);
  EXPECT_EQ(key, "S");
  EXPECT_EQ(options, 25 * 256 + effect);
  EXPECT_EQ(con.display().DumpText(), expected.DumpText());
  EXPECT_EQ(con.display().DumpAttributes(), expected.DumpAttributes());
  EXPECT_GE(con.frames, 1);
}

std::vector<EffectCase> EffectCases() {
  std::vector<EffectCase> cases;
  for (int effect : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 200, 255}) {
    cases.push_back({effect, Rect{1, 1, 25, 80}});
    cases.push_back({effect, Rect{4, 7, 17, 61}});
    cases.push_back({effect, Rect{2, 79, 3, 80}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryEffect, ::testing::ValuesIn(EffectCases()),
                         [](const ::testing::TestParamInfo<EffectCase>& p) {
                           return "Effect" + std::to_string(p.param.effect) + "Rect" +
                                  std::to_string(p.param.rect.top) + "x" + std::to_string(p.param.rect.left);
                         });

// The clock log of one ShowScreen call.
std::vector<std::string> WaitsOf(int effect, Rect rect, ShowScreenState& state) {
  const ScreenLibrary lib = Library({MakeScreen("S", 25, effect, rect)});
  RecordingConsole con;
  std::string key = "S";
  int options = 0, status = 9;
  ShowScreen(con, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kShown);
  return con.recorder().log;
}

std::vector<std::string> Repeat(const std::string& what, int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), what);
}

TEST(EffectTiming, PushesAndBlindsWaitInTicks) {
  ShowScreenState state;
  EXPECT_EQ(WaitsOf(5, Rect{1, 1, 25, 80}, state), Repeat("T1", 24));
  EXPECT_EQ(WaitsOf(8, Rect{1, 1, 25, 80}, state), Repeat("T1", 24));
  EXPECT_EQ(WaitsOf(5, Rect{3, 10, 12, 40}, state), Repeat("T1", 11));  // B - 1 with B = 12
  EXPECT_EQ(WaitsOf(8, Rect{3, 10, 12, 40}, state), Repeat("T1", 11));
  EXPECT_EQ(WaitsOf(10, Rect{1, 1, 25, 80}, state), Repeat("T1", 10));
  for (int effect : {0, 1, 3, 6, 7, 11, 12, 255})
    EXPECT_TRUE(WaitsOf(effect, Rect{1, 1, 25, 80}, state).empty()) << effect;
}

TEST(EffectTiming, ExplosionCalibratesEachTimeAndWaitsItsStepDelay) {
  ShowScreenState state;
  // Full screen: centre row 13, column 40, step delay min(150 \ 13, 480 \ 40) = 11, for
  // e = 40, 38, ..., 2.
  std::vector<std::string> full{"C"};
  for (int e = 40; e >= 1; e -= 2) full.push_back("F11");
  EXPECT_EQ(WaitsOf(4, Rect{1, 1, 25, 80}, state), full);
  EXPECT_EQ(WaitsOf(4, Rect{1, 1, 25, 80}, state), full);  // calibrated again
  // Rows 5-15, columns 10-30: centre 10, 20; delay min(15, 24) = 15; e = 20, 18, ..., 10.
  std::vector<std::string> part{"C"};
  for (int e = 20; e >= 10; e -= 2) part.push_back("F15");
  EXPECT_EQ(WaitsOf(4, Rect{5, 10, 15, 30}, state), part);
}

TEST(EffectTiming, DoorsAndSqueezeCalibrateOncePerRun) {
  ShowScreenState state;
  std::vector<std::string> doors{"C"};
  for (int b = 40; b >= 2; --b) doors.push_back("F" + std::to_string(b));
  EXPECT_EQ(WaitsOf(2, Rect{1, 1, 25, 80}, state), doors);
  doors.erase(doors.begin());
  EXPECT_EQ(WaitsOf(2, Rect{1, 1, 25, 80}, state), doors);

  std::vector<std::string> squeeze{"C"};
  for (int b = 79; b >= 1; --b) squeeze.push_back("F9");
  EXPECT_EQ(WaitsOf(9, Rect{1, 1, 25, 80}, state), squeeze);  // its own calibration
  squeeze.erase(squeeze.begin());
  EXPECT_EQ(WaitsOf(9, Rect{1, 1, 25, 80}, state), squeeze);
}

TEST(EffectTiming, OnTheFakeClock) {
  const ScreenLibrary lib =
      Library({MakeScreen("DOWN", 25, 5, Rect{1, 1, 25, 80}), MakeScreen("BLINDS", 25, 10, Rect{1, 1, 20, 80}),
               MakeScreen("BOOM", 25, 4, Rect{1, 1, 25, 80})});
  console::VirtualConsole vc;
  ScreenShower shower(lib);
  EXPECT_EQ(shower.Show(vc, "down"), kShown);
  EXPECT_EQ(vc.fakeClock().ticksWaited(), 24u);
  EXPECT_EQ(vc.frames(), 1 + 24 + 1);  // each step, the closing copy, the shadow pass
  vc.fakeClock().ResetCounters();
  EXPECT_EQ(shower.Show(vc, " Blinds "), kShown);
  EXPECT_EQ(vc.fakeClock().ticksWaited(), 10u);
  vc.fakeClock().ResetCounters();
  EXPECT_EQ(shower.Show(vc, "boom"), kShown);
  EXPECT_EQ(vc.fakeClock().fineUnitsWaited(), 220u);
  EXPECT_EQ(vc.fakeClock().calibrations(), 1);
  EXPECT_EQ(shower.screenOptions(), 25 * 256 + 4);
}

TEST(EffectAnimation, EveryStepIsAFrame) {
  const ScreenLibrary lib = Library({MakeScreen("S", 25, 11, Rect{1, 1, 25, 80})});
  console::VirtualConsole vc;
  vc.KeepSnapshots(true);
  FillOld(vc.display());
  const Display old = vc.display();
  ScreenShower shower(lib);
  ASSERT_EQ(shower.Show(vc, "S"), kShown);
  ASSERT_GE(vc.snapshots().size(), 40u);
  // Slide in from the left: after step a = 2 the new picture's columns 79-80 are at 1-2.
  const Display& first = vc.snapshots().front();
  EXPECT_EQ(first.cell(5, 1), testing::Distinct(5, 79));
  EXPECT_EQ(first.cell(5, 3), old.cell(5, 3));
}

// Shadow: a screen at `rect` shown with screenOptions 0 over a display of the given colour.
Display WithShadow(Rect rect, int options = 0, int rows = 25) {
  const ScreenLibrary lib = Library({MakeScreen("S", 25, 0, rect)});
  console::VirtualConsole vc;
  vc.display().SetTextLines(rows);
  vc.display().SetColour(14, 1);
  vc.display().Clear();
  std::string key = "S";
  int status = 9;
  ShowScreenState state;
  ShowScreen(vc, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kShown);
  return vc.display();
}

std::vector<std::pair<int, int>> ShadowCells(const Display& d) {
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= d.rows(); ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (d.cell(r, c).attr == kShadowAttribute) cells.emplace_back(r, c);
    }
  }
  return cells;
}

std::vector<std::pair<int, int>> Cells(Rect r) {
  std::vector<std::pair<int, int>> cells;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int c = r.left; c <= r.right; ++c) cells.emplace_back(row, c);
  }
  return cells;
}

std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Shadow, RightAndBottomEdges) {
  // Ends at column 78: two columns at 79-80 from the second row to the row below; the
  // bottom row from left + 2 to right.
  {
    std::vector<std::pair<int, int>> want = Cells(Rect{6, 79, 11, 80});
    const auto bottom = Cells(Rect{11, 12, 11, 78});
    want.insert(want.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(ShadowCells(WithShadow(Rect{5, 10, 10, 78})), Sorted(want));
  }
  // Ends at column 79 or 80: no right-hand shadow.
  EXPECT_EQ(ShadowCells(WithShadow(Rect{5, 10, 10, 79})), Cells(Rect{11, 12, 11, 79}));
  EXPECT_EQ(ShadowCells(WithShadow(Rect{5, 10, 10, 80})), Cells(Rect{11, 12, 11, 80}));
  // Reaches the last row: no bottom shadow, and the right one stops at the last row.
  EXPECT_EQ(ShadowCells(WithShadow(Rect{20, 10, 25, 60})), Cells(Rect{21, 61, 25, 62}));
  // The full screen gets none at all.
  EXPECT_TRUE(ShadowCells(WithShadow(Rect{1, 1, 25, 80})).empty());
  // -2 and -3 draw none; -1 does.
  EXPECT_TRUE(ShadowCells(WithShadow(Rect{5, 10, 10, 60}, -2)).empty());
  EXPECT_TRUE(ShadowCells(WithShadow(Rect{5, 10, 10, 60}, -3)).empty());
  EXPECT_FALSE(ShadowCells(WithShadow(Rect{5, 10, 10, 60}, -1)).empty());
  // Characters under the shadow are kept.
  const Display d = WithShadow(Rect{5, 10, 10, 60});
  EXPECT_EQ(d.cell(11, 30).ch, ' ');
  EXPECT_EQ(d.cell(10, 30), testing::Distinct(10, 30));
}

TEST(ShowScreenStatus, MissingKeyChangesNothingButTheKey) {
  const ScreenLibrary lib = Library({MakeScreen("GEO", 25, 1, Rect{1, 1, 25, 80})});
  console::VirtualConsole vc;
  FillOld(vc.display());
  const Display before = vc.display();
  ShowScreenState state;
  std::string key = "  geology ";
  int options = 1234, status = 0;
  ShowScreen(vc, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kNotInLibrary);
  EXPECT_EQ(key, "GEOLOGY");
  EXPECT_EQ(options, 1234);
  EXPECT_EQ(vc.display(), before);

  key = "\tgeo";  // only blanks are trimmed
  ShowScreen(vc, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kNotInLibrary);
  key = "  geo  ";
  ShowScreen(vc, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kShown);
  EXPECT_EQ(key, "GEO");
  EXPECT_EQ(options, 25 * 256 + 1);
}

TEST(ShowScreenStatus, CapacityByAdapterClass) {
  // Rows byte 50, bottom row 30; rows byte 43, bottom 43; rows byte 25 with bottom 30.
  const ScreenLibrary lib =
      Library({MakeScreen("TALL", 50, 0, Rect{1, 1, 30, 80}), MakeScreen("EGA", 43, 0, Rect{1, 1, 43, 80}),
               MakeScreen("LIAR", 50, 0, Rect{1, 1, 45, 80})});
  struct Row {
    int adapterClass;
    const char* key;
    int status;
    int rowsAfter;
  };
  for (const Row& row :
       {Row{7, "TALL", kShown, 50}, Row{11, "TALL", kShown, 50}, Row{5, "TALL", kShown, 43},
        Row{1, "TALL", kTooManyRows, 25}, Row{3, "TALL", kTooManyRows, 25}, Row{10, "TALL", kTooManyRows, 25},
        Row{9, "EGA", kTooManyRows, 25}, Row{4, "EGA", kShown, 43}, Row{5, "LIAR", kTooManyRows, 25}}) {
    RecordingConsole con;
    con.adapterClass = row.adapterClass;
    FillOld(con.display());
    const Display before = con.display();
    std::string key = row.key;
    int options = 0, status = 9;
    ShowScreenState state;
    ShowScreen(con, key, lib, 0, options, status, state);
    EXPECT_EQ(status, row.status) << row.adapterClass << " " << row.key;
    EXPECT_EQ(con.display().rows(), row.rowsAfter) << row.adapterClass << " " << row.key;
    if (row.status != kShown) {
      EXPECT_EQ(con.display(), before);
      EXPECT_EQ(options, 0);
    }
  }
  // A screen whose row byte is below its bottom row is refused even on VGA.
  std::vector<std::uint16_t> words(lib.begin(), lib.end() - 1);
  words[7 + 2] = static_cast<std::uint16_t>(25 * 256);  // TALL now claims 25 rows
  RecordingConsole con;
  std::string key = "TALL";
  int options = 0, status = 9;
  ShowScreenState state;
  ShowScreen(con, key, testing::FromWords(words), 0, options, status, state);
  EXPECT_EQ(status, kTooManyRows);
}

TEST(ShowScreenLines, FiftyLineDisplayKeptOrForcedBack) {
  const ScreenLibrary lib = Library({MakeScreen("S", 25, 0, Rect{5, 10, 10, 60})});
  struct Row {
    int options;
    int rowsAfter;
    bool shadow;
  };
  for (const Row& row : {Row{0, 50, true}, Row{-2, 50, false}, Row{-1, 25, true}, Row{-3, 25, false}}) {
    console::VirtualConsole vc;
    vc.display().SetTextLines(50);
    FillOld(vc.display());
    std::string key = "S";
    int options = row.options, status = 9;
    ShowScreenState state;
    ShowScreen(vc, key, lib, 0, options, status, state);
    ASSERT_EQ(status, kShown);
    EXPECT_EQ(vc.display().rows(), row.rowsAfter) << row.options;
    EXPECT_EQ(vc.display().cell(11, 30).attr == kShadowAttribute, row.shadow) << row.options;
    if (row.rowsAfter == 25) {
      EXPECT_EQ(vc.display().cell(20, 20), Cell{}) << "the change of line count clears the display";
    } else {
      EXPECT_EQ(vc.display().cell(40, 20).ch, '0' + (40 + 20) % 10);
    }
    EXPECT_EQ(options, 25 * 256);
  }
}

TEST(ShowScreenLines, ScreenOptionsCarryTheLastOptionsWord) {
  // A screen whose options word reads as -1 (rows byte 255, effect 255) makes the next
  // call force the line count, as the main flow passes the same variable every time.
  const ScreenLibrary lib =
      Library({MakeScreen("A", 25, 3, Rect{1, 1, 5, 20}), MakeScreen("B", 25, 0, Rect{1, 1, 5, 20})});
  console::VirtualConsole vc;
  ScreenShower shower(lib);
  ASSERT_EQ(shower.Show(vc, "a"), kShown);
  EXPECT_EQ(shower.screenOptions(), 25 * 256 + 3);
  ASSERT_EQ(shower.Show(vc, "b"), kShown);
  EXPECT_EQ(shower.screenOptions(), 25 * 256);
  int own = -2;
  ASSERT_EQ(shower.Show(vc, "a", own), kShown);
  EXPECT_EQ(own, 25 * 256 + 3);
  EXPECT_EQ(shower.screenOptions(), 25 * 256);
  EXPECT_EQ(shower.Show(vc, "c"), kNotInLibrary);
  EXPECT_EQ(shower.status(), kNotInLibrary);
}

TEST(ScreenShower, LoadsTheBuiltLibrary) {
  ScreenShower shower;
  EXPECT_EQ(shower.Load(std::string(SKY_BINARY_DIR) + "/run/skymr1.slb"), 0);
  console::VirtualConsole vc;
  for (const char* key : {"tolvaren", "title", "input", "outopt", "sun", "moon", "helio", "geo", "another"}) {
    EXPECT_EQ(shower.Show(vc, key), kShown) << key;
  }
  ScreenShower missing;
  EXPECT_EQ(missing.Load(std::string(SKY_BINARY_DIR) + "/run/no-such-library"), -1);
  EXPECT_EQ(missing.Show(vc, "title"), kNotInLibrary);
}

}  // namespace
}  // namespace sky::screens
