// The screen-library compiler: the nine bundled sources survive compilation, loading
// and decoding cell for cell; the run-length coding follows the file format; faults in a
// source name the file and line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/display.h"
#include "screen_source.h"
#include "screens/library.h"
#include "slb_writer.h"
#include "test_library.h"

namespace sky::screens {
namespace {

using console::Cell;

// Compiles the screen sources named here into a library, finds each screen by its key and decodes
// it onto a display, where the cells are compared with the parsed source. The same sources are
// checked byte for byte against the library the build wrote, and for places that must stay blank.
// The other tests give one stage hand-made cells or source text. BundledSources reads the files
// afresh on each call, in the order of this list.
const std::vector<std::string> kKeys{"tolvaren", "title", "input", "outopt", "sun", "moon", "helio", "geo", "another"};

std::string SourcePath(const std::string& key) {
  return std::string(SKY_SOURCE_DIR) + "/data/screens/" + key + ".screen";
}

std::vector<tools::ScreenSource> BundledSources() {
  std::vector<tools::ScreenSource> sources;
  for (const std::string& key : kKeys) sources.push_back(tools::ReadScreenSourceFile(SourcePath(key)));
  return sources;
}

TEST(Compiler, BundledScreensRoundTrip) {
  const std::vector<tools::ScreenSource> sources = BundledSources();
  const ScreenLibrary lib = testing::Library(sources);
  ASSERT_FALSE(lib.empty());
  // Word 0 of a library counts its screens; they are numbered from 1, so a 0 from FindScreen means
  // the key was not found.
  ASSERT_EQ(lib[0], kKeys.size());
  for (const tools::ScreenSource& s : sources) {
    SCOPED_TRACE(s.key);
    const int i = FindScreen(s.key, lib);
    ASSERT_NE(i, 0);
    const auto entry = ReadScreenEntry(lib, i);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->effect, s.effect);
    EXPECT_EQ(entry->wantedRows, s.rows);
    EXPECT_EQ(entry->rect, (Rect{s.top, s.left, s.bottom, s.right}));

    console::Display d(s.rows);
    // The display starts as blanks in 0x5A, so a cell written outside the screen's rectangle shows
    // up in the comparison below.
    d.SetAttribute(0x5A);
    d.Clear();
    ASSERT_TRUE(DecodeScreenRecord(lib, entry->start, 0, CellWriter::ToDisplay(d)));
    for (int r = 1; r <= d.rows(); ++r) {
      for (int c = 1; c <= 80; ++c) {
        const bool inside = r >= s.top && r <= s.bottom && c >= s.left && c <= s.right;
        ASSERT_EQ(d.cell(r, c), inside ? s.at(r, c) : (Cell{' ', 0x5A})) << "row " << r << " column " << c;
      }
    }
  }
}

TEST(Compiler, TheBuiltLibraryIsTheCompiledSources) {
  std::ifstream in(std::string(SKY_BINARY_DIR) + "/run/skymr1.slb", std::ios::binary);
  ASSERT_TRUE(in) << "the build writes run/skymr1.slb";
  // The stream iterators copy raw bytes without skipping white space. The extra parentheses keep
  // the line from being read as a function declaration.
  const std::vector<std::uint8_t> built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(built, tools::BuildLibraryFile(BundledSources()));
}

TEST(Compiler, ScreensLeaveThePlacesTheProgramPrintsOn) {
  const std::vector<tools::ScreenSource> sources = BundledSources();
  // Keys are given in capitals because the parsed source holds them so, though the file names are
  // lower case. ADD_FAILURE is used since FAIL returns without a value, which this lambda may not
  // do.
  const auto find = [&](const std::string& key) {
    for (const auto& s : sources) {
      if (s.key == key) return s;
    }
    ADD_FAILURE() << key;
    return tools::ScreenSource{};
  };
  // Columns count from 1 and both ends are included, so 2 to 79 gives 78 characters.
  const auto text = [](const tools::ScreenSource& s, int row, int c1, int c2) {
    std::string t;
    for (int c = c1; c <= c2; ++c) t += static_cast<char>(s.at(row, c).ch);
    return t;
  };
  const tools::ScreenSource input = find("INPUT");
  for (int row = 13; row <= 19; ++row) {
    for (int c = 39; c <= 45; ++c) {
      const Cell cell = input.at(row, c);
      EXPECT_EQ(cell.attr, 0x1E) << row << "," << c;
      // Row 17 already holds "19" in columns 39 and 40; only the attribute is checked there, and
      // the text after the loop.
      if (!(row == 17 && c <= 40)) {
        EXPECT_EQ(cell.ch, ' ') << row << "," << c;
      }
    }
  }
  EXPECT_EQ(text(input, 17, 39, 40), "19");
  EXPECT_EQ(text(input, 24, 2, 79), std::string(78, ' '));

  const tools::ScreenSource outopt = find("OUTOPT");
  const std::vector<std::pair<int, std::string>> menu{
      {2, "                          ***  Skymerion I  ***  "},
      {5, "                            Output Options  "},
      {6, std::string(31, ' ')},
      {7, std::string(31, ' ')},
      {9, "   1  All output            5  Mercury only          9  Saturn only"},
      {10, "   2  Sun only              6  Venus only           10  Uranus only"},
      {11, "   3  Moon only             7  Mars only            11  Neptune only"},
      {12, "   4  All planets           8  Jupiter only         12  Pluto only"},
      {14, "  13  Calculate all, show no pages"},
      {15, "  14  Return to the input screen"}};
  // Each row is compared from column 1 for the length of its expected text; cells to the right of
  // that are not looked at.
  for (const auto& [row, line] : menu) EXPECT_EQ(text(outopt, row, 1, static_cast<int>(line.size())), line) << row;
  EXPECT_EQ(text(outopt, 18, 27, 51), "Enter your choice (1-14):");
  EXPECT_EQ(text(outopt, 18, 52, 79), std::string(28, ' '));

  const tools::ScreenSource another = find("ANOTHER");
  for (int row = 7; row <= 14; ++row) {
    // Rows 10, 12 and 14 carry text on the left, so their blank part starts at column 35 and is 38
    // cells long; the other rows must be blank for 70 cells from column 3.
    const int from = (row == 10 || row == 12 || row == 14) ? 35 : 3;
    EXPECT_EQ(text(another, row, from, 72), std::string(static_cast<std::size_t>(72 - from + 1), ' ')) << row;
  }
}

// A word holds the character in its low byte and the attribute in its high byte. Low byte 7 marks
// a run: its high byte is the run length less one, and the next word is the repeated cell. Two
// equal cells stay as they are, while three b's become count 2 and B. A real character 7 must be
// written as a run of one, or it would read as a marker. The 300 b's exceed the 256 one run can
// hold, so they split into 256 (255) and 44 (43).
TEST(Compiler, RunLengthCoding) {
  const Cell a{'a', 0x1E}, b{'b', 0x1E}, bell{7, 0x1E};
  std::vector<Cell> cells{a, a, b, b, b, bell, a};
  cells.insert(cells.end(), 300, b);
  const std::vector<std::uint16_t> words = tools::EncodeCells(cells);
  const std::uint16_t A = 'a' | 0x1E00, B = 'b' | 0x1E00;
  const std::vector<std::uint16_t> expected{
      A, A, 7 | (2 << 8), B, 7 | (0 << 8), 7 | 0x1E00, A, 7 | (255 << 8), B, 7 | (43 << 8), B};
  EXPECT_EQ(words, expected);
}

// The line is the one the error must report, and the message need only be a part of the error's
// text. The name becomes the test's suffix, so it must be unique and made of letters and digits.
struct BadSource {
  const char* name;
  std::string text;
  int line;
  const char* message;
};

class CompilerErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(CompilerErrors, NameTheFileAndLine) {
  try {
    tools::ParseScreenSource(GetParam().text, "bad.screen");
    FAIL() << "accepted";
  } catch (const tools::SourceError& e) {
    EXPECT_EQ(e.file(), "bad.screen");
    EXPECT_EQ(e.line(), GetParam().line) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    // Searching backwards from position 0 can match only at the start, so this requires the error
    // text to begin with file and line.
    EXPECT_EQ(std::string(e.what()).rfind("bad.screen:" + std::to_string(GetParam().line) + ": ", 0), 0u);
  }
}

const std::string kHead = "key k\nrows 25\neffect 0\nrect 1 1 2 3\ncolour Y 1E\n";  // lines 1-5

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, CompilerErrors,
    ::testing::Values(
        BadSource{"RowTooShort", kHead + "chars\n|abc|\n|ab|\nattrs\n|YYY|\n|YYY|\nend\n", 8, "2 cells"},
        BadSource{"NoBars", kHead + "chars\n|abc|\nabc\nattrs\n|YYY|\n|YYY|\nend\n", 8, "between two bars"},
        BadSource{"UnknownColour", kHead + "chars\n|abc|\n|abc|\nattrs\n|YYY|\n|YQY|\nend\n", 11, "'Q'"},
        BadSource{"NoGlyph", kHead + "chars\n|a€c|\n|abc|\nattrs\n|YYY|\n|YYY|\nend\n", 7, "U+20AC"},
        BadSource{"BlockEndsEarly", kHead + "chars\n|abc|\n", 6, "ends early"},
        BadSource{"BadRows", "key k\nrows 30\n", 2, "25, 43 or 50"},
        BadSource{"LongKey", "key abcdefghi\n", 1, "longer than 8"},
        BadSource{"BadRect", "key k\nrows 25\neffect 0\nrect 1 5 2 3\nchars\n", 4, "rect must"},
        BadSource{"RectPastRows", "key k\nrows 25\neffect 0\nrect 20 1 26 3\ncolour Y 1E\nchars\n|abc|\n|abc|\n|abc|\n"
                                  "|abc|\n|abc|\n|abc|\n|abc|\nattrs\n|YYY|\n|YYY|\n|YYY|\n|YYY|\n|YYY|\n|YYY|\n|YYY|\nend\n",
                  4, "row 26"},
        BadSource{"UnknownWord", "key k\nsize 3\n", 2, "unknown header word"},
        BadSource{"NoEnd", kHead + "chars\n|abc|\n|abc|\nattrs\n|YYY|\n|YYY|\n", 11, "no end"}),
    [](const ::testing::TestParamInfo<BadSource>& p) { return std::string(p.param.name); });
// clang-format on

TEST(Compiler, EveryCodeButZeroReadsBackFromItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    const std::string glyph(console::Cp437ToUtf8(static_cast<std::uint8_t>(code)));
    // The rectangle is the single cell at row 3, column 4, and a glyph of several UTF-8 bytes must
    // still count as one cell. Code 124 gives the row "|||", where the middle bar is the content.
    const std::string src =
        "key k\nrows 25\neffect 0\nrect 3 4 3 4\ncolour Y 1E\nchars\n|" + glyph + "|\nattrs\n|Y|\nend\n";
    const tools::ScreenSource s = tools::ParseScreenSource(src, "glyph.screen");
    EXPECT_EQ(s.at(3, 4), (Cell{static_cast<std::uint8_t>(code), 0x1E})) << code;
  }
}

}  // namespace
}  // namespace sky::screens
