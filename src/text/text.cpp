/*
 * Walks outside text from the front, one unit at a time: an ASCII byte, a whole UTF-8 sequence, or
 * a single bad byte. Utf8Length decides what counts as a sequence for the terminal, JSON and XML
 * paths alike. Shown, Quoted and Unquoted share Escape and differ in whether quotes are escaped
 * and in how a cut is marked. No state is kept between calls.
 */
#include "text/text.h"

namespace sky::text {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence at the start of `s` (not overlong, no
// surrogate, at most U+10FFFF) of a character at or above U+0080, or 0.
std::size_t Utf8Length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t n = 0;
  // Narrowing the second byte is what rejects bad three- and four-byte forms: after E0 or F0 a
  // lower byte would be overlong, after ED a higher one a surrogate, after F4 a higher one past
  // U+10FFFF. ED A0 80 (U+D800) therefore gives 0.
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
  // The size test must come first, since it keeps byte(1) and the loop below inside a truncated
  // sequence. The caller guarantees only a non-empty view.
  if (s.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return n;
}

// The C1 controls U+0080..U+009F, written C2 80..C2 9F.
bool IsC1(std::string_view s) { return s.size() >= 2 && s[0] == '\xC2' && static_cast<unsigned char>(s[1]) <= 0x9F; }

// U+FFFE and U+FFFF, which XML cannot hold either.
bool IsNonCharacter(std::string_view s) {
  return s.size() >= 3 && s.substr(0, 2) == "\xEF\xBF" && (s[2] == '\xBE' || s[2] == '\xBF');
}

struct Escaped {
  std::string body;
  bool cut = false;
};

// The text escaped for a terminal, at most `maxLength` columns; `quoted` also escapes
// the quote and the backslash.
Escaped Escape(std::string_view text, std::size_t maxLength, bool quoted) {
  Escaped out;
  std::size_t columns = 0;
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    // Stays 1 except for an accepted sequence, so scanning resumes right after a bad byte. The C1
    // control C2 9B comes out as \xc2 and then \x9b.
    std::size_t taken = 1;
    std::string piece;
    if (c >= 0x20 && c < 0x7F) {
      if (quoted && (c == '"' || c == '\\')) piece = {'\\', static_cast<char>(c)};
      else piece = std::string(1, static_cast<char>(c));
    } else if (c == '\n') piece = "\\n";
    else if (c == '\r') piece = "\\r";
    else if (c == '\t') piece = "\\t";
    else if (const std::size_t n = c >= 0x80 && !IsC1(text) ? Utf8Length(text) : 0; n > 0) {
      taken = n;
      piece = std::string(text.substr(0, n));
    } else piece = {'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 15]};
    const std::size_t width = taken > 1 ? 1 : piece.size();
    // A piece goes in whole or not at all, so no escape or UTF-8 character is split. With
    // maxLength 5, "ab" and then ESC would need 2 + 4 columns, so the body stays "ab" and cut is
    // set. Text that fits exactly is not cut.
    if (columns + width > maxLength) {
      out.cut = true;
      break;
    }
    columns += width;
    out.body += piece;
    text.remove_prefix(taken);
  }
  return out;
}

std::string CutNote(std::size_t length) { return "... (cut; " + std::to_string(length) + " characters in all)"; }

}  // namespace

std::string Shown(std::string_view text, std::size_t maxLength) {
  Escaped e = Escape(text, maxLength, false);
  // The mark is added after the limit was applied, so the result can be maxLength + 1 columns
  // wide.
  if (e.cut) e.body += "\xE2\x80\xA6";  // …
  return e.body;
}

std::string Quoted(std::string_view text, std::size_t maxLength) {
  const Escaped e = Escape(text, maxLength, true);
  std::string out = "\"" + e.body + "\"";
  // The note stands outside the closing quote, so it cannot be mistaken for the user's text.
  if (e.cut) out += CutNote(text.size());
  return out;
}

std::string Unquoted(std::string_view text, std::size_t maxLength) {
  Escaped e = Escape(text, maxLength, false);
  if (e.cut) e.body += CutNote(text.size());
  return e.body;
}

// Existing content of `out` is kept. `text` must not view into `out`, because appending may
// reallocate it.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    std::size_t taken = 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else if (c < 0x7F) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = Utf8Length(text); n > 0) {
      taken = n;
      out.append(text.substr(0, n));
    } else {
      out += "\\ufffd";
    }
    text.remove_prefix(taken);
  }
  out += '"';
}

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    std::size_t taken = 1;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t':
      case '\n': out += static_cast<char>(c); break;
      default:
        // Carriage return lands here and, being below 0x20, is replaced; DEL passes unchanged,
        // unlike in JSON.
        if (c >= 0x20 && c < 0x80) {
          out += static_cast<char>(c);
        } else if (const std::size_t n = c >= 0x80 ? Utf8Length(text) : 0; n > 0) {
          taken = n;
          if (IsNonCharacter(text)) out += "\xEF\xBF\xBD";
          else out.append(text.substr(0, n));
        } else {
          out += "\xEF\xBF\xBD";  // U+FFFD
        }
    }
    text.remove_prefix(taken);
  }
  return out;
}

bool BeginsWithNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  // Each step may reach the end of the text, hence the bounds tests that follow. "-.5" passes,
  // while "+" and "-." do not.
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace sky::text
