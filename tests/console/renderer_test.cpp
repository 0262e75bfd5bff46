// Renderer: the exact bytes for small differences between frames.
#include "console/renderer.h"

#include <gtest/gtest.h>

namespace sky::console {
namespace {

// A renderer that has drawn a blank display once, so what follows are differences.
struct RendererTest : ::testing::Test {
  Renderer renderer;
  Display display;
  void SetUp() override {
    display.SetCursorVisible(false);
    const std::string first = renderer.Render(display);
    ASSERT_FALSE(first.empty());
  }
};

TEST(AttributeSgrTest, CgaColoursInAnsiOrder) {
  EXPECT_EQ(AttributeSgr(0x07), "0;37;40");
  EXPECT_EQ(AttributeSgr(0x1E), "0;93;44");    // yellow on blue
  EXPECT_EQ(AttributeSgr(0x41), "0;34;41");    // blue on red
  EXPECT_EQ(AttributeSgr(0x06), "0;33;40");    // brown
  EXPECT_EQ(AttributeSgr(0x73), "0;36;47");    // cyan on light grey
  EXPECT_EQ(AttributeSgr(0x0C), "0;91;40");    // light red
  EXPECT_EQ(AttributeSgr(0x08), "0;90;40");    // dark grey
  EXPECT_EQ(AttributeSgr(0xCF), "0;5;97;41");  // blinking white on red
  EXPECT_EQ(AttributeSgr(0x25), "0;35;42");
}

TEST(RendererFirstFrame, DrawsEveryCellAndSetsTheCursor) {
  Renderer r;
  Display d;
  d.Locate(2, 5);
  const std::string out = r.Render(d);
  const std::string start = "\x1b[0m\x1b[2J\x1b[1H\x1b[0;37;40m  ";
  ASSERT_EQ(out.substr(0, start.size()), start);
  EXPECT_NE(out.find("\x1b[25H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[26H"), std::string::npos);
  const std::string end = "\x1b[2;5H\x1b[?25h";
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_LT(out.size(), 2200u);
  EXPECT_EQ(r.Render(d), "");  // nothing changed, nothing written
}

TEST_F(RendererTest, OneCell) {
  display.cell(3, 10) = Cell{'A', 0x07};
  EXPECT_EQ(renderer.Render(display), "\x1b[3;10HA");
}

TEST_F(RendererTest, ColourAndGlyph) {
  display.cell(1, 1) = Cell{201, 0x1E};
  display.cell(1, 2) = Cell{205, 0x1E};
  EXPECT_EQ(renderer.Render(display), "\x1b[1H\x1b[93;44m\xE2\x95\x94\xE2\x95\x90");
  display.cell(1, 2) = Cell{205, 0x9E};  // blink on: only the blink code goes out
  EXPECT_EQ(renderer.Render(display), "\x1b[1;2H\x1b[5m\xE2\x95\x90");
  display.cell(1, 2) = Cell{205, 0x1C};
  EXPECT_EQ(renderer.Render(display), "\x1b[1;2H\x1b[25;91m\xE2\x95\x90");
}

TEST_F(RendererTest, ShortGapIsRewrittenLongGapIsSkipped) {
  display.cell(5, 1) = Cell{'a', 0x07};
  display.cell(5, 3) = Cell{'b', 0x07};   // one unchanged blank between: rewritten
  display.cell(5, 20) = Cell{'c', 0x07};  // 16 cells away: skipped forward
  display.cell(6, 1) = Cell{'d', 0x07};   // next row: placed absolutely
  EXPECT_EQ(renderer.Render(display), "\x1b[5Ha b\x1b[16Cc\x1b[6Hd");
}

TEST_F(RendererTest, GapInOtherColoursIsSkipped) {
  display.cell(2, 2) = Cell{' ', 0x70};
  EXPECT_EQ(renderer.Render(display), "\x1b[2;2H\x1b[30;47m ");
  display.cell(2, 1) = Cell{'x', 0x70};
  display.cell(2, 3) = Cell{'y', 0x70};
  EXPECT_EQ(renderer.Render(display), "\x1b[2Hx y");
  display.cell(2, 1) = Cell{'p', 0x07};
  display.cell(2, 3) = Cell{'q', 0x07};  // the gap cell is in 0x70, the pen in 0x07: skipped
  EXPECT_EQ(renderer.Render(display), "\x1b[2H\x1b[37;40mp\x1b[Cq");
}

TEST_F(RendererTest, ColumnEightyNeverRunsOn) {
  display.cell(25, 80) = Cell{'Z', 0x07};
  display.cell(25, 79) = Cell{'Y', 0x07};
  display.cell(24, 80) = Cell{'W', 0x07};
  // After column 80 the next write places the cursor again.
  EXPECT_EQ(renderer.Render(display), "\x1b[24;80HW\x1b[25;79HYZ");
}

TEST_F(RendererTest, CursorMovesAndVisibility) {
  display.SetCursorVisible(true);
  display.Locate(10, 1);
  EXPECT_EQ(renderer.Render(display), "\x1b[10H\x1b[?25h");
  display.Locate(10, 80);
  display.Print("x");  // pending wrap: column 81 is shown in column 80
  EXPECT_EQ(renderer.Render(display), "\x1b[79Cx\x1b[10;80H");
  EXPECT_EQ(renderer.Render(display), "");
  display.SetCursorVisible(false);
  EXPECT_EQ(renderer.Render(display), "\x1b[?25l");
}

TEST_F(RendererTest, InvalidateAndRowCountChangeRedrawInFull) {
  renderer.Invalidate();
  const std::string again = renderer.Render(display);
  EXPECT_EQ(again.substr(0, 8), "\x1b[0m\x1b[2J");
  Display tall(50);
  tall.SetCursorVisible(false);
  const std::string out = renderer.Render(tall);
  EXPECT_EQ(out.substr(0, 8), "\x1b[0m\x1b[2J");
  EXPECT_NE(out.find("\x1b[50H"), std::string::npos);
}

}  // namespace
}  // namespace sky::console
