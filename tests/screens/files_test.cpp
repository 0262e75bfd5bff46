// The quiet file helpers: names, directories, the offset and the read limit.
#include "screens/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sky::screens {
namespace {

namespace fs = std::filesystem;

// Runs each test in its own temporary directory, made the current one so that the helpers can be
// given bare names whose length the test controls. Write fills a file with a known byte pattern,
// from which the tests tell where a read began and ended. TearDown returns to the earlier
// directory before deleting, as the current directory may not be removable.
class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("sky-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static void Write(const std::string& name, std::size_t bytes) {
    std::ofstream out(name, std::ios::binary);
    // Byte i holds i % 251, so the first bytes equal their own offsets.
    for (std::size_t i = 0; i < bytes; ++i) out.put(static_cast<char>(i % 251));
  }
  fs::path dir_;
  fs::path previous_;
};

TEST_F(FileHelpers, NamesUpTo64CharactersOnly) {
  const std::string name64(64, 'n');
  const std::string name65(65, 'n');
  Write(name64, 10);
  Write(name65, 10);
  EXPECT_TRUE(FileExists(name64));
  EXPECT_EQ(FileSize(name64), 10);
  EXPECT_FALSE(FileExists(name65));
  EXPECT_EQ(FileSize(name65), -1);
  std::vector<std::uint8_t> buffer(16);
  EXPECT_EQ(LoadFileContent(name65, buffer), -1);
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(FileSize(""), -1);
  // The explicit length keeps the zero byte inside the name; without it the string would end at
  // "ab".
  EXPECT_FALSE(FileExists(std::string("ab\0c", 4)));
}

TEST_F(FileHelpers, ADirectoryOrAMissingFileIsNoFile) {
  fs::create_directory("lib.slb");
  EXPECT_FALSE(FileExists("lib.slb"));
  EXPECT_EQ(FileSize("lib.slb"), -1);
  std::vector<std::uint8_t> buffer(16);
  EXPECT_EQ(LoadFileContent("lib.slb", buffer), -1);
  EXPECT_FALSE(FileExists("missing.slb"));
  EXPECT_EQ(LoadFileContent("missing.slb", buffer), -1);
}

TEST_F(FileHelpers, ReadsFromOffset7AtMost65535Bytes) {
  Write("big", 70000);
  std::vector<std::uint8_t> buffer(70000, 0xEE);
  // 69993 bytes follow offset 7 and the buffer has room for them all, so only the read limit can
  // stop at 65535.
  EXPECT_EQ(LoadFileContent("big", buffer), 65535);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(buffer[65534], static_cast<std::uint8_t>((65534 + 7) % 251));
  // Still the fill value: one byte more would have stored 31 here.
  EXPECT_EQ(buffer[65535], 0xEE);

  Write("short", 5);
  // A file that ends before offset 7 gives 0 bytes, not the -1 of a file that cannot be read.
  EXPECT_EQ(LoadFileContent("short", buffer), 0);

  Write("small", 20);
  std::vector<std::uint8_t> four(4);
  EXPECT_EQ(LoadFileContent("small", four), 4);  // never past the destination
  EXPECT_EQ(four[3], 10);
}

}  // namespace
}  // namespace sky::screens
