// Virtual console and fake clock: the scripted keyboard never hangs a test, and waits are
// counted instead of taken.
#include "console/virtual_console.h"

#include <gtest/gtest.h>

namespace sky::console {
namespace {

TEST(VirtualConsole, KeysComeOutInOrderAndRunningOutThrows) {
  VirtualConsole vc;
  vc.PushKeys("a\r");
  vc.PushExtended(keys::kAltX);
  EXPECT_EQ(vc.PollKey(), "a");
  EXPECT_EQ(vc.WaitKey(), "\r");
  EXPECT_EQ(vc.WaitKey(), keys::Extended(45));
  EXPECT_EQ(vc.PollKey(), "");
  EXPECT_THROW(vc.WaitKey(), ScriptExhausted);
  EXPECT_EQ(vc.keysRead(), 3u);
  EXPECT_THROW(vc.PushKey(""), std::invalid_argument);
  EXPECT_THROW(vc.PushKey("ab"), std::invalid_argument);
}

TEST(VirtualConsole, CountsBeepsFramesAndKeepsSnapshots) {
  VirtualConsole vc;
  vc.Beep();
  vc.Beep();
  vc.KeepSnapshots(true);
  vc.display().Print("X");
  vc.Present();
  vc.display().Print("Y");
  vc.PushKeys("k");
  vc.WaitKey();  // presents before it waits
  EXPECT_EQ(vc.beeps(), 2);
  EXPECT_EQ(vc.frames(), 2);
  ASSERT_EQ(vc.snapshots().size(), 2u);
  EXPECT_EQ(vc.snapshots()[0].RowText(1).substr(0, 2), "X ");
  EXPECT_EQ(vc.snapshots()[1].RowText(1).substr(0, 2), "XY");
  EXPECT_EQ(vc.AdapterClass(), 7);
  vc.SetAdapterClass(3);
  EXPECT_EQ(vc.AdapterClass(), 3);
}

TEST(FakeClock, WaitsAdvanceTheCounterAndAreCounted) {
  FakeClock clock;
  clock.SetTicks(0xFFFFFFFEu);
  clock.WaitTicks(3);  // wraps like the real counter
  EXPECT_EQ(clock.Ticks(), 1u);
  clock.WaitTicks(0);
  clock.WaitTicks(-2);
  EXPECT_EQ(clock.ticksWaited(), 3u);
  const auto cal = clock.CalibrateFineDelay();
  clock.FineDelay(30, cal);
  EXPECT_EQ(clock.Ticks(), 1u);
  clock.FineDelay(30, cal);  // 60 fine units: one whole tick of 44 has passed
  EXPECT_EQ(clock.Ticks(), 2u);
  clock.FineDelay(0, cal);
  EXPECT_EQ(clock.fineUnitsWaited(), 60u);
  EXPECT_EQ(clock.calibrations(), 1);
}

}  // namespace
}  // namespace sky::console
