// Writing a whole buffer through write(2).
#include "console/posix_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace sky::console {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      // After a short write only the tail stays: if 4 of 10 bytes went out, the next pass offers
      // the last 6.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The result of poll is ignored, since after readiness, timeout or a signal the loop simply
      // tries the write again.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace sky::console
