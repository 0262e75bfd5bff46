// Outside text as terminals, messages, JSON and SVG take it: each function is held to
// what its readers rely on (nothing reaches a terminal raw, a quoted text cannot end
// its quotes early, a JSON string always parses back, XML stays well-formed).
#include "text/text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "text/json.h"

namespace sky::text {
namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

TEST(Text, ShownAndQuotedEscapeWhatATerminalWouldObey) {
  struct Case {
    std::string text;
    std::size_t maxLength;
    std::string shown, quoted;
  };
  const std::vector<Case> cases = {
      {"Europe/Berlin", 60, "Europe/Berlin", "\"Europe/Berlin\""},
      {"a\x1b[2J\x07", 60, "a\\x1b[2J\\x07", "\"a\\x1b[2J\\x07\""},
      // The quote and the backslash are escaped only where quotes delimit the text.
      {"say \"hi\" \\", 60, "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
      // Well-formed UTF-8 passes; a stray byte, a truncated sequence, an overlong form
      // and the C1 control U+009B do not.
      {"Z\xC3\xBCrich", 60, "Z\xC3\xBCrich", "\"Z\xC3\xBCrich\""},
      {"\xFF\xC3(\xC0\xAF\xC2\x9B", 60, "\\xff\\xc3(\\xc0\\xaf\\xc2\\x9b", "\"\\xff\\xc3(\\xc0\\xaf\\xc2\\x9b\""},
      // The length counts columns: an escape is as wide as it is written, a UTF-8
      // character one, and nothing is cut in the middle of an escape.
      {"\x01\x01\x01", 9, "\\x01\\x01" + kEllipsis, "\"\\x01\\x01\"... (cut; 3 characters in all)"},
      {"\xC3\xBC\xC3\xBC\xC3\xBC", 2, "\xC3\xBC\xC3\xBC" + kEllipsis,
       "\"\xC3\xBC\xC3\xBC\"... (cut; 6 characters in all)"},
      {"abc", 3, "abc", "\"abc\""},
      {"", 0, "", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.text, c.maxLength), c.shown) << c.text;
    EXPECT_EQ(Quoted(c.text, c.maxLength), c.quoted) << c.text;
  }
  // Every byte value alone: nothing below 0x20, no DEL and no lone high byte gets out.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    for (const std::string& out : {Shown(one), Quoted(one), Unquoted(one)})
      for (const char c : out) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
  }
}

TEST(Text, JsonStringsParseBackToTheirText) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct Case {
    std::string text, json, parsed;
  };
  const std::vector<Case> cases = {
      {"Europe/Berlin", "\"Europe/Berlin\"", "Europe/Berlin"},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
      {std::string("\n\x1f\x7f\0", 4), "\"\\u000a\\u001f\\u007f\\u0000\"", std::string("\n\x1f\x7f\0", 4)},
      {"Z\xC3\xBCrich \xE2\x80\xA6 \xF0\x9F\x8C\x99", "\"Z\xC3\xBCrich \xE2\x80\xA6 \xF0\x9F\x8C\x99\"",
       "Z\xC3\xBCrich \xE2\x80\xA6 \xF0\x9F\x8C\x99"},
      // Bytes that are not UTF-8 would make the document unreadable: each becomes U+FFFD.
      {"a\xFF\xC3(\xED\xA0\x80", "\"a\\ufffd\\ufffd(\\ufffd\\ufffd\\ufffd\"",
       "a" + kReplacement + kReplacement + "(" + kReplacement + kReplacement + kReplacement},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json) << c.text;
    EXPECT_EQ(nlohmann::json::parse(JsonString(c.text)).get<std::string>(), c.parsed) << c.text;
  }
  std::string appended = "[";
  AppendJsonString(appended, "x");
  EXPECT_EQ(appended, "[\"x\"");
}

// The writer places every comma: nested objects and arrays, members after values the
// caller wrote itself, and the elements of an array whose brackets are the caller's.
TEST(Text, JsonOutPlacesTheCommas) {
  std::string doc;
  JsonOut json(doc);
  json.Open('{').Key("name").String("sun").Key("values").Open('{');
  doc += "\"a\":1";  // written in place, as the batch tool's values are
  json.Wrote().Key("b").Raw("null").Close('}');
  json.Key("list").Open('[').Open('{').Close('}').String("x\"y").Open('[').Close(']').Close(']');
  json.Key("empty").Open('{').Close('}').Close('}');
  EXPECT_EQ(doc, R"({"name":"sun","values":{"a":1,"b":null},"list":[{},"x\"y",[]],"empty":{}})");
  EXPECT_EQ(nlohmann::json::parse(doc)["list"].size(), 3u);

  std::string elements;
  JsonOut items(elements, JsonOut::Start::kElements);
  EXPECT_TRUE(items.Empty());
  items.String("sun").Open('{').Key("k").Raw("2").Close('}').String("moon");
  EXPECT_EQ(elements, R"("sun",{"k":2},"moon")");
  elements.clear();
  items.Restart();
  items.String("geo Mars");
  EXPECT_EQ(elements, R"("geo Mars")");
  EXPECT_EQ(nlohmann::json::parse("[" + elements + "]").size(), 1u);
}

TEST(Text, XmlEscapedStaysWellFormed) {
  struct Case {
    std::string text, xml;
  };
  const std::vector<Case> cases = {
      {"Sun & Moon <rise>", "Sun &amp; Moon &lt;rise&gt;"},
      {"\"it's\"", "&quot;it&apos;s&quot;"},
      {"a\tb\nc", "a\tb\nc"},
      {"\x1b[2J", "\xEF\xBF\xBD[2J"},
      {"Z\xC3\xBCrich\xFF", "Z\xC3\xBCrich\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlEscaped(c.text), c.xml) << c.text;
}

TEST(Text, BeginsWithNumberAsTheConversionReadsIt) {
  struct Case {
    const char* text;
    bool number;
  };
  const std::vector<Case> cases = {
      {"12", true}, {"  -3.5", true}, {"+.5", true},  {".5E", true},  {"-", false},   {"+.", false},
      {"", false},  {"   ", false},   {"E13", false}, {"--1", false}, {". 5", false}, {"x1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(BeginsWithNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(Text, Wrap180BringsAnglesIntoOneTurn) {
  struct Case {
    double degrees, wrapped;
  };
  const std::vector<Case> cases = {
      {0, 0},     {180, 180},  {-180, 180}, {180.5, -179.5}, {-179.5, -179.5},
      {540, 180}, {-190, 170}, {725, 5},    {-725, -5},      {359.75, -0.25},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Wrap180(c.degrees), c.wrapped) << c.degrees;
}

}  // namespace
}  // namespace sky::text
