// Outside text (a zone name, an offset, a path from the environment) as a message may
// show it: one line, no control characters, and short, so that neither a pasted escape
// sequence nor a 10 KB argument reaches the user's terminal as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sky::civil {

// The text with control characters written out ("\n", "\t", "\x1b"), bytes that are not
// UTF-8 (and the C1 controls U+0080..U+009F) as "\xNN", and, past `limit` characters of
// the text, cut and ended with "…".
std::string ShownText(std::string_view text, std::size_t limit = 60);

}  // namespace sky::civil
