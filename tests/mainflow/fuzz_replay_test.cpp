// Replays the data-file fuzz corpus through the fuzzer's own entry function, under the
// test build's sanitizers: every input that ever found new paths must still run clean and
// keep every property the fuzzer checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/fuzz_entry.h"

namespace sky::mainflow::fuzz {
namespace {

TEST(DataFileFuzzCorpus, EveryInputRunsClean) {
  const std::filesystem::path dir = std::filesystem::path(SKY_SOURCE_DIR) / "tests/mainflow/fuzz/corpus";
  int inputs = 0, accepted = 0, valid = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.path().filename().string());
    const FuzzOutcome outcome = RunDataFileInput(bytes.data(), bytes.size());
    EXPECT_EQ(outcome.fault, "");
    ++inputs;
    accepted += outcome.read ? 1 : 0;
    valid += outcome.valid ? 1 : 0;
  }
  // The corpus reaches past the refusals into files that are read and saved again.
  EXPECT_GE(inputs, 100);
  EXPECT_GE(accepted, 50);
  EXPECT_GE(valid, 2);
  std::printf("%d inputs, %d read, %d valid on the form\n", inputs, accepted, valid);
}

}  // namespace
}  // namespace sky::mainflow::fuzz
