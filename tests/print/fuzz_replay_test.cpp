// Replays the command-line fuzz corpus through the fuzzer's own entry function, under the
// test build's sanitizers: every input that ever found new paths must still run clean and
// keep every property the fuzzer checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/fuzz_entry.h"

namespace sky::print::fuzz {
namespace {

TEST(PrintFuzzCorpus, EveryInputRunsClean) {
  const std::filesystem::path dir = std::filesystem::path(SKY_SOURCE_DIR) / "tests/print/fuzz/corpus";
  int inputs = 0, parsed = 0, ran = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.path().filename().string());
    const FuzzOutcome outcome = RunCommandLineInput(bytes.data(), bytes.size());
    EXPECT_EQ(outcome.fault, "");
    ++inputs;
    parsed += outcome.parsed ? 1 : 0;
    ran += outcome.ran ? 1 : 0;
  }
  // The corpus reaches past the refusals into series that are run.
  EXPECT_GE(inputs, 500);
  EXPECT_GE(parsed, 300);
  EXPECT_GE(ran, 300);
  std::printf("%d inputs, %d accepted, %d run\n", inputs, parsed, ran);
}

}  // namespace
}  // namespace sky::print::fuzz
