// Replays the zone fuzz corpus through the fuzzer's own entry function, under the test
// build's sanitizers: every input that ever found new paths must still run clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/fuzz_entry.h"

namespace sky::civil::fuzz {
namespace {

TEST(ZoneFuzzCorpus, EveryInputRunsClean) {
  const std::filesystem::path dir = std::filesystem::path(SKY_SOURCE_DIR) / "tests/civil/fuzz/corpus";
  int inputs = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.path().filename().string());
    EXPECT_EQ(RunZoneInput(bytes.data(), bytes.size()), "");
    ++inputs;
  }
  EXPECT_GE(inputs, 20);
}

}  // namespace
}  // namespace sky::civil::fuzz
