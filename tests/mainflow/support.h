// Helpers of the main-flow tests: a private directory holding the built screen library
// and a data file, and a virtual console that remembers what the display showed each
// time the program waited for a key.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

#include "console/display.h"
#include "console/virtual_console.h"
#include "mainflow/observation.h"

namespace sky::mainflow::testing {

// A fresh directory under /tmp, removed with everything in it at the end. Its path stays
// short, as the screen library's loader reads no file name over 64 characters.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The directory's entries, "." and ".." left out, sorted.
std::vector<std::string> ListDirectory(const std::string& path);

// The seven texts as the data file holds them: each ended by CR LF.
std::string DataFileBytes(const ObservationTexts& texts);

// The built screen library, from the build's run directory.
std::string BuiltLibraryPath();
// A directory with the library and a data file of the given texts.
void PrepareRunDirectory(const TempDir& dir, const ObservationTexts& texts, bool withLibrary = true,
                         bool withData = true);

// The observation of the Pittsburgh reference: 19/4/1990 9:30 EST, 40.4 N, 80 W.
ObservationTexts PittsburghTexts();

// Trailing blanks removed.
std::string TrimRight(std::string text);

// What was on the display at one wait for a key.
struct Wait {
  console::Display display;
  int cursorRow;
  int cursorColumn;
  bool cursorVisible;
  int beeps;
};

class RecordingConsole : public console::VirtualConsole {
 public:
  std::string WaitKey() override;

  const std::vector<Wait>& waits() const { return waits_; }
  // The title row (row 5, trimmed on both sides) of every result page that waited at
  // its continue prompt, in order.
  std::vector<std::string> PageTitles() const;

 private:
  std::vector<Wait> waits_;
};

// True when the display shows a result page waiting at its continue prompt.
bool ShowsContinuePrompt(const console::Display& d);

// The page titles of option 1 for every body, in the order the pages come.
std::vector<std::string> AllPageTitles();
std::vector<std::string> PlanetPageTitles(int planet);  // helio and geo, planet 1..8

// Lowers the largest file the process may write while it lives, so that writing the
// data file fails as on a full disk (root included); SIGXFSZ is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();

 private:
  struct rlimit saved_;
  void (*savedHandler_)(int);
};

}  // namespace sky::mainflow::testing
