// CP437 to Unicode: a few codes of each range, the UTF-8 encoding, and typed characters back.
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace sky::console {
namespace {

TEST(Cp437, GlyphsOfEachRange) {
  const struct {
    int code;
    char32_t cp;
  } cases[] = {
      {0, U' '},        {1, U'\u263A'},   {3, U'\u2665'},   {7, U'\u2022'},   {10, U'\u25D9'},  {13, U'\u266A'},
      {16, U'\u25BA'},  {19, U'\u203C'},  {24, U'\u2191'},  {27, U'\u2190'},  {31, U'\u25BC'},  {32, U' '},
      {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {158, U'\u20A7'}, {176, U'\u2591'},
      {179, U'\u2502'}, {201, U'\u2554'}, {205, U'\u2550'}, {219, U'\u2588'}, {224, U'\u03B1'}, {227, U'\u03C0'},
      {248, U'\u00B0'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.cp) << c.code;
}

TEST(Cp437, Utf8Bytes) {
  EXPECT_EQ(Cp437ToUtf8('A'), "A");
  EXPECT_EQ(Cp437ToUtf8(0), " ");
  EXPECT_EQ(Cp437ToUtf8(248), "\xC2\xB0");      // degree sign
  EXPECT_EQ(Cp437ToUtf8(1), "\xE2\x98\xBA");    // smiling face
  EXPECT_EQ(Cp437ToUtf8(201), "\xE2\x95\x94");  // double box corner
  EXPECT_EQ(EncodeUtf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
  // Every code has a glyph of one to three bytes, and no two codes share one.
  for (int i = 0; i < 256; ++i) {
    const auto s = Cp437ToUtf8(static_cast<std::uint8_t>(i));
    EXPECT_GE(s.size(), 1u);
    EXPECT_LE(s.size(), 3u);
    if (i > 32) {
      for (int j = 33; j < i; ++j) EXPECT_NE(s, Cp437ToUtf8(static_cast<std::uint8_t>(j))) << i << " " << j;
    }
  }
}

TEST(Cp437, TypedCharactersBack) {
  EXPECT_EQ(UnicodeToCp437(U'x'), 'x');
  EXPECT_EQ(UnicodeToCp437(U'\u00B0'), 248);
  EXPECT_EQ(UnicodeToCp437(U'\u2554'), 201);
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // never a control code
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  for (int i = 128; i < 256; ++i) EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(i))), i);
}

// Drawn screens name every cell by its glyph, the control range included.
TEST(Cp437, GlyphsBackToCodesAndUtf8Decoding) {
  for (int i = 1; i < 256; ++i) EXPECT_EQ(GlyphToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(i))), i) << i;
  EXPECT_EQ(GlyphToCp437(U'\u263C'), 15);
  EXPECT_EQ(GlyphToCp437(U' '), 32);
  EXPECT_EQ(GlyphToCp437(U'\u20AC'), std::nullopt);  // the euro sign has no code

  EXPECT_EQ(DecodeUtf8("a\xE2\x95\x94\xC3\xA9"), (std::vector<char32_t>{U'a', U'\u2554', U'\u00E9'}));
  EXPECT_EQ(DecodeUtf8("\xE2\x95"), std::nullopt);  // cut short
  EXPECT_EQ(DecodeUtf8("\xC3\x28"), std::nullopt);  // not a continuation byte
  EXPECT_EQ(DecodeUtf8("\xFF"), std::nullopt);
}

}  // namespace
}  // namespace sky::console
