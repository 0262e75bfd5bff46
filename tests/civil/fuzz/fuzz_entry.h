// One fuzz input through the zone reader: the first byte picks a zone text for
// Zone::FromText, the bytes of a compiled zone file read from memory, or the same bytes
// read as a file of a zone database in a private TZDIR (in a folder named with XML's
// markup characters), whose almanac table and chart are then made too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::civil::fuzz {

// What property broke (empty when none): a message that is not one short line of
// printable text, a reading that makes no sense, an abbreviation that would reach a
// terminal raw or past its 8 columns, an almanac table holding a control character, or
// a chart that does not parse as XML (by expat). A crash or a sanitizer report is
// libFuzzer's to catch.
std::string RunZoneInput(const std::uint8_t* data, std::size_t size);

}  // namespace sky::civil::fuzz
