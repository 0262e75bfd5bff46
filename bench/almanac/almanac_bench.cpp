// A year of almanacs at Berlin: 365 local days on Europe/Berlin's clock, every rise,
// transit and set of the ten bodies, the Sun's three twilights and the Moon's phases.
#include <benchmark/benchmark.h>

#include "almanac/almanac.h"
#include "civil/calendar.h"
#include "civil/zone.h"

namespace {

namespace almanac = sky::almanac;
namespace civil = sky::civil;
namespace ephemeris = sky::ephemeris;

void BM_AlmanacYear(benchmark::State& state) {
  const civil::Zone berlin = civil::Zone::Named("Europe/Berlin");
  const almanac::Place place{52.5, -13.4};
  const std::int64_t first = civil::DaysFrom1900(2026, 1, 1);
  std::size_t events = 0;
  for (auto _ : state) {
    for (std::int64_t d = first; d < first + 365; ++d) {
      const almanac::Window w = almanac::LocalWindow(berlin, civil::DateOf(d), false);
      const almanac::Almanac a = almanac::ComputeAlmanac(w, place, almanac::Horizon::kAlmanac, w.begin);
      events += a.events.size();
      benchmark::DoNotOptimize(a.events.data());
    }
  }
  state.counters["events/year"] =
      benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AlmanacYear)->Unit(benchmark::kMillisecond);

// One body's position, the step every search repeats: the Sun alone (what PyEphem's
// twilight searches are timed against on their own) and the Moon.
void BM_Positions(benchmark::State& state) {
  const auto body = static_cast<int>(state.range(0));
  almanac::Sky sky({52.5, -13.4});
  double t = static_cast<double>(civil::DaysFrom1900(2026, 1, 1)) * 86400;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sky.At(body, t).altitude);
    t += 37;
  }
}
BENCHMARK(BM_Positions)->ArgName("body")->Arg(ephemeris::kSun)->Arg(ephemeris::kMoon);

}  // namespace

BENCHMARK_MAIN();
