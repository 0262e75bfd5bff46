// The two-digit table of the number writers (the shortest formatter and the picture
// texts): the characters of 00..99, two each, so that a writer puts down two digits
// with one division and one copy.
//
// Internal to the reports: only their own files include this header.
#pragma once

#include <cstdint>
#include <cstring>

namespace sky::reports {

inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of v (below 100) at p.
inline void WriteDigitPair(char* p, std::uint64_t v) { std::memcpy(p, kDigitPairs + 2 * v, 2); }

}  // namespace sky::reports
