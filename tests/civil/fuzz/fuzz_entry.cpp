#include "fuzz_entry.h"

#include <expat.h>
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
#include "mainflow/observation_almanac.h"
#include "text/text.h"

namespace sky::civil::fuzz {
namespace {

// The zone of the file inputs: a folder name with every character XML marks up, so that
// the chart's title must escape it.
constexpr const char* kFolder = "a&b<c>'\"";
constexpr const char* kZoneName = "a&b<c>'\"/Zone";

// A zone database of its own for the file inputs, made once per process.
class ScratchDatabase {
 public:
  ScratchDatabase() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/sky-zone-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/Fuzz");
    std::filesystem::create_directory(dir_ + "/" + kFolder);
  }
  ~ScratchDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& dir() const { return dir_; }
  void Write(std::string_view bytes) const {
    std::ofstream(dir_ + "/" + kZoneName, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string dir_;
};

// Whether a text reaches a terminal as text: nothing text::Shown would write out (a
// control character other than a line end, a C1 control, a byte that is not UTF-8).
bool TerminalSafe(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (text::Shown(line, line.size() + 1) != line) return false;
    start = end + 1;
  }
  return true;
}

std::string MessageFault(const ZoneError& e) {
  const std::string_view m = e.what();
  if (m.empty()) return "an empty message";
  if (m.size() > 400) return "a message of " + std::to_string(m.size()) + " bytes";
  if (m.find('\n') != std::string_view::npos || !TerminalSafe(m))
    return "a character a terminal would act on in: " + text::Shown(m, 400);
  return {};
}

// An abbreviation as every face shows it: printable, within its 8 columns.
std::string AbbreviationFault(const Reading& r) {
  if (text::Shown(r.abbreviation, 8) != r.abbreviation)
    return "an abbreviation shown raw: " + text::Shown(r.abbreviation);
  return {};
}

// Whether expat reads the whole document as well-formed XML.
bool ParsesAsXml(const std::string& document) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// The almanac of the zone's local day holding `t` at a place of the input's choice: its
// table must reach a terminal as text and its chart must parse as XML.
std::string AlmanacFault(const Zone& zone, std::int64_t t, std::string_view bytes) {
  // The almanac reads the years 1600 to 2400; an instant outside them takes a day of
  // clock changes in 2026.
  WallClock w = WallClockOf(zone.At(t).LocalMinutes(t));
  if (w.date.year < 1600 || w.date.year > 2400) {
    t = DaysFrom1900(2026, 3, 29) * 86400 + 12 * 3600;
    w = WallClockOf(zone.At(t).LocalMinutes(t));
  }
  mainflow::ObservationTexts texts;
  texts.zoneText = zone.label();
  texts.timeText = "12.00";
  texts.dayText = std::to_string(w.date.day);
  texts.monthText = std::to_string(w.date.month);
  texts.yearText = std::to_string(w.date.year);
  const bool polar = !bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 1) != 0;
  texts.latitudeText = polar ? "78.2" : "-33.9";
  texts.longitudeText = polar ? "-15.6" : "-151.2";
  const mainflow::ObservationAlmanac a =
      mainflow::AlmanacOfObservation(texts, zone, t, mainflow::AlmanacSettings{}, mainflow::kExtendedFields);
  if (!TerminalSafe(almanac::AlmanacTable(a.almanac, a.heading))) return "a control character in the almanac table";
  const std::string svg = almanac::AlmanacSvg(a.almanac, a.heading);
  if (!ParsesAsXml(svg)) return "a chart that does not parse as XML: " + text::Shown(svg, 300);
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
    if (std::string f = AbbreviationFault(r); !f.empty()) return f;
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
        const Zone z = Zone::Named(kZoneName);
        ::unsetenv("TZDIR");
        const std::vector<std::int64_t> instants = Instants(bytes);
        for (const std::int64_t t : instants) {
          if (std::string f = AbbreviationFault(z.At(t)); !f.empty()) return f;
          try {
            z.InstantOf(z.At(t).LocalMinutes(t) + 30);
          } catch (const ZoneError& e) {
            if (std::string f = MessageFault(e); !f.empty()) return f;
          }
        }
        // The day of the input's own instant, or of the first one.
        return AlmanacFault(z, instants.size() > 7 ? instants.back() : instants.front(), bytes);
      }
    }
  } catch (const ZoneError& e) {
    ::unsetenv("TZDIR");
    return MessageFault(e);
  }
}

}  // namespace sky::civil::fuzz
