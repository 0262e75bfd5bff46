// Database zones from the system's compiled zone files (TZif), read and checked by
// tzif.cpp; past the last transition a file lists, the rule line at its end goes on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "civil/rules.h"
#include "civil/tzif.h"
#include "text/text.h"

namespace sky::civil {
namespace {

// The calendar runs to 2400, and an event may be read a day past the last date.
constexpr int kLastYearRead = 2401;

// No real zone file comes near this; a larger one is refused before it is read.
constexpr std::size_t kLargestFile = 1 << 20;
// Paths in messages: long enough for a temporary folder and a zone name.
constexpr std::size_t kShownPath = 120;
// The longest abbreviation shown, in columns: the database's have 3 to 6 characters, and
// the pages' heading has room for no more than 8.
constexpr std::size_t kShownAbbreviation = 8;

std::string ShownPath(std::string_view path) { return text::Shown(path, kShownPath); }

// A name the database could hold: relative, no empty, "." or ".." part, nothing but
// printable characters. Checked before it becomes a path, so that no text from outside
// reaches a file outside the database's folder.
bool ZoneNameShape(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '/') return false;
  // The database's names are ASCII; a name is shown as it is, so it must be printable.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The interval between two transitions, with what the clock reads in it. The daylight
// part is not in the files (only a flag is); it is worked out in DaylightParts.
struct Interval {
  std::int64_t begin;  // seconds from 1970; the first interval begins at the far past
  Reading reading;
  bool isDaylight;
};

// The daylight part of each interval on daylight time (isdst 1): its offset minus that
// of the nearest interval before it on standard time (isdst 0); when there is none, or
// that leaves nothing because the standard offset moved with the change (Moscow in 1991,
// Lisbon in 1996), the nearest after it; one hour when neither gives a part. It comes out
// negative where the database keeps the summer offset as standard: in Europe/Dublin IST
// (+1) is standard time and winter's GMT is daylight time, one hour back.
void DaylightParts(std::vector<Interval>& intervals) {
  const std::size_t n = intervals.size();
  std::vector<std::optional<std::int64_t>> after(n);
  std::optional<std::int64_t> standard;
  for (std::size_t i = n; i-- > 0;) {
    after[i] = standard;
    if (!intervals[i].isDaylight) standard = intervals[i].reading.offsetSeconds;
  }
  standard.reset();
  for (std::size_t i = 0; i < n; ++i) {
    Interval& in = intervals[i];
    if (!in.isDaylight) {
      standard = in.reading.offsetSeconds;
      continue;
    }
    const std::int64_t offset = in.reading.offsetSeconds;
    std::int64_t save = 0;
    if (standard) save = offset - *standard;
    if (save == 0 && after[i]) save = offset - *after[i];
    in.reading.saveSeconds = save != 0 ? save : 3600;
  }
}

// Whether a folder holds a zone database: any release has UTC, or the tables beside the
// files. A name missing from a folder that has none of them is the folder's fault.
bool LooksLikeADatabase(const std::string& folder) {
  for (const char* name : {"UTC", "Etc/UTC", "zone.tab", "zone1970.tab", "tzdata.zi"}) {
    struct stat st {};
    if (::stat((folder + "/" + name).c_str(), &st) == 0) return true;
  }
  return false;
}

bool FolderIsEmpty(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool empty = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view n = entry->d_name;
    if (n != "." && n != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

// Where the database's folder came from, for a message that blames the folder.
std::string WhoNamesTheFolder() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && *dir != '\0' ? " (TZDIR)" : "";
}

class FileRules final : public Rules {
 public:
  explicit FileRules(std::vector<Interval> intervals) : intervals_(std::move(intervals)) {}

  Reading At(std::int64_t utcSeconds) const override {
    const std::int64_t t = utcSeconds - text::k1900To1970;
    // The last interval whose beginning is not after t (the first begins at the far past).
    const auto i = std::upper_bound(intervals_.begin() + 1, intervals_.end(), t,
                                    [](std::int64_t x, const Interval& j) { return x < j.begin; }) -
                   1;
    return i->reading;
  }

  LocalLookup AtLocal(std::int64_t localSeconds) const override {
    const std::int64_t t = localSeconds - text::k1900To1970;
    const std::size_t n = intervals_.size();
    // The first interval that has not ended, on its own clock, by t.
    std::size_t j = 0;
    for (std::size_t lo = 0, hi = n - 1; lo < hi;) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (intervals_[mid + 1].begin + intervals_[mid].reading.offsetSeconds <= t) lo = mid + 1;
      else hi = mid;
      j = lo;
    }
    LocalLookup l;
    const Interval& in = intervals_[j];
    if (j > 0 && in.begin + in.reading.offsetSeconds > t) {
      // The clocks jumped over t at the start of this interval.
      l.result = LocalLookup::Result::kNonexistent;
      l.first = intervals_[j - 1].reading;
      l.second = in.reading;
      l.changeSeconds = in.begin + text::k1900To1970;
      return l;
    }
    l.first = in.reading;
    if (j + 1 < n && intervals_[j + 1].begin + intervals_[j + 1].reading.offsetSeconds <= t) {
      // The next interval's clock has already passed t too: the clocks went back.
      l.result = LocalLookup::Result::kAmbiguous;
      l.second = intervals_[j + 1].reading;
    }
    return l;
  }

 private:
  std::vector<Interval> intervals_;  // at least one; the first from the far past
};

class UtcOnly final : public Rules {
 public:
  Reading At(std::int64_t) const override { return {0, 0, "UTC"}; }
  LocalLookup AtLocal(std::int64_t) const override {
    LocalLookup l;
    l.first = At(0);
    return l;
  }
};

[[noreturn]] void NotAZoneFile(std::string_view name, std::string_view path, std::string_view fault) {
  // A zone file of its own (TZ=/path) is named once.
  throw ZoneError((name == path ? "" : text::Shown(name) + ": ") + ShownPath(path) + " is not a zone file (" +
                  std::string(fault) + ")");
}

}  // namespace

std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path != "/") path += '/';
  return path + std::string(name);
}

std::string DatabaseFolder() {
  if (const char* dir = std::getenv("TZDIR"); dir != nullptr && *dir != '\0') return dir;
  return "/usr/share/zoneinfo";
}

std::shared_ptr<const Rules> RulesFromBytes(std::string_view name, std::string_view path, std::string_view bytes) {
  std::string fault;
  std::optional<tzif::ZoneData> data = tzif::Parse(bytes, fault);
  if (!data) NotAZoneFile(name, path, fault);
  // Past the listed transitions the rule line's, to the last year the program reads.
  tzif::ApplyRule(*data, kLastYearRead);
  std::vector<Interval> intervals;
  intervals.reserve(data->transitions.size() + 1);
  // An abbreviation is shown wherever the zone's clock is (pages, table, almanac,
  // messages): it is taken as a terminal may show it and cut, once, here.
  const auto interval = [&](std::int64_t begin, const tzif::LocalTimeType& type) {
    intervals.push_back(
        {begin, {type.offsetSeconds, 0, text::Shown(type.abbreviation, kShownAbbreviation)}, type.isDaylight});
  };
  interval(std::numeric_limits<std::int64_t>::min(), data->types.front());
  for (std::size_t i = 0; i < data->transitions.size(); ++i)
    interval(data->transitions[i], data->types[data->typeFrom[i]]);
  DaylightParts(intervals);
  return std::make_shared<FileRules>(std::move(intervals));
}

std::shared_ptr<const Rules> LoadRulesFromFile(std::string_view name, const std::string& path) {
  // A file of its own is called by its path wherever the zone is shown: the path must be
  // one that shows as it is.
  if (name == path && text::Shown(path, kShownPath) != path)
    throw ZoneError(ShownPath(path) + " cannot name a zone: it holds characters that cannot be shown, or is too long");
  // Not blocking on a FIFO or a device: they are refused once fstat has said what they are.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if ((error == ENOENT || error == ENOTDIR) && name != path) {
      const std::string folder = DatabaseFolder();
      if (!LooksLikeADatabase(folder))
        throw ZoneError(
            text::Shown(name) + ": the folder " + ShownPath(folder) + WhoNamesTheFolder() + " is " +
            (FolderIsEmpty(folder) ? "empty" : "not a time-zone database (it has no UTC, zone.tab or tzdata.zi)") +
            "; set TZDIR to one, such as /usr/share/zoneinfo, or give --utc-offset");
      throw ZoneError(text::Shown(name) + " is not a time zone of the database at " + ShownPath(folder) +
                      "; give a name such as Europe/Berlin or UTC");
    }
    throw ZoneError((name == path ? "" : text::Shown(name) + ": ") + ShownPath(path) + " cannot be read (" +
                    std::strerror(error) + ")");
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) NotAZoneFile(name, path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) NotAZoneFile(name, path, "a folder");
  if (!S_ISREG(st.st_mode)) NotAZoneFile(name, path, "not a plain file");
  if (st.st_size > static_cast<off_t>(kLargestFile)) NotAZoneFile(name, path, "too large");
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) NotAZoneFile(name, path, std::strerror(errno));
    if (n == 0) break;  // shorter than fstat said: what was read is checked as it is
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return RulesFromBytes(name, path, bytes);
}

std::shared_ptr<const Rules> LoadRules(std::string_view name) {
  if (!ZoneNameShape(name))
    throw ZoneError(text::Shown(name) + " is not a time zone name: give a name such as Europe/Berlin or UTC");
  const std::string folder = DatabaseFolder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw ZoneError(text::Shown(name) + ": no time-zone database at " + ShownPath(folder) +
                    " (set TZDIR, or give --utc-offset)");
  return LoadRulesFromFile(name, InFolder(folder, name));
}

std::shared_ptr<const Rules> UtcRules() { return std::make_shared<UtcOnly>(); }

namespace {

// The bytes of a file, when it is a plain one the reader would take.
std::optional<std::string> FileBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kLargestFile))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The name under which the database holds the very zone of the file at `path`: the
// candidate (what follows "zoneinfo/" in a link or a path, or /etc/timezone's name)
// when the database's file of that name has the same bytes. Empty when none does, as
// for a copy from another release of the database or a file of someone's own.
std::string NameInTheDatabase(const std::string& path, const std::string& candidate) {
  if (candidate.empty() || !ZoneNameShape(candidate)) return "";
  const auto file = FileBytes(path);
  const auto database = FileBytes(InFolder(DatabaseFolder(), candidate));
  return file && database && *file == *database ? candidate : "";
}

// What follows the last "zoneinfo/" of a path (a link's target, say), or "".
std::string AfterZoneinfo(const std::string& path) {
  const auto at = path.rfind("zoneinfo/");
  return at == std::string::npos ? "" : path.substr(at + 9);
}

// The path with every link and "." or ".." resolved, or "".
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out(real);
  std::free(real);
  return out;
}

// The target of a symbolic link, or "".
std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "";
}

}  // namespace

SystemZone FindSystemZone() {
  SystemZone z;
  // /etc/timezone's name, when it has one.
  const auto etcTimezone = [] {
    std::ifstream in("/etc/timezone");
    std::string name;
    in >> name;
    return name;
  };
  // A zone file given by its path is read where it is, whatever folder it lies in; it is
  // called by its database name when the database holds the same zone, else by its path.
  const auto fromFile = [&](const std::string& path, std::string candidate) {
    z.file = path;
    if (candidate.empty()) candidate = AfterZoneinfo(LinkTarget(path));
    if (candidate.empty()) {
      // Where it really lies: inside the database's folder, the rest of the path.
      const std::string real = RealPath(path), folder = RealPath(DatabaseFolder());
      if (!folder.empty() && real.size() > folder.size() + 1 && real.compare(0, folder.size(), folder) == 0 &&
          real[folder.size()] == '/')
        candidate = real.substr(folder.size() + 1);
      else candidate = AfterZoneinfo(real);
    }
    z.name = NameInTheDatabase(path, candidate);
    if (z.name.empty()) z.name = path;
  };
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    z.tried = "TZ=" + text::Shown(name);
    if (!name.empty() && name.front() == '/') {
      fromFile(name, AfterZoneinfo(name));
      return z;
    }
    z.name = name;
    return z;
  }
  struct stat st {};
  if (::lstat("/etc/localtime", &st) == 0) {
    z.tried = "/etc/localtime";
    // A link or a copy of a zone file: its rules are its own; a copy's name is
    // /etc/timezone's, when the database holds that zone with the same rules.
    if (S_ISLNK(st.st_mode) || S_ISREG(st.st_mode)) {
      fromFile("/etc/localtime", S_ISLNK(st.st_mode) ? "" : etcTimezone());
      return z;
    }
  }
  z.tried = "/etc/timezone";
  z.name = etcTimezone();
  if (z.name.empty()) z.tried = "TZ, /etc/localtime and /etc/timezone";
  return z;
}

}  // namespace sky::civil
