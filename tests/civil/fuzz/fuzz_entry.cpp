/*
 * Each input takes one of three routes, chosen by its first byte modulo 3, and the rest of its
 * bytes become a zone or a set of rules that is then asked about a list of instants. A ZoneError
 * is an accepted answer as long as MessageFault finds nothing wrong with its text; other
 * exceptions pass through to the caller. The file route goes through a scratch folder shared by
 * the whole process and through TZDIR, so calls must not overlap.
 */
#include "fuzz_entry.h"

#include <stdlib.h>  // mkdtemp, setenv

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "civil/calendar.h"
#include "civil/rules.h"
#include "civil/zone.h"

namespace sky::civil::fuzz {
namespace {

// A zone database of its own for the file inputs, made once per process.
class ScratchDatabase {
 public:
  ScratchDatabase() {
    // mkdtemp overwrites the six X's in place, so the path has to sit in a writable string.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/sky-zone-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/Fuzz");
  }
  ~ScratchDatabase() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& dir() const { return dir_; }
  void Write(std::string_view bytes) const {
    // Truncation keeps the tail of a longer earlier input out of this one. The temporary stream
    // closes at the end of the statement, so the bytes are in the file before a zone is read from
    // it.
    std::ofstream(dir_ + "/Fuzz/Zone", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string dir_;
};

std::string MessageFault(const ZoneError& e) {
  const std::string_view m = e.what();
  if (m.empty()) return "an empty message";
  if (m.size() > 400) return "a message of " + std::to_string(m.size()) + " bytes";
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
  // would count as control characters.
  for (const char c : m)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character in: " + std::string(m);
  return {};
}

// The instants every zone is asked about: the program's years, and one the input picks.
std::vector<std::int64_t> Instants(std::string_view bytes) {
  const auto utc = [](int y, int m, int d) { return DaysFrom1900(y, m, d) * 86400; };
  std::vector<std::int64_t> t = {utc(1600, 1, 1),  utc(1900, 1, 1),  utc(1970, 1, 1),  utc(2000, 6, 1),
                                 utc(2038, 1, 19), utc(2100, 3, 28), utc(2400, 12, 31)};
  if (bytes.size() >= 8) {
    std::int64_t v = 0;
    std::memcpy(&v, bytes.data() + bytes.size() - 8, 8);
    constexpr std::int64_t kSpan = 100'000'000'000;  // about 3000 years either way
    // The remainder keeps the sign of v and stays below kSpan in size, so the sum cannot overflow.
    t.push_back(utc(1970, 1, 1) + v % kSpan);
  }
  return t;
}

std::string Readings(const Rules& rules, std::string_view bytes) {
  for (const std::int64_t t : Instants(bytes)) {
    const Reading r = rules.At(t);
    // The files' offsets are under 26 hours, the rule line's under 25 plus a daylight
    // part of as much again.
    if (r.offsetSeconds < -2 * 90000 || r.offsetSeconds > 2 * 90000) return "an offset out of range";
    const LocalLookup l = rules.AtLocal(t);
    if (l.result == LocalLookup::Result::kNonexistent && l.second.offsetSeconds == l.first.offsetSeconds)
      return "a gap between equal offsets";
  }
  return {};
}

}  // namespace

std::string RunZoneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDatabase database;
  if (size == 0) return {};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0: {
        const Zone z = Zone::FromText(bytes);
        for (const std::int64_t t : Instants(bytes)) {
          z.At(t);
          // A refused local time is caught here so that the remaining instants are still tried.
          try {
            z.InstantOf(t / 60);
          } catch (const ZoneError& e) {
            if (std::string f = MessageFault(e); !f.empty()) return f;
          }
        }
        return {};
      }
      case 1: return Readings(*RulesFromBytes("Fuzz/Zone", "/fuzz/Fuzz/Zone", bytes), bytes);
      default: {
        database.Write(bytes);
        ::setenv("TZDIR", database.dir().c_str(), 1);
        // If this throws, the unsetenv below is skipped and the outer handler clears TZDIR
        // instead.
        const Zone z = Zone::Named("Fuzz/Zone");
        ::unsetenv("TZDIR");
        for (const std::int64_t t : Instants(bytes)) z.At(t);
        return {};
      }
    }
  } catch (const ZoneError& e) {
    ::unsetenv("TZDIR");
    return MessageFault(e);
  }
}

}  // namespace sky::civil::fuzz
