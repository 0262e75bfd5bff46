// Reading and atomically rewriting the seven-line data file.
#include "mainflow/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky::mainflow {
namespace {

std::string Describe(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Closes a descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ObservationTexts ReadObservationFile(const std::string& path) {
  Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw DataFileError(Describe("cannot open", path));

  ObservationTexts texts;
  int line = 0;
  bool pending = false;  // bytes of an unfinished line have been taken
  std::size_t total = 0;
  char buffer[4096];
  while (line < kFieldCount && total < kMaxFileBytes) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw DataFileError(Describe("cannot read", path));
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    for (ssize_t k = 0; k < n && line < kFieldCount; ++k) {
      const char c = buffer[k];
      std::string& text = texts.field(line);
      if (c == '\n') {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        ++line;
        pending = false;
      } else {
        if (text.size() < kMaxLineLength + 1) text += c;  // +1 keeps room for a CR
        pending = true;
      }
    }
  }
  if (line < kFieldCount && pending) {  // a last line without its end still counts
    std::string& text = texts.field(line);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ++line;
  }
  if (line < kFieldCount)
    throw DataFileError(path + " holds " + std::to_string(line) + " lines, seven are needed");
  for (int i = 0; i < kFieldCount; ++i)
    if (texts.field(i).size() > kMaxLineLength) texts.field(i).resize(kMaxLineLength);
  return texts;
}

void WriteObservationFile(const std::string& path, const ObservationTexts& texts) {
  std::string bytes;
  for (int i = 0; i < kFieldCount; ++i) bytes += texts.field(i) + "\r\n";

  std::string temp = DirectoryOf(path) + ".skdata-XXXXXX";
  Fd out{::mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) throw DataFileError(Describe("cannot create a temporary file for", path));
  // mkostemp makes the file private; a data file is an ordinary readable file.
  const bool written = ::fchmod(out.fd, 0644) == 0 && WriteAll(out.fd, bytes) && ::fsync(out.fd) == 0;
  const int closed = ::close(out.fd);
  out.fd = -1;
  if (!written || closed != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string message = Describe("cannot write", path);
    ::unlink(temp.c_str());
    throw DataFileError(message);
  }
}

}  // namespace sky::mainflow
