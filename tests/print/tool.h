// Test helpers: run skymerion-print's main entry with captured output, and read back the
// JSON it writes, keeping numbers as their texts so they can be parsed in the precision
// of the quantity.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "print_main.h"

namespace sky::print::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool; the data file defaults to one that does not exist, so only the field
// options (or --observation) give the observation.
ToolRun RunTool(const std::vector<std::string>& args,
                const std::string& dataFile = "/nonexistent/skdata", unsigned jobs = 1);

// The arguments that give the seven field texts.
std::vector<std::string> FieldArgs(const std::map<std::string, std::string>& fields);

struct JsonValue {
  enum Kind { kNull, kNumber, kString, kArray, kObject } kind = kNull;
  std::string text;  // a string's text or a number's text as written
  std::vector<JsonValue> items;     // an array's items
  std::vector<std::string> keys;    // an object's keys, and its values in `items`

  const JsonValue& operator[](std::string_view key) const;  // throws when missing
  bool Has(std::string_view key) const;
  std::size_t size() const { return items.size(); }
};

// Parses a whole JSON document; throws std::runtime_error when it is not valid JSON.
JsonValue ParseJson(std::string_view text);

}  // namespace sky::print::testing
