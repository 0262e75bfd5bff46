#include "civil/shown_text.h"

namespace sky::civil {
namespace {

void Hex(std::string& out, unsigned char c) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 15];
}

// The length of the well-formed UTF-8 sequence at the start of `s` (not overlong, no
// surrogate, at most U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else return 0;
  if (s.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  // U+0080..U+009F are controls too (a terminal may take U+009B as an escape).
  if (lead == 0xC2 && byte(1) <= 0x9F) return 0;
  return n;
}

}  // namespace

std::string ShownText(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t shown = 0;
  while (!text.empty()) {
    if (shown == limit) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    ++shown;
    const auto c = static_cast<unsigned char>(text.front());
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      text.remove_prefix(1);
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (const std::size_t n = c >= 0x80 ? Utf8Length(text) : 0; n > 0) {
          out.append(text.substr(0, n));
          text.remove_prefix(n);
          continue;
        }
        Hex(out, c);
    }
    text.remove_prefix(1);
  }
  return out;
}

}  // namespace sky::civil
