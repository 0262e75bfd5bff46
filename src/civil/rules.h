// The rules of a database zone, as the zone reader reads them; internal to civil/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "civil/zone.h"

namespace sky::civil {

// What a wall-clock time is in a zone: one instant, two (the clocks pass it twice), or
// none (they skip it).
struct LocalLookup {
  enum class Result { kUnique, kAmbiguous, kNonexistent };
  Result result = Result::kUnique;
  Reading first;                   // the offset in force before any change at that time
  Reading second;                  // the offset after it (kAmbiguous, kNonexistent)
  std::int64_t changeSeconds = 0;  // the instant of that change (kNonexistent)
};

class Rules {
 public:
  virtual ~Rules() = default;
  virtual Reading At(std::int64_t utcSeconds) const = 0;
  virtual LocalLookup AtLocal(std::int64_t localSeconds) const = 0;
};

// The folder of the zone database: TZDIR when set and not empty, as the C library takes
// it, else /usr/share/zoneinfo.
std::string DatabaseFolder();

// `name` in `folder`, with one slash between them however the folder ends ("TZDIR=/x/"
// gives /x/Europe/Berlin, not /x//Europe/Berlin).
std::string InFolder(std::string_view folder, std::string_view name);

// The rules of a database zone, read from its compiled file in DatabaseFolder(); throws
// ZoneError naming the zone (and the file, when one was found but could not be read).
std::shared_ptr<const Rules> LoadRules(std::string_view name);

// The rules in the compiled file at `path`, for the zone `name` (for messages). A file
// of its own (`name` is `path`) is refused when its path does not show as it is (see
// text::Shown) within 120 columns. Abbreviations are taken as text::Shown gives them, cut
// to 8 columns.
std::shared_ptr<const Rules> LoadRulesFromFile(std::string_view name, const std::string& path);

// The rules in the bytes of a compiled file; `name` and `path` go into the message of the
// ZoneError thrown for bytes that are not a zone file.
std::shared_ptr<const Rules> RulesFromBytes(std::string_view name, std::string_view path, std::string_view bytes);

// Always UTC, needing no database.
std::shared_ptr<const Rules> UtcRules();

// The system's own zone: TZ when set (a leading ':' dropped), else the zone the system's
// local-time setting names. `file` is set when the rules are to be read from a file of
// their own (TZ=/path or TZ=:/path, /etc/localtime as a link or a copy), wherever it
// lies; `name` is then the database's name of that zone when the database at
// DatabaseFolder() holds it with the same bytes, else the file's path. `name` is empty
// when nothing says. `tried` tells what was looked at, for a message.
struct SystemZone {
  std::string name;
  std::string file;
  std::string tried;
};
SystemZone FindSystemZone();

}  // namespace sky::civil
