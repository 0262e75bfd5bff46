// Quiet file helpers: every failure, whatever its cause, reads as a missing file.
#include "screens/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace sky::screens {

namespace {

// The name as the file system sees it, or nothing when it is not an acceptable name.
bool AcceptableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxFileNameLength && name.find('\0') == std::string_view::npos;
}

bool IsFile(const std::string& name) {
  std::error_code error;
  const auto status = std::filesystem::status(name, error);
  return !error && std::filesystem::is_regular_file(status);
}

}  // namespace

bool FileExists(std::string_view name) { return AcceptableName(name) && IsFile(std::string(name)); }

std::int64_t FileSize(std::string_view name) {
  if (!FileExists(name)) return -1;
  std::error_code error;
  const auto size = std::filesystem::file_size(std::string(name), error);
  if (error) return -1;
  return static_cast<std::int64_t>(size);
}

std::int64_t LoadFileContent(std::string_view name, std::span<std::uint8_t> destination) {
  if (!FileExists(name)) return -1;
  std::FILE* file = std::fopen(std::string(name).c_str(), "rb");
  if (file == nullptr) return -1;
  std::int64_t result = -1;
  if (std::fseek(file, static_cast<long>(kContentOffset), SEEK_SET) == 0) {
    const std::size_t wanted = std::min(destination.size(), kMaxContentBytes);
    const std::size_t got = std::fread(destination.data(), 1, wanted, file);
    if (!std::ferror(file)) result = static_cast<std::int64_t>(got);
  }
  std::fclose(file);
  return result;
}

}  // namespace sky::screens
