/*
 * Finds the program's own data folder and fills it from the installed files. The folder's path
 * comes from environment values, the installed files are looked for relative to the running
 * program, and the preparing step makes the folder and copies what is needed. An empty string
 * stands for "not found" between these steps; preparation accepts it for the installed folder, but
 * an empty target folder ends in an error. The screen library is refreshed when its bytes differ,
 * while the saved observation is copied only when nothing of that name exists.
 */
#include "home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace sky::app {
namespace {

constexpr const char* kLibrary = "skymr1.slb";
constexpr const char* kData = "skdata";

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
    error = folder + " is not a folder";
    return false;
  }
  // Climbs until a folder exists, then makes the missing ones on the way back down. With only
  // /home/u present, .local, share and skymerion are made in that order.
  const std::string parent = Parent(folder);
  if (parent != folder && !MakeFolders(parent, made, error)) return false;
  // EEXIST is accepted because the folder can appear after the stat above: another process may
  // make it, or a path ending in a slash, "/x/", has just been made as its own parent "/x".
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make " + folder + ": " + std::strerror(errno);
    return false;
  }
  made = true;
  return true;
}

// Writes `bytes` to `path` through a temporary file beside it and a rename.
bool WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
  // The temporary file stands in the same folder because rename cannot cross file systems. Until
  // the rename succeeds, the old file keeps its contents.
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, since buffered bytes may fail to be written only now. The same test
    // catches a failed open.
    out.close();
    if (!out) {
      ::unlink(temporary.c_str());
      error = "cannot write " + path;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string HomeFolder(const char* xdgDataHome, const char* home) {
  // A relative or empty value is passed over as if it were not set.
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/skymerion";
  if (home && home[0] == '/') return std::string(home) + "/.local/share/skymerion";
  return {};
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
  std::vector<std::string> copied;
  if (!installed.empty()) {
    const std::string library = folder + "/" + kLibrary;
    if (const auto bytes = ReadAll(installed + "/" + kLibrary)) {
      // The user's copy is replaced only when it is a plain file of other bytes, or missing.
      const bool missing = !Exists(library);
      // Optionals are compared here, so a plain file that cannot be read differs from the
      // installed bytes and is replaced too.
      if (missing || (IsRegularFile(library) && ReadAll(library) != bytes)) {
        if (!WriteFile(library, *bytes, result.error)) return result;
        copied.push_back(kLibrary);
      }
    }
    const std::string data = folder + "/" + kData;
    if (!Exists(data)) {
      if (const auto bytes = ReadAll(installed + "/" + kData)) {
        if (!WriteFile(data, *bytes, result.error)) return result;
        copied.push_back(kData);
      }
    }
  }
  if (made) {
    result.note = "made " + Tilde(folder, home) + (copied.empty() ? "" : " from " + Tilde(installed, home));
  } else if (!copied.empty()) {
    std::string names;
    for (const std::string& name : copied) names += (names.empty() ? "" : " and ") + name;
    result.note = "copied " + names + " into " + Tilde(folder, home) + " from " + Tilde(installed, home);
  }
  // An empty `installed` means nothing was copied, so the note holds at most "made ..." before
  // this is joined on with "; ".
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
