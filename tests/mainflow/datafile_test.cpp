// The data file: seven CR LF lines written exactly as the texts stand, read back with
// blanks kept, bounded reading of a hostile file, and writes that never destroy the
// file they replace.
#include <gtest/gtest.h>

#include "mainflow/datafile.h"
#include "support.h"

namespace sky::mainflow {
namespace {

using testing::DataFileBytes;
using testing::FileSizeLimit;
using testing::ListDirectory;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(DataFile, RoundTripKeepsEveryBlank) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const ObservationTexts texts{" 2", "9.30 ", "19", "", "1990 ", "  40.4", "80    "};
  WriteObservationFile(path, texts);
  EXPECT_EQ(ReadFile(path), " 2\r\n9.30 \r\n19\r\n\r\n1990 \r\n  40.4\r\n80    \r\n");
  EXPECT_EQ(ReadObservationFile(path), texts);
  // Only the data file is left behind, readable by others as an ordinary file.
  EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"skdata"});
}

TEST(DataFile, ReadsLineEndsOfEitherKindAndIgnoresLinesAfterTheSeventh) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  WriteFile(path, "1\n2\r\n3\n4\r\n5\n6\n7\nextra\r\nmore");
  EXPECT_EQ(ReadObservationFile(path), (ObservationTexts{"1", "2", "3", "4", "5", "6", "7"}));
  // A last line without its end still counts.
  WriteFile(path, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  EXPECT_EQ(ReadObservationFile(path).longitudeText, "7");
}

TEST(DataFile, MissingOrShortFileIsAnError) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
  WriteFile(path, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
  WriteFile(path, "");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
  // A directory in its place cannot be read either.
  EXPECT_THROW(ReadObservationFile(dir.path()), DataFileError);
}

TEST(DataFile, ReadingIsBounded) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  // A long line keeps its first 255 bytes; the lines after it are read as usual.
  WriteFile(path, std::string(1000, 'x') + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  const ObservationTexts texts = ReadObservationFile(path);
  EXPECT_EQ(texts.zoneText, std::string(255, 'x'));
  EXPECT_EQ(texts.longitudeText, "7");
  // A first line that runs past 64 KiB: reading stops there, so the six lines after it
  // are never reached and the file reads as too short.
  WriteFile(path, std::string(70 * 1024, 'y') + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  EXPECT_THROW(ReadObservationFile(path), DataFileError);
}

TEST(DataFile, BytesOutsidePrintableAsciiArePassedThrough) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const std::string odd = std::string("\x01\xB0", 2) + std::string(1, '\0') + "\x7f\xff";
  WriteFile(path, odd + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  EXPECT_EQ(ReadObservationFile(path).zoneText, odd);
}

TEST(DataFile, FailedWriteLeavesTheOldFileAsItWas) {
  TempDir dir;
  const std::string path = dir.File("skdata");
  const ObservationTexts old{"2", "9.30", "19", "4", "1990", "40.4", "80"};
  WriteObservationFile(path, old);
  const std::string before = ReadFile(path);

  const ObservationTexts next{"5", "10.15", "21", "6", "1985", "41.9", "87.6"};
  {
    // As on a full disk: the write stops after 8 bytes, for root as for anyone.
    FileSizeLimit limit(8);
    EXPECT_THROW(WriteObservationFile(path, next), DataFileError);
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{"skdata"});  // no temporary left

  // A directory that does not exist, or a file where the directory should be.
  EXPECT_THROW(WriteObservationFile(dir.File("missing/skdata"), next), DataFileError);
  EXPECT_THROW(WriteObservationFile(dir.File("skdata/skdata"), next), DataFileError);
  EXPECT_EQ(ReadFile(path), before);

  // And a write that succeeds replaces it whole.
  WriteObservationFile(path, next);
  EXPECT_EQ(ReadFile(path), DataFileBytes(next));
}

}  // namespace
}  // namespace sky::mainflow
