// The rules of a database zone, as the zone room reads them; internal to civil/.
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

// The rules of a database zone; throws ZoneError naming the zone (and the file, when one
// was found but could not be read).
std::shared_ptr<const Rules> LoadRules(std::string_view name);

// The name of the system's own zone: TZ when set (a leading ':' dropped), else the zone
// the system's local-time setting names; empty when neither says. `tried` is set to what
// was looked at, for a message.
std::string SystemZoneName(std::string& tried);

}  // namespace sky::civil
