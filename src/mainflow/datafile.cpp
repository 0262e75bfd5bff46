// Reading the seven-line data file, and rewriting it without losing it or changing what
// kind of file it is.
#include "mainflow/datafile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "console/posix_io.h"
#include "text/text.h"

namespace sky::mainflow {
namespace {

std::string Shown(const std::string& path) { return ShownPath(path); }

std::string Describe(const std::string& what, const std::string& path) {
  const int error = errno;
  return what + " " + Shown(path) + ": " + std::strerror(error);
}

// Closes a descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// What a name that is not a regular file is, for the message that refuses it.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not an ordinary file";
}

[[noreturn]] void RefuseNotRegular(const std::string& path, mode_t mode) {
  throw DataFileError(Shown(path) + " is " + KindOf(mode) + ", not a regular file");
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteProtection(int error) { return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY; }

// While it lives, a write past the file-size limit fails with EFBIG instead of ending
// the process with SIGXFSZ: the save then fails like any other.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// The file a save replaces: the name itself, or where its symbolic links lead.
std::string SaveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) throw DataFileError(Describe("cannot follow the link", path));
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// Temporary files are "." + the data file's name + ".skymerion-" + the saving process's
// id + "-" + six characters of mkostemp: no other program makes such names, and the id
// tells whether the save that made one is still running.
std::string TemporaryPrefix(const std::string& base) { return "." + base + ".skymerion-"; }

// The process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t OwnerOfTemporary(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const auto dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6) return 0;
  long pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100'000'000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporary files of earlier saves whose process has gone (killed during a
// save, for example). One of this process is left over from an earlier save too, as
// saves do not overlap within a process. Failures are ignored: this is tidying only.
void RemoveStaleTemporaries(const std::string& directory, const std::string& base) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  const std::string prefix = TemporaryPrefix(base);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = OwnerOfTemporary(entry->d_name, prefix);
    if (owner <= 0) continue;
    if (owner != self && !(::kill(owner, 0) != 0 && errno == ESRCH)) continue;  // its save may be running
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Makes the rename durable: the directory entry is on disk, not only the file's data.
// Best effort; a file system that cannot sync a directory has renamed the file all the same.
void SyncDirectory(const std::string& directory) {
  Fd dir{::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// Advisory locks on the data file itself, for the one case where its content changes
// under its name: a rewrite in place holds the exclusive lock from its first byte to its
// sync, every read holds the shared one, so no read sees a rewrite half done and two
// rewrites cannot interleave (a longer one's tail past a shorter one, or NULs where a
// truncation met a write). flock, not fcntl: a flock lock belongs to the open file, so two
// saves on two threads of one process exclude each other too, and closing some other
// descriptor of the file does not drop it, as it would an fcntl lock. Renamed-in saves need
// no lock: a reader holds either the old file or the new one, whole. A file system that
// has no locks is used without them, as before.
//
// The lock is tried without blocking, again and again, for kLockWaitTicks of the clock:
// a blocking flock would wait for ever on a lock that anyone who may read the file can
// take. The tries come every fine unit of the clock (about 1.2 ms), not every tick, so
// that a lock taken and let go many times a second by other saves is still had.
// Returns false when it was not had in time.
bool LockWholeFile(int fd, int how, console::Clock* clock) {
  // Without a console, the steady clock counted in the same ticks and a sleep of about
  // the same fine unit.
  const auto steadyStart = std::chrono::steady_clock::now();
  const auto ticks = [&]() -> std::uint32_t {
    if (clock != nullptr) return clock->Ticks();
    return static_cast<std::uint32_t>((std::chrono::steady_clock::now() - steadyStart) * 182 /
                                      std::chrono::seconds(10));
  };
  std::optional<std::uint32_t> start, calibration;
  for (;;) {
    if (::flock(fd, how | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;  // no locks on this file system
    if (!start) start = ticks();
    if (ticks() - *start >= kLockWaitTicks) return false;
    if (clock == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (!calibration) calibration = clock->CalibrateFineDelay();
    clock->FineDelay(1, *calibration);
  }
}

std::string HeldMessage(const std::string& path) {
  return Shown(path) + ": another program holds its lock (waited " + kLockWaitText + ")";
}

// Nothing rewrites a file on a read-only file system: a read without the lock cannot tear.
bool OnReadOnlyFileSystem(int fd) {
  struct statvfs fs {};
  return ::fstatvfs(fd, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

// Where no new file can be made beside it: under the exclusive lock, the whole content in
// one write from the start, then the old tail cut off and everything synced.
void RewriteInPlace(int fd, const std::string& bytes, const std::string& target, console::Clock* clock) {
  if (!LockWholeFile(fd, LOCK_EX, clock)) throw DataFileBusy(HeldMessage(target) + "; the observation is not saved");
  if (::lseek(fd, 0, SEEK_SET) != 0 || !console::WriteAll(fd, bytes) ||
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
    throw DataFileError(Describe("cannot write", target));
  ::flock(fd, LOCK_UN);
}

// The message of a file with too few lines.
std::string TooFewLines(const std::string& path, int lines) {
  return Shown(path) + " holds " + std::to_string(lines) + (lines == 1 ? " line" : " lines") + ", seven are needed";
}

// A NUL byte is never typed into the form nor written by a save: it is what a torn write
// or a damaged disk leaves, and its lines would be read as numbers that nobody wrote.
[[noreturn]] void RefuseDamaged(const std::string& path) {
  throw DataFileError(Shown(path) + " holds a NUL byte: it is damaged");
}

// A save never makes or keeps a set-uid or set-gid data file: the bits are dropped, as the
// system drops them when anyone but root writes such a file.
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

void DropSetIdBits(int fd, mode_t mode) {
  if ((mode & kSetIdBits) != 0) ::fchmod(fd, mode & 07777 & ~kSetIdBits);  // best effort: not ours, the write does it
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ShownPath(const std::string& path) { return text::Shown(path, 120); }

ObservationTexts ReadObservationFile(const std::string& path, console::Clock* clock) {
  // A FIFO or a device is refused before it is opened, and the open does not wait for a
  // writer should one be put in its place meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) RefuseNotRegular(path, st.st_mode);
  Fd in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (in.fd < 0) throw DataFileError(Describe("cannot open", path));
  if (::fstat(in.fd, &st) != 0) throw DataFileError(Describe("cannot read", path));
  if (!S_ISREG(st.st_mode)) RefuseNotRegular(path, st.st_mode);
  // A rewrite in place finishes first.
  if (!LockWholeFile(in.fd, LOCK_SH, clock) && !OnReadOnlyFileSystem(in.fd))
    throw DataFileBusy(HeldMessage(path) + "; end that program, or try again");

  ObservationTexts texts;
  int line = 0;
  bool pending = false;  // bytes of an unfinished line have been taken
  char buffer[4096];
  while (line < kFieldCount) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw DataFileError(Describe("cannot read", path));
    }
    if (n == 0) break;
    for (ssize_t k = 0; k < n && line < kFieldCount; ++k) {
      const char c = buffer[k];
      if (c == '\0') RefuseDamaged(path);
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
  if (line < kFieldCount) throw DataFileError(TooFewLines(path, line));
  for (int i = 0; i < kFieldCount; ++i)
    if (texts.field(i).size() > kMaxLineLength) texts.field(i).resize(kMaxLineLength);
  return texts;
}

ObservationTexts AsTheFormReadsThem(ObservationTexts texts) {
  for (int i = 0; i < kFieldCount; ++i) {
    std::string& text = texts.field(i);
    const auto width = static_cast<std::size_t>(kFields[static_cast<std::size_t>(i)].width);
    if (text.size() > width) text.resize(width);
  }
  return texts;
}

std::string ObservationFileContent(const ObservationTexts& texts) {
  std::string bytes;
  for (int i = 0; i < kFieldCount; ++i) bytes += texts.field(i) + "\r\n";
  return bytes;
}

void WriteObservationFile(const std::string& path, const ObservationTexts& texts, console::Clock* clock) {
  const std::string bytes = ObservationFileContent(texts);
  const FileSizeSignalIgnored fileSizeSignal;

  const std::string target = SaveTarget(path);
  const std::string directory = DirectoryOf(target);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) RefuseNotRegular(target, old.st_mode);
  // Opening it for writing asks the system whether this process may write it (modes,
  // access lists, a read-only mount); the descriptor serves a rewrite in place.
  Fd existing{-1};
  if (exists) {
    existing.fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (existing.fd < 0) {
      if (WriteProtection(errno))
        throw DataFileError(Shown(target) + " is write-protected (" + std::strerror(errno) +
                            "); the observation is not saved");
      throw DataFileError(Describe("cannot write", target));
    }
    if (::fstat(existing.fd, &old) != 0) throw DataFileError(Describe("cannot write", target));
    if (!S_ISREG(old.st_mode)) RefuseNotRegular(target, old.st_mode);
  }

  const std::string base = BaseNameOf(target);
  RemoveStaleTemporaries(directory, base);
  std::string temp = directory + TemporaryPrefix(base) + std::to_string(::getpid()) + "-XXXXXX";
  Fd out{::mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) {
    if (exists && WriteProtection(errno)) {
      RewriteInPlace(existing.fd, bytes, target, clock);
      return DropSetIdBits(existing.fd, old.st_mode);
    }
    throw DataFileError(Describe("cannot create a temporary file for", target));
  }
  // mkostemp makes the file private: it gets the old file's owner, group and mode, or
  // those of a new file. The owner first, as a change of owner clears set-id bits.
  mode_t mode = CreationMode();
  if (exists) {
    const bool sameOwner = ::fchown(out.fd, old.st_uid, old.st_gid) == 0;
    if (!sameOwner && ::fchown(out.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a member of the file's group: the new file keeps the process's group.
    }
    mode = old.st_mode & (sameOwner ? 07777 : 0777) & ~kSetIdBits;
  }
  const bool written = ::fchmod(out.fd, mode) == 0 && console::WriteAll(out.fd, bytes) && ::fsync(out.fd) == 0;
  const int closed = ::close(out.fd);
  out.fd = -1;
  if (written && closed == 0 && ::rename(temp.c_str(), target.c_str()) == 0) {
    SyncDirectory(directory);
    return;
  }
  const int error = errno;
  ::unlink(temp.c_str());
  // A sticky directory lets only the owner replace a file that others may write.
  if (written && closed == 0 && exists && WriteProtection(error)) {
    RewriteInPlace(existing.fd, bytes, target, clock);
    return DropSetIdBits(existing.fd, old.st_mode);
  }
  errno = error;
  throw DataFileError(Describe("cannot write", target));
}

}  // namespace sky::mainflow
