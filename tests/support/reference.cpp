#include "reference.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sky::testing {
namespace {

const char* ReferenceDir() {
  const char* dir = std::getenv("SKY_REFERENCE_DIR");
  return dir ? dir : SKY_REFERENCE_DIR;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A small JSON reader, enough for the reference files: objects, arrays, strings without
// escapes other than \" and \\, numbers.
struct Json {
  enum Kind { kNull, kNumber, kString, kArray, kObject } kind = kNull;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  // An object's members: keys[i] names values[i] (a vector of pairs would need Json
  // complete here).
  std::vector<std::string> keys;
  std::vector<Json> values;

  const Json& operator[](const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return values[i];
    throw std::runtime_error("missing key " + key);
  }
};

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}
  Json Parse() {
    Json v = Value();
    Skip();
    if (i_ != s_.size()) Fail("trailing text");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("reference JSON: " + what + " at byte " + std::to_string(i_));
  }
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  void Expect(char c) {
    Skip();
    if (i_ >= s_.size() || s_[i_] != c) Fail(std::string("expected ") + c);
    ++i_;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
      out += s_[i_++];
    }
    if (i_ >= s_.size()) Fail("unterminated string");
    ++i_;
    return out;
  }
  Json Value() {
    Skip();
    if (i_ >= s_.size()) Fail("unexpected end");
    Json v;
    const char c = s_[i_];
    if (c == '{') {
      v.kind = Json::kObject;
      ++i_;
      Skip();
      if (s_[i_] == '}') return ++i_, v;
      for (;;) {
        v.keys.push_back(String());
        Expect(':');
        v.values.push_back(Value());
        Skip();
        if (s_[i_] == ',') { ++i_; continue; }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::kArray;
      ++i_;
      Skip();
      if (s_[i_] == ']') return ++i_, v;
      for (;;) {
        v.items.push_back(Value());
        Skip();
        if (s_[i_] == ',') { ++i_; continue; }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::kString;
      v.text = String();
      return v;
    }
    if (s_.compare(i_, 4, "null") == 0) return i_ += 4, v;
    char* end = nullptr;
    v.number = std::strtod(s_.c_str() + i_, &end);
    if (end == s_.c_str() + i_) Fail("bad value");
    v.kind = Json::kNumber;
    i_ = static_cast<std::size_t>(end - s_.c_str());
    return v;
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

std::vector<std::string> ReferenceStems() {
  return {"pittsburgh-1990-04-19", "polar-night-1950-12-21", "sydney-1999-12-31"};
}

Reference LoadReference(const std::string& stem) {
  const std::string base = std::string(ReferenceDir()) + "/" + stem;
  const std::string text = ReadFile(base + ".json");
  const Json doc = Parser(text).Parse();

  Reference ref;
  ref.stem = stem;
  const Json& fields = doc["fields"];
  for (std::size_t i = 0; i < fields.keys.size(); ++i) ref.fields[fields.keys[i]] = fields.values[i].text;
  ref.option = doc["option"].text;
  for (const auto& p : doc["pages"].items) ref.pageNames.push_back(p.text);
  for (const auto& b : doc["blocks"].items) {
    ReferenceBlock block;
    block.name = b["name"].text;
    const Json& values = b["values"];
    for (std::size_t i = 0; i < values.keys.size(); ++i) {
      const Json& v = values.values[i];
      if (v.kind == Json::kNumber) block.values[values.keys[i]] = v.number;
      else if (v.kind == Json::kString) block.strings[values.keys[i]] = v.text;
    }
    ref.blocks.push_back(std::move(block));
  }

  // Pages are separated by a line holding one form feed.
  const std::string pages = ReadFile(base + ".pages");
  std::string current;
  std::istringstream in(pages);
  std::string line;
  int rows = 0;
  auto flush = [&] {
    if (rows > 0) {
      if (!current.empty() && current.back() == '\n') current.pop_back();
      ref.pages.push_back(current);
    }
    current.clear();
    rows = 0;
  };
  while (std::getline(in, line)) {
    if (line == "\f") {
      flush();
      continue;
    }
    current += line + '\n';
    ++rows;
  }
  flush();
  return ref;
}

}  // namespace sky::testing
