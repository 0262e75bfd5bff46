// Fake clock: waits are instant and only counted.
#include "console/fake_clock.h"

namespace sky::console {

void FakeClock::WaitTicks(int n) {
  if (n <= 0) return;
  ticks_ += static_cast<std::uint32_t>(n);
  ticksWaited_ += static_cast<std::uint64_t>(n);
}

std::uint32_t FakeClock::CalibrateFineDelay() {
  ++calibrations_;
  return kCalibration;
}

void FakeClock::FineDelay(int n, std::uint32_t /*calibration*/) {
  if (n <= 0) return;
  AddFineUnits(static_cast<std::uint64_t>(n));
}

void FakeClock::AddFineUnits(std::uint64_t units) {
  fineUnitsWaited_ += units;
  // The tick counter moves on as real time would: one tick per 44 fine units.
  const std::uint64_t total = fineRemainder_ + units;
  ticks_ += static_cast<std::uint32_t>(total / kCalibration);
  fineRemainder_ = static_cast<std::uint32_t>(total % kCalibration);
}

void FakeClock::ResetCounters() {
  ticksWaited_ = 0;
  fineUnitsWaited_ = 0;
  calibrations_ = 0;
}

}  // namespace sky::console
