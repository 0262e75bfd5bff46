// Test helpers for skymerion-print.
#include "tool.h"

#include <stdexcept>

namespace sky::print::testing {

ToolRun RunTool(const std::vector<std::string>& args, const std::string& dataFile,
                unsigned jobs) {
  ToolRun run;
  std::vector<std::string_view> views(args.begin(), args.end());
  CommandLineDefaults defaults;
  defaults.dataFile = dataFile;
  defaults.jobs = jobs;
  PrintStreams streams{[&](std::string_view t) { return run.out.append(t), true; },
                       [&](std::string_view t) { run.err.append(t); }, {}};
  run.status = PrintMain(views, defaults, streams);
  return run;
}

std::vector<std::string> FieldArgs(const std::map<std::string, std::string>& f) {
  return {"--zone", f.at("zoneText"),
          "--time", f.at("timeText"),
          "--date", f.at("dayText") + "/" + f.at("monthText") + "/" + f.at("yearText"),
          "--lat",  f.at("latitudeText"),
          "--long", f.at("longitudeText")};
}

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

namespace {

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}
  JsonValue Document() {
    JsonValue v = Value();
    Skip();
    if (i_ != s_.size()) Fail("trailing text");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(i_));
  }
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  char Peek() {
    Skip();
    if (i_ >= s_.size()) Fail("unexpected end");
    return s_[i_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++i_;
  }
  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) Fail("unterminated string");
      const char c = s_[i_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) Fail("unterminated escape");
      const char e = s_[i_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) Fail("short \\u escape");
          const int code = std::stoi(std::string(s_.substr(i_, 4)), nullptr, 16);
          i_ += 4;
          if (code > 0xff) Fail("escape beyond one byte");
          out += static_cast<char>(code);
          break;
        }
        default: Fail("bad escape");
      }
    }
  }
  JsonValue Value() {
    JsonValue v;
    const char c = Peek();
    if (c == '{') {
      v.kind = JsonValue::kObject;
      ++i_;
      if (Peek() == '}') return ++i_, v;
      for (;;) {
        std::string key = String();
        Expect(':');
        v.keys.push_back(std::move(key));
        v.items.push_back(Value());
        if (Peek() == ',') {
          ++i_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = JsonValue::kArray;
      ++i_;
      if (Peek() == ']') return ++i_, v;
      for (;;) {
        v.items.push_back(Value());
        if (Peek() == ',') {
          ++i_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = JsonValue::kString;
      v.text = String();
      return v;
    }
    if (s_.substr(i_, 4) == "null") {
      i_ += 4;
      return v;
    }
    // A number in JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const auto digits = [&] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ - from;
    };
    const std::size_t intStart = i_;
    const std::size_t n = digits();
    if (n == 0 || (n > 1 && s_[intStart] == '0')) Fail("bad number");
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (digits() == 0) Fail("bad fraction");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (digits() == 0) Fail("bad exponent");
    }
    v.kind = JsonValue::kNumber;
    v.text = std::string(s_.substr(start, i_ - start));
    return v;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

JsonValue ParseJson(std::string_view text) { return Parser(text).Document(); }

}  // namespace sky::print::testing
