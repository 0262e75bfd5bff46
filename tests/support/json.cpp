// The tests' JSON reader over nlohmann-json's event parser.
#include "json.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sky::testing {
namespace {

// Builds the tree from the parser's events; `open` holds the arrays and objects not yet
// closed, innermost last.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonValue Take() { return std::move(root_); }

  bool null() override { return Add(JsonValue{}); }
  bool boolean(bool value) override { return Add(JsonValue{JsonValue::kBoolean, value ? "true" : "false", {}, {}}); }
  bool number_integer(number_integer_t value) override { return Number(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Number(std::to_string(value)); }
  bool number_float(number_float_t, const string_t& text) override { return Number(text); }
  bool string(string_t& value) override { return Add(JsonValue{JsonValue::kString, value, {}, {}}); }
  bool binary(binary_t&) override { return false; }  // never produced by text input
  bool start_object(std::size_t) override { return Open(JsonValue::kObject); }
  bool key(string_t& name) override {
    open_.back()->keys.push_back(name);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::kArray); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    throw std::runtime_error("JSON: " + std::string(e.what()) + " (byte " + std::to_string(position) + ")");
  }

 private:
  bool Number(const std::string& text) { return Add(JsonValue{JsonValue::kNumber, text, {}, {}}); }
  JsonValue* Place(JsonValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    open_.back()->items.push_back(std::move(value));
    return &open_.back()->items.back();
  }
  bool Add(JsonValue value) {
    Place(std::move(value));
    return true;
  }
  // A container's items are only added to while it is the innermost open one, so the
  // pointers to the outer ones stay valid.
  bool Open(JsonValue::Kind kind) {
    JsonValue v;
    v.kind = kind;
    open_.push_back(Place(std::move(v)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  JsonValue root_;
  std::vector<JsonValue*> open_;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view key) const {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return items[i];
  throw std::runtime_error("missing key " + std::string(key));
}

bool JsonValue::Has(std::string_view key) const {
  for (const auto& k : keys)
    if (k == key) return true;
  return false;
}

JsonValue ParseJson(std::string_view text) {
  TreeBuilder builder;
  nlohmann::json::sax_parse(text, &builder);
  return builder.Take();
}

}  // namespace sky::testing
