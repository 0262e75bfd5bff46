// Printing rules of the display: wrap at column 80, line end, scroll, colours in force.
#include "console/display.h"

#include <gtest/gtest.h>

#include <string>

namespace sky::console {
namespace {

TEST(Display, PrintLandsAtCursorInCurrentColoursAndMovesIt) {
  Display d;
  d.Locate(4, 7);
  d.SetColour(14, 1);
  d.Print("Sun");
  EXPECT_EQ(d.RowText(4).substr(5, 5), " Sun ");
  EXPECT_EQ(d.cell(4, 7).attr, 0x1E);
  EXPECT_EQ(d.cell(4, 10).attr, 0x07);
  EXPECT_EQ(d.cursorRow(), 4);
  EXPECT_EQ(d.cursorColumn(), 10);
  d.SetColour(16 + 15, 4);  // 16 and up blink
  d.Print("!");
  EXPECT_EQ(d.cell(4, 10).attr, 0xCF);
}

TEST(Display, PendingWrapAtColumnEighty) {
  Display d;
  d.Locate(3, 79);
  d.Print("ab");
  EXPECT_EQ(d.cursorRow(), 3);
  EXPECT_EQ(d.cursorColumn(), 81);  // the wrap waits for the next character
  d.Print("c");
  EXPECT_EQ(d.CharAt(3, 80), 'b');
  EXPECT_EQ(d.CharAt(4, 1), 'c');
  EXPECT_EQ(d.cursorRow(), 4);
  EXPECT_EQ(d.cursorColumn(), 2);
  // A line end after a full row moves one row only.
  d.Locate(6, 1);
  d.PrintLine(std::string(80, 'x'));
  EXPECT_EQ(d.cursorRow(), 7);
  EXPECT_EQ(d.cursorColumn(), 1);
}

TEST(Display, LineEndDoesNotEraseAndScrollsAtTheBottom) {
  Display d;
  d.Locate(1, 1);
  d.Print("first");
  d.Locate(2, 1);
  d.Print("second row");
  d.Locate(2, 1);
  d.PrintLine("SEC");
  EXPECT_EQ(d.RowText(2).substr(0, 10), "SECond row");
  d.Locate(25, 1);
  d.SetColour(15, 2);
  d.PrintLine("bottom");  // past the last row: everything moves up one row
  EXPECT_EQ(d.RowText(1).substr(0, 10), "SECond row");
  EXPECT_EQ(d.RowText(24).substr(0, 6), "bottom");
  EXPECT_EQ(d.RowText(25), std::string(80, ' '));
  EXPECT_EQ(d.cell(25, 1).attr, 0x2F);  // the new row is blank in the colours in force
  EXPECT_EQ(d.cursorRow(), 25);
  // A wrap past the bottom right scrolls too.
  d.Locate(25, 80);
  d.Print("yz");
  EXPECT_EQ(d.CharAt(24, 80), 'y');
  EXPECT_EQ(d.CharAt(25, 1), 'z');
  EXPECT_EQ(d.RowText(23).substr(0, 6), "bottom");
}

TEST(Display, ClearLocateTextLinesAndCharAt) {
  Display d;
  d.SetColour(7, 1);
  d.Print("abc");
  d.Clear();
  EXPECT_EQ(d.cell(25, 80), (Cell{' ', 0x17}));
  EXPECT_EQ(d.cursorRow(), 1);
  EXPECT_EQ(d.cursorColumn(), 1);
  d.Locate(99, -3);  // clamped to the display
  EXPECT_EQ(d.cursorRow(), 25);
  EXPECT_EQ(d.cursorColumn(), 1);
  EXPECT_EQ(d.CharAt(26, 1), ' ');
  EXPECT_EQ(d.CharAt(0, 0), ' ');
  d.Print("q");
  d.SetTextLines(25);  // same count: kept
  EXPECT_EQ(d.CharAt(25, 1), 'q');
  d.SetTextLines(50);
  EXPECT_EQ(d.rows(), 50);
  EXPECT_EQ(d.CharAt(25, 1), ' ');
  EXPECT_EQ(d.cell(50, 80), Cell{});
  d.Locate(50, 1);
  d.Print("deep");
  EXPECT_EQ(d.DumpText().substr(d.DumpText().size() - 5), "\ndeep");
}

}  // namespace
}  // namespace sky::console
