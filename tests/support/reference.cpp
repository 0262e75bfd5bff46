/*
 * Loads the reference results that tests compare against. Each stem names a pair of files, a .json
 * with the inputs and computed values and a .pages with the printed text, and both are gathered
 * into one Reference. A file that cannot be opened, a missing key or a malformed number throws, so
 * a test never runs on a partly loaded reference.
 */
#include "reference.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "json.h"

namespace sky::testing {
namespace {

// The environment variable, when set, wins over the folder compiled in.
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

// A number as the reference file writes it, read back to the double it stands for.
double NumberOf(const JsonValue& v) {
  double d = 0;
  const char* end = v.text.data() + v.text.size();
  const auto r = std::from_chars(v.text.data(), end, d);
  // The whole text must be consumed: "1.5x" would parse as 1.5 but stop before the end, and is
  // refused.
  if (r.ec != std::errc{} || r.ptr != end) throw std::runtime_error("reference JSON: bad number " + v.text);
  return d;
}

}  // namespace

std::vector<std::string> ReferenceStems() {
  return {"pittsburgh-1990-04-19", "polar-night-1950-12-21", "sydney-1999-12-31"};
}

Reference LoadReference(const std::string& stem) {
  const std::string base = std::string(ReferenceDir()) + "/" + stem;
  const std::string text = ReadFile(base + ".json");
  const JsonValue doc = ParseJson(text);

  Reference ref;
  ref.stem = stem;
  const JsonValue& fields = doc["fields"];
  for (std::size_t i = 0; i < fields.keys.size(); ++i) ref.fields[fields.keys[i]] = fields.items[i].text;
  ref.option = doc["option"].text;
  for (const auto& p : doc["pages"].items) ref.pageNames.push_back(p.text);
  for (const auto& b : doc["blocks"].items) {
    ReferenceBlock block;
    block.name = b["name"].text;
    const JsonValue& values = b["values"];
    for (std::size_t i = 0; i < values.keys.size(); ++i) {
      // Numbers and strings go to separate maps; values of other kinds, such as null, are left
      // out.
      const JsonValue& v = values.items[i];
      if (v.kind == JsonValue::kNumber) block.values[values.keys[i]] = NumberOf(v);
      else if (v.kind == JsonValue::kString) block.strings[values.keys[i]] = v.text;
    }
    ref.blocks.push_back(std::move(block));
  }

  // Pages are separated by a line holding one form feed.
  const std::string pages = ReadFile(base + ".pages");
  std::string current;
  std::istringstream in(pages);
  std::string line;
  int rows = 0;
  // Ends a page, dropping its last newline: the lines A, B, form feed, C give the pages "A\nB" and
  // "C". With no rows collected nothing is added, so a form feed at the end makes no empty page.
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
  // The last page need not be followed by a form feed.
  flush();
  return ref;
}

}  // namespace sky::testing
