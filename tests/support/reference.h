// The worked reference observations: field texts, option, the values after each block
// at full precision, and every page as printed (25 rows a page). Tests compare the
// program's state and pages with them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sky::testing {

struct ReferenceBlock {
  std::string name;                            // "time_base", "sun", "moon", "helio", "geo"
  std::map<std::string, double> values;        // numbers, as printed (floats widened exactly)
  std::map<std::string, std::string> strings;  // texts among the values ("name")
};

struct Reference {
  std::string stem;                           // e.g. "pittsburgh-1990-04-19"
  std::map<std::string, std::string> fields;  // "zoneText" -> "2", ...
  std::string option;
  std::vector<std::string> pageNames;  // "sun", "moon", "helio Mercury", ...
  std::vector<ReferenceBlock> blocks;  // in the order the blocks ran
  std::vector<std::string> pages;      // each page: 25 rows joined by '\n'
};

// The stems of the bundled reference observations.
std::vector<std::string> ReferenceStems();

// Loads <stem>.json and <stem>.pages from the reference directory; throws on a missing
// or malformed file.
Reference LoadReference(const std::string& stem);

}  // namespace sky::testing
