// Line input: echo, backspace, the length bound, and an echo that never scrolls.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/virtual_console.h"

namespace sky::console {
namespace {

TEST(ReadLine, EchoesInCurrentColoursAndEnterIsNotEchoed) {
  VirtualConsole vc;
  Display& d = vc.display();
  d.Locate(3, 10);
  d.SetColour(14, 1);
  vc.PushKeys("ab");
  vc.PushExtended(keys::kLeft);  // ignored
  vc.PushKeys("\x1b\tc\r");      // Escape and Tab are not text
  EXPECT_EQ(ReadLine(vc), "abc");
  EXPECT_EQ(d.RowText(3).substr(9, 4), "abc ");
  EXPECT_EQ(d.cell(3, 10).attr, 0x1E);
  EXPECT_EQ(d.cell(3, 12).attr, 0x1E);
  EXPECT_EQ(d.cursorRow(), 3);
  EXPECT_EQ(d.cursorColumn(), 13);
  vc.PushKeys("x\n");
  EXPECT_EQ(ReadLine(vc), "x");
}

TEST(ReadLine, CursorShowsWhileTypingAndItsSettingComesBack) {
  VirtualConsole vc;
  Display& d = vc.display();
  d.SetCursorVisible(false);
  vc.KeepSnapshots(true);
  vc.PushKeys("a\r");
  EXPECT_EQ(ReadLine(vc), "a");
  ASSERT_FALSE(vc.snapshots().empty());
  for (const Display& frame : vc.snapshots()) EXPECT_TRUE(frame.cursorVisible());
  EXPECT_FALSE(d.cursorVisible());
}

TEST(ReadLine, BackspaceErasesLastCharIncludingAcrossTheRowEnd) {
  VirtualConsole vc;
  Display& d = vc.display();
  d.SetColour(15, 4);
  d.Locate(5, 79);
  vc.PushKeys("abc");  // a at 79, b at 80, c wraps to row 6 column 1
  vc.PushKeys("\b");
  vc.PushKeys(std::string(1, '\x7f'));
  vc.PushKeys("\b\b\b");  // more than typed: nothing more happens
  vc.PushKeys("Z\r");
  EXPECT_EQ(ReadLine(vc), "Z");
  EXPECT_EQ(d.CharAt(5, 79), 'Z');
  EXPECT_EQ(d.CharAt(5, 80), ' ');
  EXPECT_EQ(d.cell(5, 80).attr, 0x4F);  // blanked in the colours in force
  EXPECT_EQ(d.CharAt(6, 1), ' ');
  EXPECT_EQ(d.cursorRow(), 5);
  EXPECT_EQ(d.cursorColumn(), 80);
}

TEST(ReadLine, StopsAtMaxLength) {
  VirtualConsole vc;
  vc.PushKeys("abcdef\bXY\r");
  EXPECT_EQ(ReadLine(vc, 4), "abcX");
  EXPECT_EQ(vc.display().RowText(1).substr(0, 6), "abcX  ");
}

TEST(ReadLine, NeverScrollsFromTheLastRow) {
  VirtualConsole vc;
  Display& d = vc.display();
  d.Locate(1, 1);
  d.Print("top");
  d.Locate(25, 70);
  d.Print("Prompt: ");  // cursor at 25,78
  vc.PushKeys("12345\b6\r");
  EXPECT_EQ(ReadLine(vc), "126");
  EXPECT_EQ(d.RowText(1).substr(0, 3), "top");
  EXPECT_EQ(d.RowText(25).substr(69), "Prompt: 126");
  EXPECT_EQ(d.cursorColumn(), 81);
  EXPECT_EQ(d.cursorRow(), 25);
}

}  // namespace
}  // namespace sky::console
