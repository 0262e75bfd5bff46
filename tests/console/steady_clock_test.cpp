// The real clock: waits move the tick counter by what they asked, show the display first,
// and zero waits return at once.
#include <gtest/gtest.h>

#include <chrono>

#include "console/terminal.h"

namespace sky::console {
namespace {

TEST(SteadyClock, WaitsAdvanceTheCounterAndPresentFirst) {
  int presents = 0;
  SteadyClock clock([&] { ++presents; });
  clock.WaitTicks(0);
  clock.WaitTicks(-1);
  clock.FineDelay(0, 1);
  EXPECT_EQ(presents, 0);
  const std::uint32_t t0 = clock.Ticks();
  clock.WaitTicks(2);
  const std::uint32_t t1 = clock.Ticks();
  EXPECT_GE(t1 - t0, 2u);
  EXPECT_LE(t1 - t0, 3u);  // it ends at the change it waited for (a slow machine may lag one)
  EXPECT_EQ(presents, 1);
  const auto before = std::chrono::steady_clock::now();
  clock.FineDelay(44, clock.CalibrateFineDelay());  // 44 fine units make one tick
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(54 + 54));
  EXPECT_EQ(presents, 3);  // calibration waits its ticks too
}

}  // namespace
}  // namespace sky::console
