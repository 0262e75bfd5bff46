// Included before every source of the WebAssembly build. The C++ library that comes with
// Debian's emscripten predates std::bit_cast; the compiler's builtin is the same
// operation, so the sources keep the one standard spelling.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <bit>
#include <type_traits>

namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
