// Code page 437 and Unicode: the glyph of every CP437 code, for the readable screen
// sources (written in UTF-8) and for showing a library's screens on a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky::tools {

// The Unicode character shown for a CP437 code (code 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);
// The CP437 code of a Unicode character, when it has one. U+0000 has none.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

std::string Utf8(char32_t ch);
// The code points of a UTF-8 text, or nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

}  // namespace sky::tools
