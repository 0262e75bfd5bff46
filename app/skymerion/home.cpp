#include "home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/posix_io.h"
#include "text/text.h"

namespace sky::app {
namespace {

constexpr const char* kLibrary = "skymr1.slb";
constexpr const char* kData = "skdata";

// Paths come from the environment (HOME, XDG_DATA_HOME): messages show them as a
// terminal may, cut to this many columns.
constexpr std::size_t kShownPath = 120;
std::string Shown(const std::string& path) { return text::Shown(path, kShownPath); }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat looks at the entry itself, so even a link that leads nowhere counts as existing and is not
// taken for a missing file.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// "/a" gives "/", "/" gives itself and "a" gives ".". MakeFolders relies on a path that is its own
// parent to end its recursion.
std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// mkdir -p with mode 0700 for each folder it makes.
bool MakeFolders(const std::string& folder, bool& made, std::string& error) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = Shown(folder) + " is not a folder";
    return false;
  }
  const std::string parent = Parent(folder);
  if (parent != folder && !MakeFolders(parent, made, error)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make " + Shown(folder) + ": " + std::strerror(errno);
    return false;
  }
  made = true;
  return true;
}

// Closes a descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The folder must be the user's alone: anyone else who may write it could put a link
// where a file is about to be written, or swap the files the program reads.
bool FolderIsTheUsers(int dir, const std::string& folder, std::string& error) {
  struct stat st {};
  if (::fstat(dir, &st) != 0) {
    error = "cannot use " + Shown(folder) + ": " + std::strerror(errno);
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    error = Shown(folder) + " belongs to another user (uid " + std::to_string(st.st_uid) +
            "): --home keeps its files only in a folder of your own";
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    error = Shown(folder) + " may be written by others (mode " + mode + "): make it yours alone (chmod go-w " +
            Shown(folder) + ")";
    return false;
  }
  return true;
}

// Writes `bytes` as `name` in the folder through a temporary file beside it, made anew
// (never opened through a link or over a file already there), and a rename. A temporary
// file an earlier run left behind is removed first; anything else by that name (a link,
// a folder) is not the program's, and is refused, named.
bool WriteFile(int dir, const std::string& folder, const std::string& name, const std::string& bytes,
               std::string& error) {
  const std::string path = folder + "/" + name, temporary = name + ".new";
  struct stat st {};
  if (::fstatat(dir, temporary.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = "cannot write " + Shown(path) + ": " + Shown(folder + "/" + temporary) + " is " +
              (S_ISLNK(st.st_mode) ? "a symbolic link" : "not a file") + " this program did not make; remove it";
      return false;
    }
    ::unlinkat(dir, temporary.c_str(), 0);
  }
  Fd out{::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (out.fd < 0) {
    error = "cannot write " + Shown(path) + ": " + std::strerror(errno);
    return false;
  }
  const bool written = console::WriteAll(out.fd, bytes) && ::fsync(out.fd) == 0;
  const int writeError = errno;
  const int closed = ::close(out.fd);
  out.fd = -1;
  if (!written || closed != 0) {
    error = "cannot write " + Shown(path) + ": " + std::strerror(written ? errno : writeError);
    ::unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  if (::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    error = "cannot write " + Shown(path) + ": " + std::strerror(errno);
    ::unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace

std::string HomeFolder(const char* xdgDataHome, const char* home) {
  std::string folder;
  if (xdgDataHome && xdgDataHome[0] == '/') {
    folder = std::string(xdgDataHome) + "/skymerion";
  } else if (home && home[0] == '/') {
    folder = std::string(home) + "/.local/share/skymerion";
  }
  // Written with one slash between names, so that it is shown as it would be typed
  // (HOME=/ gives /.local/share/skymerion, not //.local/share/skymerion).
  std::string once;
  for (const char c : folder)
    if (c != '/' || once.empty() || once.back() != '/') once += c;
  return once;
}

std::string InstalledDataFolder(const std::string& programPath) {
  if (programPath.empty()) return {};
  const std::string bin = Parent(programPath);
  // For /usr/bin/skymerion this is /usr/share/skymerion; the program's own folder comes second.
  // The library alone decides, and skdata is not looked for here.
  const std::string share = Parent(bin) + "/share/skymerion";
  if (IsRegularFile(share + "/" + kLibrary)) return share;
  if (IsRegularFile(bin + "/" + kLibrary)) return bin;
  return {};
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as a failure.
  // It adds no terminating zero either, hence the explicit length below.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

HomeResult PrepareHome(const std::string& folder, const std::string& installed, const char* home) {
  HomeResult result;
  bool made = false;
  if (!MakeFolders(folder, made, result.error)) return result;
  const Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) {
    result.error = "cannot use " + Shown(folder) + ": " + std::strerror(errno);
    return result;
  }
  if (!FolderIsTheUsers(dir.fd, folder, result.error)) return result;
  std::vector<std::string> copied;
  if (!installed.empty()) {
    const std::string library = folder + "/" + kLibrary;
    if (const auto bytes = ReadAll(installed + "/" + kLibrary)) {
      // The user's copy is replaced only when it is a plain file of other bytes, or missing.
      const bool missing = !Exists(library);
      if (missing || (IsRegularFile(library) && ReadAll(library) != bytes)) {
        if (!WriteFile(dir.fd, folder, kLibrary, *bytes, result.error)) return result;
        copied.push_back(kLibrary);
      }
    }
    const std::string data = folder + "/" + kData;
    if (!Exists(data)) {
      if (const auto bytes = ReadAll(installed + "/" + kData)) {
        if (!WriteFile(dir.fd, folder, kData, *bytes, result.error)) return result;
        copied.push_back(kData);
      }
    }
  }
  if (made) {
    result.note =
        "made " + Shown(Tilde(folder, home)) + (copied.empty() ? "" : " from " + Shown(Tilde(installed, home)));
  } else if (!copied.empty()) {
    std::string names;
    for (const std::string& name : copied) names += (names.empty() ? "" : " and ") + name;
    result.note = "copied " + names + " into " + Shown(Tilde(folder, home)) + " from " + Shown(Tilde(installed, home));
  }
  if (installed.empty())
    result.note +=
        std::string(result.note.empty() ? "" : "; ") + "no installed " + kLibrary + " was found beside the program";
  result.ok = true;
  return result;
}

std::string Tilde(const std::string& path, const char* home) {
  if (!home || home[0] != '/') return path;
  std::string prefix = home;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (path == prefix) return "~";
  // The slash after the prefix is required so that a home of /home/u does not shorten /home/u2/x.
  if (prefix != "/" && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
      path[prefix.size()] == '/')
    return "~" + path.substr(prefix.size());
  return path;
}

}  // namespace sky::app
