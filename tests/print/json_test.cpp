// The tests' JSON reader: what the format checks rely on (numbers as written, members
// in their order, nesting) and that a document that is not JSON is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tool.h"

namespace sky::print {
namespace {

using testing::JsonValue;
using testing::ParseJson;

TEST(JsonReader, KeepsNumberTextsOrderAndNesting) {
  const JsonValue doc =
      ParseJson(R"({"b":[1,-2.50,3e-7,{"x":null}],"a":"q\"\\\n","c":true,"d":0.1000000000000000055511})");
  ASSERT_EQ(doc.kind, JsonValue::kObject);
  EXPECT_EQ(doc.keys, (std::vector<std::string>{"b", "a", "c", "d"}));
  const JsonValue& b = doc["b"];
  ASSERT_EQ(b.kind, JsonValue::kArray);
  ASSERT_EQ(b.size(), 4u);
  struct Case {
    std::size_t index;
    JsonValue::Kind kind;
    const char* text;
  };
  for (const Case& c :
       {Case{0, JsonValue::kNumber, "1"}, Case{1, JsonValue::kNumber, "-2.50"}, Case{2, JsonValue::kNumber, "3e-7"}}) {
    EXPECT_EQ(b.items[c.index].kind, c.kind) << c.index;
    EXPECT_EQ(b.items[c.index].text, c.text) << c.index;
  }
  EXPECT_EQ(b.items[3]["x"].kind, JsonValue::kNull);
  EXPECT_EQ(doc["a"].text, "q\"\\\n");
  EXPECT_EQ(doc["c"].kind, JsonValue::kBoolean);
  // A number keeps every digit it was written with, more than a double holds.
  EXPECT_EQ(doc["d"].text, "0.1000000000000000055511");
  EXPECT_FALSE(doc.Has("e"));
  EXPECT_THROW(doc["e"], std::runtime_error);
}

TEST(JsonReader, RefusesWhatIsNotJson) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "nan", "[1] x", "\"a\nb\""})
    EXPECT_THROW(ParseJson(bad), std::runtime_error) << bad;
}

}  // namespace
}  // namespace sky::print
