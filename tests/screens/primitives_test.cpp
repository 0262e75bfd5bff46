// The rectangle operations, adapter table and waits of the screen library's console layer.
#include "screens/primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/virtual_console.h"

namespace sky::screens {
namespace {

using console::Cell;
using console::Display;

// Every cell tells where it came from: character = column, attribute = row.
Display Marked(int rows = 25) {
  // Both numbers fit a byte, since columns end at 80 and the tests use at most 25 rows here, so
  // each cell has a value of its own and a misplaced one can be traced to its source.
  Display d(rows);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= 80; ++c) d.cell(r, c) = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(r)};
  }
  return d;
}

// What a cell should hold afterwards: the cell that was at `from`, or a blank keeping the
// attribute the cell itself had.
struct Expect {
  // A pair is row first, column second. In the case table an empty pair of braces yields nullopt
  // and so means a blank.
  std::optional<std::pair<int, int>> from;  // nullopt: blank
};
// Works because in a Marked display the attribute is the row number. After ScrollUp by one over
// rows 3 to 6, row 4 expects attribute 5, moved up from row 5, while the vacated row 6 expects a
// space with its own attribute 6.
Cell ExpectedCell(int row, const Expect& e) {
  if (!e.from) return Cell{' ', static_cast<std::uint8_t>(row)};
  return Cell{static_cast<std::uint8_t>(e.from->second), static_cast<std::uint8_t>(e.from->first)};
}
// The source of a cell that the operation must not touch: itself.
constexpr std::pair<int, int> Same(int r, int c) { return {r, c}; }

// One operation and its expected result, given as a rule per cell instead of a stored picture. The
// name also becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct MoveCase {
  std::string name;
  std::function<void(Display&)> op;
  // For a cell inside the touched area: where its content comes from; outside it the
  // display must be unchanged.
  std::function<Expect(int, int)> expect;
};

class RectangleOperations : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RectangleOperations, MoveBlankAndLeaveTheRestAlone) {
  Display d = Marked();
  GetParam().op(d);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      // Checks all 2000 cells, so damage outside the rectangle fails too. ASSERT stops at the
      // first wrong cell; EXPECT could report thousands for one mistake.
      ASSERT_EQ(d.cell(r, c), ExpectedCell(r, GetParam().expect(r, c))) << "row " << r << " column " << c;
    }
  }
}

// Both corners are inclusive, as in Rect.
bool In(int r, int c, int r1, int c1, int r2, int c2) { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, RectangleOperations,
    ::testing::Values(
        MoveCase{"ScrollUpByOne", [](Display& d) { ScrollUp(d, Rect{3, 10, 6, 20}, 1); },
                 [](int r, int c) -> Expect {
                   if (!In(r, c, 3, 10, 6, 20)) return {Same(r, c)};
                   // Content moves up, so the row left without a source is the bottom one.
                   if (r == 6) return {};
                   return {std::pair{r + 1, c}};
                 }},
        MoveCase{"ScrollUpByTwo", [](Display& d) { ScrollUp(d, Rect{3, 10, 6, 20}, 2); },
                 [](int r, int c) -> Expect {
                   if (!In(r, c, 3, 10, 6, 20)) return {Same(r, c)};
                   // Moving by two empties rows 5 and 6; row 4 still has a source in row 6.
                   if (r >= 5) return {};
                   return {std::pair{r + 2, c}};
                 }},
        MoveCase{"ScrollDownByOne", [](Display& d) { ScrollDown(d, Rect{3, 10, 6, 20}, 1); },
                 [](int r, int c) -> Expect {
                   if (!In(r, c, 3, 10, 6, 20)) return {Same(r, c)};
                   if (r == 3) return {};
                   return {std::pair{r - 1, c}};
                 }},
        MoveCase{"ShiftLeftByTwo", [](Display& d) { ShiftLeft(d, Rect{2, 5, 4, 12}, 2); },
                 [](int r, int c) -> Expect {
                   if (!In(r, c, 2, 5, 4, 12)) return {Same(r, c)};
                   // Columns 5 to 12 shifted by two leave 11 and 12 without a source inside the
                   // rectangle; columns 13 and 14 must not be pulled in.
                   if (c >= 11) return {};
                   return {std::pair{r, c + 2}};
                 }},
        MoveCase{"ShiftRightByOneFullWidth", [](Display& d) { ShiftRight(d, Rect{1, 1, 25, 80}, 1); },
                 [](int r, int c) -> Expect {
                   // The rectangle is the whole display, so no cell lies outside it. Column 1 must
                   // be blanked and not take over column 80 of the row above.
                   if (c == 1) return {};
                   return {std::pair{r, c - 1}};
                 }},
        MoveCase{"ScrollByZeroDoesNothing", [](Display& d) { ScrollDown(d, Rect{3, 10, 6, 20}, 0); },
                 [](int r, int c) -> Expect { return {Same(r, c)}; }},
        MoveCase{"ShiftByNegativeDoesNothing", [](Display& d) { ShiftLeft(d, Rect{3, 10, 6, 20}, -3); },
                 [](int r, int c) -> Expect { return {Same(r, c)}; }},
        MoveCase{"ScrollByTheHeightBlanksAll", [](Display& d) { ScrollUp(d, Rect{3, 10, 6, 20}, 4); },
                 [](int r, int c) -> Expect {
                   // Rows 3 to 6 are four rows, so a scroll by four leaves no row with a source.
                   if (In(r, c, 3, 10, 6, 20)) return {};
                   return {Same(r, c)};
                 }},
        MoveCase{"ShiftByTheWidthBlanksAll", [](Display& d) { ShiftRight(d, Rect{3, 10, 6, 20}, 11); },
                 [](int r, int c) -> Expect {
                   // The width is 20 - 10 + 1 = 11, the smallest shift that empties the rectangle.
                   if (In(r, c, 3, 10, 6, 20)) return {};
                   return {Same(r, c)};
                 }},
        MoveCase{"ShiftPastTheWidthBlanksAll", [](Display& d) { ShiftLeft(d, Rect{3, 10, 6, 20}, 50); },
                 [](int r, int c) -> Expect {
                   // A distance beyond the width acts like the width itself and must not reach
                   // cells outside the rectangle.
                   if (In(r, c, 3, 10, 6, 20)) return {};
                   return {Same(r, c)};
                 }},
        MoveCase{"ScrollClippedToTheDisplay", [](Display& d) { ScrollDown(d, Rect{23, 75, 40, 95}, 1); },
                 [](int r, int c) -> Expect {
                   // The rectangle is cut to rows 23 to 25 and columns 75 to 80 first, and the
                   // scroll then works on that part.
                   if (!In(r, c, 23, 75, 25, 80)) return {Same(r, c)};
                   if (r == 23) return {};
                   return {std::pair{r - 1, c}};
                 }},
        MoveCase{"RectangleOffTheDisplayDoesNothing", [](Display& d) { ScrollUp(d, Rect{30, 1, 40, 80}, 1); },
                 [](int r, int c) -> Expect { return {Same(r, c)}; }},
        MoveCase{"InvertedRectangleDoesNothing", [](Display& d) { ShiftLeft(d, Rect{6, 20, 3, 10}, 1); },
                 [](int r, int c) -> Expect { return {Same(r, c)}; }},
        MoveCase{"MoveOverlappingDownRight", [](Display& d) { MoveRectangle(d, Rect{2, 2, 5, 6}, 3, 4); },
                 [](int r, int c) -> Expect {
                   // Source and target overlap, and each target cell must get what its source held
                   // before the move. Copying from the top down in place would fail: row 3 would
                   // be overwritten with row 2 before row 4 could read it. Source cells outside
                   // the target keep their content; a move blanks nothing.
                   if (In(r, c, 3, 4, 6, 8)) return {std::pair{r - 1, c - 2}};
                   return {Same(r, c)};
                 }},
        MoveCase{"MoveOverlappingUpLeft", [](Display& d) { MoveRectangle(d, Rect{3, 4, 6, 8}, 2, 2); },
                 [](int r, int c) -> Expect {
                   // The opposite direction, where copying from the bottom up in place would spoil
                   // the source. The two cases together rule out one fixed copying order.
                   if (In(r, c, 2, 2, 5, 6)) return {std::pair{r + 1, c + 2}};
                   return {Same(r, c)};
                 }},
        MoveCase{"MoveDropsCellsPastTheEdge", [](Display& d) { MoveRectangle(d, Rect{1, 70, 1, 80}, 25, 75); },
                 [](int r, int c) -> Expect {
                   // Eleven columns from 75 on would end at 85. Those up to 80 are written, so
                   // column 80 takes source column 75, and the remaining five are dropped, not
                   // wrapped.
                   if (r == 25 && c >= 75) return {std::pair{1, c - 5}};
                   return {Same(r, c)};
                 }}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return p.param.name; });
// clang-format on

TEST(PaintAttribute, SetsAttributesKeepsCharactersAndClips) {
  Display d = Marked();
  PaintAttribute(d, Rect{24, 78, 27, 83}, 0x08);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      // The rectangle reaches past the last row and column, so only its top and left edges matter
      // here.
      const bool painted = r >= 24 && c >= 78;
      EXPECT_EQ(d.cell(r, c).ch, c);
      EXPECT_EQ(d.cell(r, c).attr, painted ? 0x08 : r) << r << "," << c;
    }
  }
}

TEST(SaveAndRestore, RoundTripWithSourceWidth) {
  const Display before = Marked();
  std::vector<Cell> picture(3 * 5);
  ASSERT_TRUE(SaveRectangle(before, Rect{4, 10, 6, 14}, picture));
  EXPECT_EQ(picture[0], (Cell{10, 4}));
  // Pictures are stored row by row: index 6 is 1 * 5 + 1, display row 4 + 1 and column 10 + 1.
  EXPECT_EQ(picture[6], (Cell{11, 5}));  // row 2, column 2 of the rectangle
  EXPECT_EQ(picture[14], (Cell{14, 6}));

  // Restore two columns of it elsewhere, reading with the saved width of 5.
  Display d = Marked();
  // Skipping three cells makes saved column 13 the first one read, and each further row starts
  // five cells on. The last cell needed is 2 * 5 + 1 = 11, and the span holds exactly 12. The size
  // check must therefore not ask for three full rows of five.
  ASSERT_TRUE(RestoreRectangle(d, Rect{20, 1, 22, 2}, 5, std::span<const Cell>(picture).subspan(3)));
  // Character 13 with attribute 4 is the cell saved from row 4, column 13.
  EXPECT_EQ(d.cell(20, 1), (Cell{13, 4}));
  EXPECT_EQ(d.cell(20, 2), (Cell{14, 4}));
  EXPECT_EQ(d.cell(22, 2), (Cell{14, 6}));
  EXPECT_EQ(d.cell(20, 3), (Cell{3, 20}));
}

TEST(SaveAndRestore, RefusesShortPicturesAndClipsToTheDisplay) {
  Display d = Marked();
  std::vector<Cell> small(5);
  // Two rows of five need ten cells, and the picture has five.
  EXPECT_FALSE(SaveRectangle(d, Rect{1, 1, 2, 5}, small));
  EXPECT_FALSE(RestoreRectangle(d, Rect{1, 1, 2, 5}, 5, small));
  EXPECT_FALSE(RestoreRectangle(d, Rect{1, 1, 1, 5}, 4, small));  // width below the rectangle's
  // Refused restores must write nothing, not even the row that the short picture could supply.
  EXPECT_EQ(d, Marked());

  // A rectangle hanging over the bottom right corner: only its visible part is written,
  // and the picture's offsets still follow the whole rectangle.
  std::vector<Cell> source(4 * 4, Cell{'x', 0x1E});
  source[0] = Cell{'a', 0x1E};
  ASSERT_TRUE(RestoreRectangle(d, Rect{24, 79, 27, 82}, 4, source));
  EXPECT_EQ(d.cell(24, 79), (Cell{'a', 0x1E}));
  // Row 25, column 80 is the second row and column of the rectangle, so it reads index 1 * 4 + 1 =
  // 5. Only index 0 holds the differing cell.
  EXPECT_EQ(d.cell(25, 80), (Cell{'x', 0x1E}));
  EXPECT_EQ(d.cell(24, 78), (Cell{78, 24}));
}

TEST(CellWriter, WritesInsideItsTargetOnly) {
  Display d(25);
  CellWriter toDisplay = CellWriter::ToDisplay(d);
  toDisplay.Put(25, 80, Cell{'z', 0x1F});
  // Rows and columns count from 1, so row 26, column 81 and row 0 are all just outside; such
  // writes are dropped silently.
  toDisplay.Put(26, 1, Cell{'z', 0x1F});
  toDisplay.Put(1, 81, Cell{'z', 0x1F});
  toDisplay.Put(0, 5, Cell{'z', 0x1F});
  EXPECT_EQ(d.cell(25, 80), (Cell{'z', 0x1F}));
  // First and last position of the letter agree, so it appears once. The check above rules out
  // that both searches found nothing.
  EXPECT_EQ(d.DumpText().find('z'), d.DumpText().rfind('z'));

  Picture p(3, 80);
  CellWriter toPicture = CellWriter::ToPicture(p);
  toPicture.Put(3, 80, Cell{'q', 0x20});
  // A fourth row would begin right behind the 240 cells of this picture, so the writer must drop
  // it.
  toPicture.Put(4, 1, Cell{'q', 0x20});
  EXPECT_EQ(p.at(3, 80), (Cell{'q', 0x20}));
}

TEST(Adapter, LineCapacityByClassAndDetectedOnce) {
  struct Row {
    int adapterClass, lines;
    bool retrace;
  };
  for (const Row& row :
       {Row{1, 25, false}, Row{2, 25, false}, Row{3, 25, true}, Row{4, 43, false}, Row{5, 43, false}, Row{6, 50, false},
        Row{7, 50, false}, Row{8, 25, false}, Row{9, 25, false}, Row{10, 25, false}, Row{11, 50, false}}) {
    EXPECT_EQ(TraitsOfAdapterClass(row.adapterClass).linesAllowed, row.lines) << row.adapterClass;
    EXPECT_EQ(TraitsOfAdapterClass(row.adapterClass).retraceWait, row.retrace) << row.adapterClass;
  }
  console::VirtualConsole vc;
  vc.SetAdapterClass(5);
  Adapter adapter;
  // The first call asks the console and the Adapter object keeps the answer, so the later change
  // to class 7 goes unseen. A new class needs a new Adapter.
  EXPECT_EQ(adapter.DetectAdapter(vc), 5);
  vc.SetAdapterClass(7);
  EXPECT_EQ(adapter.DetectAdapter(vc), 5);  // kept for the run
}

TEST(TextLines, OnlyCountsTheDisplayCanShow) {
  Display d = Marked();
  // An unsupported count is refused with the old rows and content left in place.
  EXPECT_FALSE(SetTextLines(d, 30));
  EXPECT_EQ(CurrentTextRows(d), 25);
  EXPECT_EQ(d, Marked());
  EXPECT_TRUE(SetTextLines(d, 25));  // same count: nothing cleared
  EXPECT_EQ(d, Marked());
  EXPECT_TRUE(SetTextLines(d, 50));
  EXPECT_EQ(CurrentTextRows(d), 50);
  // A real change of the line count clears the display, so anything to be kept has to be saved
  // beforehand.
  EXPECT_EQ(d.cell(1, 1), Cell{});
}

TEST(Waits, ZeroAndBelowReturnAtOnce) {
  console::FakeClock clock;
  WaitTicks(clock, 0);
  // Negative counts must be caught before any conversion to unsigned, which would turn -2 into an
  // enormous wait.
  WaitTicks(clock, -2);
  FineDelay(clock, 0, 44);
  FineDelay(clock, -1, 44);
  EXPECT_EQ(clock.ticksWaited(), 0u);
  EXPECT_EQ(clock.fineUnitsWaited(), 0u);
  WaitTicks(clock, 3);
  FineDelay(clock, 11, CalibrateFineDelay(clock));
  EXPECT_EQ(clock.ticksWaited(), 3u);
  EXPECT_EQ(clock.fineUnitsWaited(), 11u);
  // One explicit calibration is all that was counted, so FineDelay relies on the value passed to
  // it and does not calibrate on its own.
  EXPECT_EQ(clock.calibrations(), 1);
}

}  // namespace
}  // namespace sky::screens
