// Renderer cost: bytes and time for a frame where every cell changes, one where a single
// cell changes, and one where nothing changes. The bytes must follow the changed cells.
#include <benchmark/benchmark.h>

#include "console/display.h"
#include "console/renderer.h"

namespace sky::console {
namespace {

// Two displays that differ in every cell: box characters and text in changing colours.
Display Pattern(int seed) {
  Display d;
  for (int r = 1; r <= d.rows(); ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const int k = r * 131 + c * 7 + seed;
      d.cell(r, c) = Cell{static_cast<std::uint8_t>(k % 2 ? 176 + k % 48 : 'A' + k % 26),
                          static_cast<std::uint8_t>(((k / 3 + seed) % 8) << 4 | ((k / 5 + seed + 1) % 16))};
    }
  }
  return d;
}

// Renders a and b in turn after a first frame of a; every frame after the first is the
// difference between the two. Reports the bytes of the last frame.
void RenderAlternately(benchmark::State& state, const Display& a, const Display& b) {
  Renderer renderer;
  renderer.Render(a);
  std::size_t bytes = 0;
  bool odd = false;
  for (auto _ : state) {
    const std::string out = renderer.Render(odd ? a : b);
    bytes = out.size();
    odd = !odd;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

void BM_FullScreenChange(benchmark::State& state) {
  RenderAlternately(state, Pattern(0), Pattern(1));
  state.counters["cells_changed"] = 80 * 25;
}

void BM_OneCellChange(benchmark::State& state) {
  const Display a = Pattern(0);
  Display b = a;
  b.cell(13, 40).ch = '*';
  RenderAlternately(state, a, b);
  state.counters["cells_changed"] = 1;
}

void BM_NoChange(benchmark::State& state) {
  const Display a = Pattern(0);
  RenderAlternately(state, a, a);
}

// A plain page (one colour, text on some rows) drawn over a blank display: the usual
// case of a new screen.
void BM_TextPageOverBlank(benchmark::State& state) {
  Display blank;
  blank.SetColour(14, 1);
  blank.Clear();
  Display page = blank;
  for (int r = 3; r <= 22; r += 1) {
    page.Locate(r, 10);
    page.Print("Right ascension .......... 12h 34m 56s   declination -12 34 56");
  }
  RenderAlternately(state, blank, page);
}

BENCHMARK(BM_FullScreenChange);
BENCHMARK(BM_OneCellChange);
BENCHMARK(BM_NoChange);
BENCHMARK(BM_TextPageOverBlank);

}  // namespace
}  // namespace sky::console
