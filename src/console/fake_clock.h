// A clock for tests and the batch tool: every wait returns at once, advances the tick
// counter as a real wait would, and is counted so a test can check how long the program
// would have paused.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace sky::console {

class FakeClock : public Clock {
 public:
  // The nominal calibration it reports: fine units per tick.
  static constexpr std::uint32_t kCalibration = 44;

  std::uint32_t Ticks() override { return ticks_; }
  void WaitTicks(int n) override;
  std::uint32_t CalibrateFineDelay() override;
  void FineDelay(int n, std::uint32_t calibration) override;

  // Lets a test put the tick counter anywhere (e.g. just before it wraps).
  void SetTicks(std::uint32_t ticks) { ticks_ = ticks; }

  std::uint64_t ticksWaited() const { return ticksWaited_; }
  std::uint64_t fineUnitsWaited() const { return fineUnitsWaited_; }
  int calibrations() const { return calibrations_; }
  void ResetCounters();

 private:
  void AddFineUnits(std::uint64_t units);

  std::uint32_t ticks_ = 0;
  std::uint64_t ticksWaited_ = 0;
  std::uint64_t fineUnitsWaited_ = 0;
  std::uint32_t fineRemainder_ = 0;  // fine units not yet making up a whole tick
  int calibrations_ = 0;
};

}  // namespace sky::console
