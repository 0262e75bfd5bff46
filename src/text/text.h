// Outside text as the programs show it, and the few small conversions every module
// shares. A user's text reaches a terminal, a message, a JSON document or an SVG chart;
// each has one function here, so that no two faces treat the same bytes differently.
// This module uses nothing of the others, and every other module may use it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sky::text {

// How much of an outside text a message shows by default: enough for a zone name or a
// path, short enough that a 10 KB argument still gives a message that fits on a screen.
inline constexpr std::size_t kShownLength = 60;

// The text as a terminal may show it: one line, printable. Control characters are
// written out ("\n", "\r", "\t", others "\xNN"), as are bytes that are not well-formed
// UTF-8 and the C1 controls U+0080..U+009F (a terminal may take U+009B as an escape);
// well-formed UTF-8 passes as it is. Past `maxLength` columns (an escape counts as its
// width, a UTF-8 character as one) the text is cut and ended with "…".
std::string Shown(std::string_view text, std::size_t maxLength = kShownLength);

// A user's text quoted for a message: "text", escaped as Shown escapes it and with '"'
// and '\' escaped too, so the quotes always delimit it. A text longer than `maxLength`
// columns is cut and followed by `... (cut; N characters in all)`.
std::string Quoted(std::string_view text, std::size_t maxLength = kShownLength);

// A name shown without quotes (a file a value came from), cut as Quoted cuts.
std::string Unquoted(std::string_view text, std::size_t maxLength = kShownLength);

// Appends the text as a JSON string, quotes included. '"' and '\' are escaped, control
// characters and DEL become \u00XX, well-formed UTF-8 passes as it is and any other byte
// becomes \ufffd, so the document is always valid UTF-8 JSON.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);

// The text as XML character data or an attribute value: &, <, >, " and ' as entities;
// control characters other than tab and newline, which XML cannot hold, and bytes that
// are not well-formed UTF-8 become U+FFFD.
std::string XmlEscaped(std::string_view text);

// Whether the C library's conversion finds a number at the start of the text (after
// blanks, an optional sign and an optional point, a digit). A text without one reads as
// 0, which a reader must refuse rather than take as a silent wrong value.
bool BeginsWithNumber(std::string_view text);

// An angle in degrees brought into (-180, 180].
inline double Wrap180(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Seconds from 1 January 1900 00:00 UTC, the programs' own epoch, to the Unix epoch.
inline constexpr std::int64_t k1900To1970 = 2208988800;

}  // namespace sky::text
