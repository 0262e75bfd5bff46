// Helpers of the main-flow tests.
#include "support.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sky::mainflow::testing {

TempDir::TempDir() {
  // A writable array, because mkdtemp replaces the six X's in place with the name it chose.
  char name[] = "/tmp/skym-XXXXXX";
  if (::mkdtemp(name) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = name;
}

TempDir::~TempDir() {
  // Taking the error code keeps the destructor from throwing; a failed removal just leaves the
  // directory behind.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file puts nothing in the buffer and sets the fail bit of `bytes`, but the result is
  // still the empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  // The iterator gives entries in no fixed order, so sorting lets tests compare with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string DataFileBytes(const ObservationTexts& texts) {
  std::string bytes;
  for (int i = 0; i < kFieldCount; ++i) bytes += texts.field(i) + "\r\n";
  return bytes;
}

std::string BuiltLibraryPath() { return std::string(SKY_BINARY_DIR) + "/run/skymr1.slb"; }

void PrepareRunDirectory(const TempDir& dir, const ObservationTexts& texts, bool withLibrary, bool withData) {
  if (withLibrary) WriteFile(dir.File("skymr1.slb"), ReadFile(BuiltLibraryPath()));
  if (withData) WriteFile(dir.File("skdata"), DataFileBytes(texts));
}

ObservationTexts PittsburghTexts() { return {"2", "9.30", "19", "4", "1990", "40.4", "80"}; }

std::string TrimRight(std::string text) {
  // For "4  " the last non-blank is at 0, so erasing starts at 1. With blanks only, npos + 1 wraps
  // to 0 and the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

namespace {

std::string Trim(std::string text) {
  text = TrimRight(std::move(text));
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace

bool ShowsContinuePrompt(const console::Display& d) {
  for (int row : {24, 25})
    if (row <= d.rows() && d.RowText(row).find("<Press Enter to Continue>") != std::string::npos) return true;
  return false;
}

std::string RecordingConsole::WaitKey() {
  const console::Display& d = display();
  // Recorded before the base call, so a wait that ends in an exception, such as a script run out
  // of keys, is still the last entry. The beep count is the running total so far.
  waits_.push_back(Wait{d, d.cursorRow(), d.cursorColumn(), d.cursorVisible(), beeps()});
  return VirtualConsole::WaitKey();
}

std::vector<std::string> RecordingConsole::PageTitles() const {
  std::vector<std::string> titles;
  for (const Wait& w : waits_) {
    if (!ShowsContinuePrompt(w.display)) continue;
    // The title stands between the frame's borders; the page's pictures may stand
    // further right, after a wide gap.
    std::string row = Trim(w.display.RowText(5).substr(1, 78));
    // Three blanks end the title, so single blanks inside it survive; with no such gap, find gives
    // npos and the whole row stays.
    row = TrimRight(row.substr(0, row.find("   ")));
    titles.push_back(row);
  }
  return titles;
}

std::vector<std::string> PlanetPageTitles(int planet) {
  static const char* kNames[] = {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
  const std::string name = kNames[planet - 1];
  return {"Heliocentric Data for " + name, "Geocentric Data for " + name};
}

std::vector<std::string> AllPageTitles() {
  std::vector<std::string> titles{"Data for the Sun", "Data for the Moon"};
  for (int p = ephemeris::kFirstPlanet; p <= ephemeris::kLastPlanet; ++p)
    for (auto& t : PlanetPageTitles(p)) titles.push_back(t);
  return titles;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &saved_);
  // By default SIGXFSZ ends the process; ignored, the oversized write returns an error that the
  // program can handle.
  savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lower = saved_;
  // Only the soft limit drops; with the hard limit unchanged, the destructor can raise it again
  // without privileges.
  lower.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lower);
}

// The limit goes back before the signal handler, so no write can meet the lowered limit with the
// signal active again.
FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  ::signal(SIGXFSZ, savedHandler_);
}

}  // namespace sky::mainflow::testing
