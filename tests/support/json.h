// The tests' JSON reader: a document as a tree that keeps what the checks need — the
// members of an object in their written order, and every number as the text it was
// written as, so that a test can read it back in the precision of its quantity. The
// parsing itself is nlohmann-json's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sky::testing {

struct JsonValue {
  enum Kind { kNull, kBoolean, kNumber, kString, kArray, kObject } kind = kNull;
  std::string text;               // a string's text, a number's text, "true" or "false"
  std::vector<JsonValue> items;   // an array's items, or an object's values
  std::vector<std::string> keys;  // an object's keys: keys[i] names items[i]

  const JsonValue& operator[](std::string_view key) const;  // throws when missing
  bool Has(std::string_view key) const;
  std::size_t size() const { return items.size(); }
};

// Parses a whole JSON document; throws std::runtime_error when it is not valid JSON.
// A number's text is as written, except an integer's, which is rebuilt from its value
// (JSON writes an integer one way only, but "-0" comes back as "0").
JsonValue ParseJson(std::string_view text);

}  // namespace sky::testing
