// The quiet file helpers of the screen-library loader. None of them reports an error to
// the user: a name that is empty or longer than 64 characters, anything but a regular
// file (a directory, a FIFO, a device), a missing file or any I/O error all read as "no
// such file". None of them waits for a FIFO's writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sky::screens {

inline constexpr std::size_t kMaxFileNameLength = 64;
// Bytes skipped at the start of a file by LoadFileContent, and the most it reads.
inline constexpr std::int64_t kContentOffset = 7;
inline constexpr std::size_t kMaxContentBytes = 65535;

// True when the name is an existing regular file.
bool FileExists(std::string_view name);
// The file's length in bytes, or -1 when it does not exist.
std::int64_t FileSize(std::string_view name);
// Reads the file from byte offset 7, at most 65 535 bytes and at most destination.size(),
// into `destination`. Returns the number of bytes read, or -1 when the file does not exist
// or cannot be read (the destination may then hold part of the content).
std::int64_t LoadFileContent(std::string_view name, std::span<std::uint8_t> destination);

}  // namespace sky::screens
