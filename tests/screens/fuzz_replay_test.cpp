// Replays the fuzz corpus through the fuzzer's own entry function, under the test
// build's sanitizers: every input that ever found new paths must still run clean and
// keep every property the fuzzer checks.
#include <gtest/gtest.h>

#include <cstdio>

#include "corpus.h"
#include "fuzz/fuzz_entry.h"

namespace sky::screens::fuzz {
namespace {

TEST(FuzzCorpus, EveryInputRunsClean) {
  const auto corpus = test::ReadCorpus("tests/screens/fuzz/corpus");
  int inputs = 0, loaded = 0, shown = 0, compared = 0, rectangles = 0;
  for (const test::CorpusInput& input : corpus) {
    SCOPED_TRACE(input.name);
    const FuzzOutcome outcome = RunScreenLibraryInput(input.bytes.data(), input.bytes.size());
    EXPECT_EQ(outcome.fault, "");
    ++inputs;
    loaded += outcome.loaded ? 1 : 0;
    shown += outcome.screensShown;
    compared += outcome.effectsCompared;
    rectangles += outcome.rectanglesSaved;
  }
  // The corpus reaches past the loader into the effects, not just the refusals.
  EXPECT_GE(inputs, 8);
  EXPECT_GE(loaded, 4);
  EXPECT_GE(shown, 20);
  EXPECT_GE(compared, 10);
  EXPECT_GE(rectangles, 20);
  std::printf("%d inputs, %d loaded, %d screens shown, %d effects compared, %d rectangles saved\n", inputs, loaded,
              shown, compared, rectangles);
}

}  // namespace
}  // namespace sky::screens::fuzz
