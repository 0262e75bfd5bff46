// Texts the command line's messages and its --help both make from the tables: the
// zones, the choices the tool takes, a list joined.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "civil/numbered_zones.h"
#include "mainflow/dispatch.h"

namespace sky::print {

// The choices the batch tool takes: those that show pages (13 and 14 belong to the
// interactive program's screens).
inline constexpr int kLastToolChoice = mainflow::option::kLastSinglePlanet;

inline std::string WholeText(double v) { return std::to_string(static_cast<long long>(v)); }

// "1 GMT, 2 EST, ..., 9 PDT", one entry for each zone.
inline std::vector<std::string> ZoneEntries() {
  std::vector<std::string> entries;
  for (int z = civil::kFirstZone; z <= civil::kLastZone; ++z)
    entries.push_back(std::to_string(z) + " " + std::string(civil::ZoneAbbreviation(z)));
  return entries;
}

inline std::string Joined(const std::vector<std::string>& entries, std::string_view between) {
  std::string out;
  for (const std::string& e : entries) out += (out.empty() ? "" : std::string(between)) + e;
  return out;
}

}  // namespace sky::print
