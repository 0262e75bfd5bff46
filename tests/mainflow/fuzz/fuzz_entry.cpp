// The bytes are written to a scratch file (on /dev/shm where there is one, so that the
// save's sync costs nothing), read with ReadObservationFile, cut with AsTheFormReadsThem
// and checked against both field tables; the texts read are then saved with
// WriteObservationFile and read back, which must give them again.
#include "fuzz_entry.h"

#include <stdlib.h>  // mkdtemp
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "mainflow/datafile.h"
#include "mainflow/observation.h"

namespace sky::mainflow::fuzz {
namespace {

// A private directory for the two files, made once per process and removed at exit.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    pattern += "/skdata-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  ~Scratch() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string File(const char* name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

std::string Check(const ObservationTexts& texts, std::size_t limit, const FieldTable* widths) {
  for (int i = 0; i < kFieldCount; ++i) {
    const std::string& text = texts.field(i);
    const std::string name = kFields[static_cast<std::size_t>(i)].name;
    if (text.find('\n') != std::string::npos) return name + " holds a line feed";
    if (text.find('\0') != std::string::npos) return name + " holds a NUL byte";
    if (text.size() > limit) return name + " is longer than the reader keeps";
    if (widths && text.size() > static_cast<std::size_t>((*widths)[static_cast<std::size_t>(i)].width))
      return name + " is wider than its field";
  }
  return {};
}

}  // namespace

FuzzOutcome RunDataFileInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  FuzzOutcome outcome;
  const std::string path = scratch.File("skdata"), copy = scratch.File("saved");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ObservationTexts texts;
  try {
    texts = ReadObservationFile(path);
  } catch (const DataFileError&) {
    return outcome;
  } catch (const std::exception& e) {
    outcome.fault = std::string("the reader threw ") + e.what();
    return outcome;
  }
  outcome.read = true;
  outcome.fault = Check(texts, kMaxLineLength, nullptr);
  if (!outcome.fault.empty()) return outcome;

  const ObservationTexts cut = AsTheFormReadsThem(texts);
  outcome.fault = Check(cut, kMaxLineLength, &kFields);
  if (!outcome.fault.empty()) return outcome;
  outcome.valid = FirstInvalidField(cut) < 0;
  const int extended = FirstInvalidField(cut, kExtendedFields);
  // The extended form widens the year; what the classic form accepts, it accepts, but
  // for a time whose minutes are 60 or more (the classic form carries them into hours)
  // and a text that is not wholly a number (the classic form reads its leading digits,
  // or 0 where there are none).
  const bool minutesRefused = extended == kTimeField && !MinutesBelow60(cut, kExtendedFields);
  const bool notWhole = extended >= 0 && !ReadsWhole(cut.field(extended), extended, kExtendedFields);
  if (outcome.valid && extended >= 0 && !minutesRefused && !notWhole)
    outcome.fault = "the extended form refuses what the classic form accepts";
  for (int i = 0; i < kFieldCount; ++i) (void)ConvertNumber(cut.field(i));
  if (!outcome.fault.empty()) return outcome;

  try {
    WriteObservationFile(copy, texts);
    if (ReadObservationFile(copy) != texts) outcome.fault = "a save and a second read changed the texts";
  } catch (const DataFileError& e) {
    outcome.fault = std::string("the texts read could not be saved and read again: ") + e.what();
  }
  return outcome;
}

}  // namespace sky::mainflow::fuzz
