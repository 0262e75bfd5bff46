// Replays the zone fuzz corpus through the fuzzer's own entry function, under the test
// build's sanitizers: every input that ever found new paths must still run clean.
#include <gtest/gtest.h>

#include "corpus.h"
#include "fuzz/fuzz_entry.h"

namespace sky::civil::fuzz {
namespace {

TEST(ZoneFuzzCorpus, EveryInputRunsClean) {
  int inputs = 0;
  for (const test::CorpusInput& input : test::ReadCorpus("tests/civil/fuzz/corpus")) {
    SCOPED_TRACE(input.name);
    EXPECT_EQ(RunZoneInput(input.bytes.data(), input.bytes.size()), "");
    ++inputs;
  }
  EXPECT_GE(inputs, 20);
}

}  // namespace
}  // namespace sky::civil::fuzz
