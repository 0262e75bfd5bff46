// Quiet file helpers: every failure, whatever its cause, reads as a missing file.
#include "screens/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace sky::screens {

namespace {

// The name as the file system sees it, or nothing when it is not an acceptable name.
bool AcceptableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxFileNameLength && name.find('\0') == std::string_view::npos;
}

// The regular file's status; a directory, a FIFO, a device or a socket is no file here.
bool RegularFile(std::string_view name, struct stat& st) {
  return AcceptableName(name) && ::stat(std::string(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool FileExists(std::string_view name) {
  struct stat st {};
  return RegularFile(name, st);
}

std::int64_t FileSize(std::string_view name) {
  struct stat st {};
  if (!RegularFile(name, st)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t LoadFileContent(std::string_view name, std::span<std::uint8_t> destination) {
  if (!FileExists(name)) return -1;
  // Without waiting, should a FIFO have been put in the file's place since the check;
  // what was opened is checked again.
  const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  std::int64_t result = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::size_t wanted = std::min(destination.size(), kMaxContentBytes);
    std::size_t got = 0;
    bool failed = false;
    while (got < wanted) {
      const ssize_t n = ::pread(fd, destination.data() + got, wanted - got, kContentOffset + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      failed = n < 0;
      if (n <= 0) break;  // an error, or the end of the file
      got += static_cast<std::size_t>(n);
    }
    if (!failed) result = static_cast<std::int64_t>(got);
  }
  ::close(fd);
  return result;
}

}  // namespace sky::screens
