// Code page 437, the character set of the display cells, and its Unicode counterparts:
// what a terminal must be sent to show a cell, and what a typed character means in a cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky::console {

// The Unicode code point shown for a CP437 code. The control range has its PC glyphs
// (1 is a smiling face, 3 a heart, ...); code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The UTF-8 bytes of the glyph for a CP437 code (1 to 3 bytes).
std::string_view Cp437ToUtf8(std::uint8_t code);

// UTF-8 encoding of one code point.
std::string EncodeUtf8(char32_t codePoint);

// The CP437 code of a typed character: ASCII maps to itself and the characters of the
// upper half (accented letters, box drawing, Greek, ...) to their codes; anything else
// has none. The control-range glyphs are not mapped back, so typing a smiling face never
// produces a control code.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// The CP437 code whose glyph is this character, the control-range glyphs included: how
// a screen drawn in UTF-8 names its cells (a blank is 32; nothing gives code 0).
std::optional<std::uint8_t> GlyphToCp437(char32_t codePoint);

// The code points of a UTF-8 text, or nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

}  // namespace sky::console
