// The inputs of a fuzz corpus folder, for the tests that replay them under the test
// build's sanitizers through the fuzzer's own entry function.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sky::test {

struct CorpusInput {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Every regular file of `folder` below the source tree (e.g. "tests/print/fuzz/corpus").
inline std::vector<CorpusInput> ReadCorpus(const std::string& folder) {
  std::vector<CorpusInput> inputs;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(SKY_SOURCE_DIR) / folder)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    inputs.push_back({file.path().filename().string(), std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                                                 std::istreambuf_iterator<char>())});
  }
  return inputs;
}

}  // namespace sky::test
