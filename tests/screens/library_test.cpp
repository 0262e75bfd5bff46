// The screen-library reader: sizing and loading, the default extension, the key lookup,
// the run-length decoding, the attribute conversions, and corrupt tables.
#include "screens/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/virtual_console.h"
#include "screens/show_screen.h"
#include "test_library.h"

namespace sky::screens {
namespace {

namespace fs = std::filesystem;
using console::Cell;
using testing::FromWords;
using testing::Library;
using testing::MakeScreen;

// Gives each loader test a scratch directory of its own that is also the working directory, so
// files can be written and loaded by bare name and an extension lookup finds only what that test
// wrote.
class LibraryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("sky-lib-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Has to be read before the change of directory below, because TearDown goes back to it.
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the scratch directory before deleting it: some platforms refuse to remove a process's
    // working directory, and later tests in this process would otherwise start in a directory that
    // is gone.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps the bytes as given. In text mode Windows would write each byte 10 as two
    // bytes and shift all the words behind it.
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Header, N = 0, check word, then `more` bytes, then the trailing byte.
  static std::vector<std::uint8_t> MinimalFile(std::size_t more = 0) {
    // Seven header bytes, then two words, low byte first: 0 for the count and 26 for the check
    // word. With the closing 0x1A that is 12 bytes, which the tests expect to count as 2 words.
    // Four more bytes make 16, counted as 4, so the count works out as (size - 8) / 2.
    std::vector<std::uint8_t> f{'H', 'E', 'A', 'D', 'E', 'R', '!', 0, 0, 26, 0};
    for (std::size_t i = 0; i < more; ++i) f.push_back(static_cast<std::uint8_t>(i + 1));
    f.push_back(0x1A);
    return f;
  }
  // Takes the name by value because LoadScreenLibrary can append the default extension to its
  // argument. The status starts at 99, so a load that left it unset could not pass for 0 or -1.
  static int Load(std::string name, ScreenLibrary& table) {
    int status = 99;
    LoadScreenLibrary(name, table, status);
    return status;
  }
  fs::path dir_, previous_;
};

TEST_F(LibraryFiles, ElevenBytesRefusedTwelveAccepted) {
  std::vector<std::uint8_t> eleven = MinimalFile();
  eleven.pop_back();  // 7 header + 4 content bytes: W = 1
  ASSERT_EQ(eleven.size(), 11u);
  Write("eleven.slb", eleven);
  std::string name = "eleven.slb";
  EXPECT_EQ(CountLibraryWords(name), 1);
  // Five elements are ample for W = 1, so the refusal must come from the length of the file and
  // not from lack of room.
  ScreenLibrary table(5, 0);
  EXPECT_EQ(Load("eleven.slb", table), -1);

  Write("twelve.slb", MinimalFile());
  name = "twelve.slb";
  ASSERT_EQ(CountLibraryWords(name), 2);
  // Three elements, indexes 0 to 2, are the least that W = 2 needs. Filling them with 0xFFFF
  // proves that the 0 and 26 below were read from the file.
  table.assign(3, 0xFFFF);
  EXPECT_EQ(Load("twelve.slb", table), 0);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[1], 26);
  // The file supplies only the low byte of this word, so the high byte is left out of the
  // comparison.
  EXPECT_EQ(table[2] & 0xFF, 0x1A);  // the trailing byte lands in the last word
}

TEST_F(LibraryFiles, RefusedWhenMissingTooSmallATableOrNoCheckWord) {
  ScreenLibrary table(10, 0);
  EXPECT_EQ(Load("absent.slb", table), -1);
  std::string name = "absent.slb";
  EXPECT_EQ(CountLibraryWords(name), 0);

  Write("lib.slb", MinimalFile(4));  // W = 4
  ScreenLibrary small(4, 0);         // upper bound 3
  EXPECT_EQ(Load("lib.slb", small), -1);
  // The upper bound has to reach W itself: W = 4 needs five elements, the fifth for the word that
  // takes the trailing byte.
  ScreenLibrary exact(5, 0);
  EXPECT_EQ(Load("lib.slb", exact), 0);

  std::vector<std::uint8_t> wrong = MinimalFile(4);
  // Byte 9 follows seven header bytes and two count bytes, so it is the low byte of the check
  // word, which now reads 27.
  wrong[9] = 27;
  Write("wrong.slb", wrong);
  ScreenLibrary untouched(10, 0x5555);
  EXPECT_EQ(Load("wrong.slb", untouched), -1);
  // A refusal over the check word must leave the caller's table exactly as it was.
  EXPECT_EQ(untouched, ScreenLibrary(10, 0x5555));

  // A name that exists but belongs to a directory gets the same -1 as an absent file.
  fs::create_directory("dir.slb");
  EXPECT_EQ(Load("dir.slb", table), -1);
}

TEST_F(LibraryFiles, AFileTooLongToLoadIsRefusedNotWrapped) {
  // 11 + 70000 + 1 = 70012 bytes make 35002 words, more than a signed 16-bit count can hold;
  // wrapped, it would read as -30534. The count is expected to stop at 32767 instead.
  Write("huge.slb", MinimalFile(70000));
  std::string name = "huge.slb";
  const int words = CountLibraryWords(name);
  EXPECT_EQ(words, 32767);
  // The table is sized from the capped count, as a caller would do it. Loading must still notice
  // the real length and refuse, not fill the table with the first part of the file.
  ScreenLibrary table(static_cast<std::size_t>(words) + 1, 0);
  EXPECT_EQ(Load(name, table), -1);
}

TEST_F(LibraryFiles, DefaultExtensionOnlyForNamesWithoutADot) {
  std::string plain = "skymr1";
  ApplyDefaultExtension(plain);
  EXPECT_EQ(plain, "skymr1.QSL");
  std::string dotted = "skymr1.slb";
  ApplyDefaultExtension(dotted);
  EXPECT_EQ(dotted, "skymr1.slb");

  Write("skymr1.QSL", MinimalFile());
  std::string name = "skymr1";
  EXPECT_EQ(CountLibraryWords(name), 2);
  EXPECT_EQ(name, "skymr1.QSL");
  ScreenLibrary table(3, 0);
  // CountLibraryWords has already completed the name, so it is set back to show that loading adds
  // the extension by itself.
  name = "skymr1";
  int status = 99;
  LoadScreenLibrary(name, table, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(name, "skymr1.QSL");

  // A dot in a directory part counts: the name is used as it stands.
  fs::create_directory("v1.0");
  Write("v1.0/lib", MinimalFile());
  name = "v1.0/lib";
  EXPECT_EQ(CountLibraryWords(name), 2);
  EXPECT_EQ(name, "v1.0/lib");
  LoadScreenLibrary(name, table, status);
  EXPECT_EQ(status, 0);
}

TEST(FindScreen, KeyComparisonRules) {
  // Entries 2 and 4 share a key and differ in their rectangles. FindScreen numbers the entries
  // from 1, which leaves 0 free to mean that no key matched.
  const ScreenLibrary lib =
      Library({MakeScreen("GEO", 25, 0, Rect{1, 1, 1, 1}), MakeScreen("SUN", 25, 0, Rect{1, 1, 1, 1}),
               MakeScreen("TOLVAREN", 25, 0, Rect{1, 1, 1, 1}), MakeScreen("SUN", 25, 0, Rect{2, 2, 2, 2})});
  ASSERT_FALSE(lib.empty());
  EXPECT_EQ(FindScreen("GEO", lib), 1);
  EXPECT_EQ(FindScreen("GEOLOGY", lib), 0);  // position 4 differs
  EXPECT_EQ(FindScreen("GE", lib), 0);
  EXPECT_EQ(FindScreen("geo", lib), 0);    // exact codes: the caller upper-cases
  EXPECT_EQ(FindScreen("SUN X", lib), 2);  // a blank where the stored key ends
  EXPECT_EQ(FindScreen("SUN", lib), 2);    // duplicates: the lower index wins
  EXPECT_EQ(FindScreen("TOLVAREN", lib), 3);
  EXPECT_EQ(FindScreen("TOLVARENS", lib), 3);  // only the first 8 characters count
  EXPECT_EQ(FindScreen("", lib), 0);
  EXPECT_EQ(FindScreen("MOON", lib), 0);
}

TEST(DecodeScreenRecord, RunsOfCountZeroAndRunsAcrossRows) {
  // Rectangle rows 2-3, columns 5-7: six cells.
  const std::uint16_t A = 'A' | 0x1E00, B = 'B' | 0x1F00, bell = 7 | 0x4E00;
  // Word 7 holds 14, the index where the record starts. Its first two words pack row and column of
  // the corners, the row in the low byte; the rest pack character and attribute. A low byte of 7
  // marks a run: the next word is repeated as often as the high byte says, plus one. So 1 + 3 + 1
  // + 1 = 6 cells fill the rectangle, and a real character 7 has to be stored as the cell of a
  // run.
  const ScreenLibrary lib = FromWords({1,
                                       26,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       14,
                                       0,
                                       0x1900,
                                       'T',
                                       0,
                                       0,
                                       0,
                                       2 | (5 << 8),
                                       3 | (7 << 8),
                                       A,
                                       7 | (2 << 8),
                                       B,  // three Bs: end of row 2, start of row 3
                                       7 | (0 << 8),
                                       bell,  // one cell with character 7
                                       A});
  ASSERT_TRUE(CheckScreenRecord(lib, 14).has_value());
  console::Display d(25);
  ASSERT_TRUE(DecodeScreenRecord(lib, 14, 0, CellWriter::ToDisplay(d)));
  EXPECT_EQ(d.cell(2, 5), (Cell{'A', 0x1E}));
  EXPECT_EQ(d.cell(2, 6), (Cell{'B', 0x1F}));
  EXPECT_EQ(d.cell(2, 7), (Cell{'B', 0x1F}));
  EXPECT_EQ(d.cell(3, 5), (Cell{'B', 0x1F}));
  EXPECT_EQ(d.cell(3, 6), (Cell{7, 0x4E}));
  EXPECT_EQ(d.cell(3, 7), (Cell{'A', 0x1E}));
  // The neighbours on both sides stay untouched, so the run wrapped at column 7 and resumed at
  // column 5.
  EXPECT_EQ(d.cell(2, 4), Cell{});
  EXPECT_EQ(d.cell(3, 8), Cell{});
}

TEST(DecodeScreenRecord, MonoModeConversions) {
  struct Row {
    int mode;
    std::uint8_t in, out;
  };
  // Modes outside 1 to 4 change nothing. In the other rows the bits 0x88 survive and the rest
  // becomes 0x07 or 0x70: mode 1 gives 0x07, mode 2 gives 0x70, mode 3 gives 0x70 only where the
  // low three bits are 0, and mode 4 gives 0x07 only where they are 7. For example, 0x94 in mode 1
  // becomes 0x80 + 0x07 = 0x87.
  for (const Row& r :
       {Row{0, 0x1E, 0x1E}, Row{9, 0x1E, 0x1E}, Row{-1, 0x9E, 0x9E}, Row{1, 0x1E, 0x0F}, Row{1, 0x94, 0x87},
        Row{2, 0x1E, 0x78}, Row{2, 0x81, 0xF0}, Row{3, 0x1E, 0x0F}, Row{3, 0x18, 0x78}, Row{3, 0x10, 0x70},
        Row{4, 0x17, 0x07}, Row{4, 0x9F, 0x8F}, Row{4, 0x1E, 0x78}}) {
    EXPECT_EQ(ConvertAttribute(r.in, r.mode), r.out) << "mode " << r.mode << " attribute " << int(r.in);
    EXPECT_EQ(ConvertAttribute(ConvertAttribute(r.in, r.mode), r.mode), r.out) << "applied twice";
  }
  // Through the decoder, a run is converted at every position.
  const ScreenLibrary lib = Library({MakeScreen("M", 25, 0, Rect{1, 1, 1, 4}, [](int, int) {
    return Cell{'x', 0x1E};
  })});
  console::Display d(25);
  ASSERT_TRUE(DecodeScreenRecord(lib, lib[7], 2, CellWriter::ToDisplay(d)));
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(d.cell(1, c), (Cell{'x', 0x78}));
}

// A sound one-screen table, to be damaged one way at a time.
std::vector<std::uint16_t> SoundWords() {
  // Entry 1 fills words 7 to 13: the record start in word 7, the options word in 9 and the key in
  // 10 to 13. The record follows from word 14. Its run gives 4 + 1 = 5 cells and the last word the
  // sixth, exactly enough, so losing one cell already makes the stream too short.
  return {1,
          26,
          0,
          0,
          0,
          0,
          0,
          14,
          0,
          0x1900,
          'X',
          0,
          0,
          0,
          5 | (10 << 8),
          6 | (12 << 8),  // rows 5-6, columns 10-12: six cells
          7 | (4 << 8),
          'a' | 0x1E00,  // five cells
          'b' | 0x1F00};
}

struct CorruptCase {
  const char* name;
  // Works on the plain words before FromWords builds the table, and may change their number as
  // well as their values.
  std::function<void(std::vector<std::uint16_t>&)> damage;
  bool recordDamaged = true;  // false: only the index is wrong, the record itself is sound
};

class CorruptLibrary : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptLibrary, ReadsAsAMissingScreen) {
  std::vector<std::uint16_t> words = SoundWords();
  GetParam().damage(words);
  const ScreenLibrary lib = FromWords(words);

  // Must fail even where only the count is wrong: with a count of 3, entry 1 itself still lies
  // inside the table, but entry 3 would not.
  EXPECT_FALSE(ReadScreenEntry(lib, 1).has_value());
  console::VirtualConsole vc;
  vc.display().SetColour(14, 1);
  vc.display().Clear();
  // Taken after colouring and clearing, so even a clear in other colours would show up as a
  // difference.
  const console::Display before = vc.display();
  std::string key = "x";
  int options = 0, status = 0;
  ShowScreenState state;
  ShowScreen(vc, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kNotInLibrary);
  EXPECT_EQ(options, 0);
  EXPECT_EQ(vc.display(), before);
  if (GetParam().recordDamaged) {
    console::Display d(25);
    // The emptied table may have no word 7 to read a start from, hence the size check.
    EXPECT_FALSE(DecodeScreenRecord(lib, lib.size() > 7 ? lib[7] : 0, 0, CellWriter::ToDisplay(d)));
    // A refused record must not be drawn in part. With the last word removed, five cells could be
    // decoded before the stream ran out, yet none may reach the display.
    EXPECT_EQ(d, console::Display(25));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, CorruptLibrary,
    ::testing::Values(
        CorruptCase{"CountPastTheTable", [](auto& w) { w[0] = 3; }, false},
        CorruptCase{"CountHuge", [](auto& w) { w[0] = 0xFFFF; }, false},
        CorruptCase{"StartPastTheTable", [](auto& w) { w[7] = 500; }},
        CorruptCase{"StartOnTheLastWord", [](auto& w) { w[7] = static_cast<std::uint16_t>(w.size()); }},
        CorruptCase{"RightColumn81", [](auto& w) { w[15] = 5 | (81 << 8); }},
        CorruptCase{"LeftColumn0", [](auto& w) { w[14] = 5 | (0 << 8); }},
        CorruptCase{"TopRow0", [](auto& w) { w[14] = 0 | (10 << 8); }},
        CorruptCase{"TopPastBottom", [](auto& w) { w[14] = 7 | (10 << 8); }},
        CorruptCase{"LeftPastRight", [](auto& w) { w[14] = 5 | (13 << 8); }},
        CorruptCase{"StreamShort", [](auto& w) { w.pop_back(); }},
        CorruptCase{"RunMarkerWithoutItsCell", [](auto& w) { w.back() = 7 | (0 << 8); }},
        CorruptCase{"RunTooShort", [](auto& w) { w[16] = 7 | (3 << 8); }},
        CorruptCase{"EmptyTable", [](auto& w) { w.clear(); }}),
    [](const ::testing::TestParamInfo<CorruptCase>& p) { return std::string(p.param.name); });
// clang-format on

TEST(CorruptLibrary, SoundTableShowsAndABottomPastCapacityStaysStatus2) {
  std::vector<std::uint16_t> words = SoundWords();
  {
    const ScreenLibrary lib = FromWords(words);
    console::VirtualConsole vc;
    std::string key = "x";
    int options = 0, status = 9;
    ShowScreenState state;
    ShowScreen(vc, key, lib, 0, options, status, state);
    EXPECT_EQ(status, kShown);
    // The sixth and last cell, the one after the run of five, lands in the bottom right corner.
    EXPECT_EQ(vc.display().cell(6, 12), (Cell{'b', 0x1F}));
  }
  words[14] = 5 | (10 << 8);
  words[15] = 30 | (12 << 8);  // bottom row 30 on a 25-row screen
  // Rows 5 to 30 by three columns need 78 cells. The added run of 255 + 1 brings the stream to
  // 262, so the record is complete and the bottom row alone decides the status. A short stream
  // would read as a missing screen instead.
  words.insert(words.end(), {7 | (255 << 8), 'c' | 0x1E00});
  const ScreenLibrary lib = FromWords(words);
  console::VirtualConsole vc;
  std::string key = "x";
  int options = 0, status = 9;
  ShowScreenState state;
  ShowScreen(vc, key, lib, 0, options, status, state);
  EXPECT_EQ(status, kTooManyRows);
}

}  // namespace
}  // namespace sky::screens
