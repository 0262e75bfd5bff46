// Database zones through the date library over the system's compiled zone files.
#include <date/tz.h>

// The POSIX-rule zone of the same library, for the years past the last transition the
// compiled files list (they stop in 2037 and carry the rule that goes on in a footer
// line). Its header names hh_mm_ss where C++20's std::chrono has one too; the alias makes
// its one unqualified use find the library's own.
namespace date {
template <class Duration>
using hh_mm_ss_of_date = hh_mm_ss<Duration>;
}  // namespace date
#define hh_mm_ss hh_mm_ss_of_date
#include <date/ptz.h>
#undef hh_mm_ss

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "civil/rules.h"

namespace sky::civil {
namespace {

using std::chrono::seconds;

// 1 January 1900, 0:00, the origin of the counts, on both clocks.
const date::sys_seconds kEpochSys{date::sys_days{date::year{1900} / 1 / 1}};
const date::local_seconds kEpochLocal{date::local_days{date::year{1900} / 1 / 1}};

// An interval of the database that runs on past this has no further transition listed.
const date::sys_seconds kLastListed{date::sys_days{date::year{9999} / 1 / 1}};

constexpr const char* kZoneInfoDirectory = "/usr/share/zoneinfo/";

// The rule line at the end of a compiled zone file (TZif version 2 or later), or empty.
std::string FooterRule(const std::string& name) {
  std::ifstream in(kZoneInfoDirectory + name, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string file = bytes.str();
  if (file.size() < 6 || file.compare(0, 4, "TZif") != 0 || file[4] < '2') return {};
  if (file.back() != '\n') return {};
  const auto start = file.rfind('\n', file.size() - 2);
  if (start == std::string::npos) return {};
  return file.substr(start + 1, file.size() - start - 2);
}

// Read from the compiled files, the library's daylight part says only whether daylight
// saving is in force (it is one minute then); the shift itself is taken as the usual hour.
Reading ReadingOf(const date::sys_info& info) {
  const std::int64_t save = info.save == std::chrono::minutes{0} ? 0 : 3600;
  return {info.offset.count(), save, info.abbrev};
}

class DateRules final : public Rules {
 public:
  DateRules(const date::time_zone* zone, std::optional<Posix::time_zone> after)
      : zone_(zone), after_(std::move(after)) {}

  Reading At(std::int64_t utcSeconds) const override { return ReadingOf(Info(kEpochSys + seconds{utcSeconds})); }

  LocalLookup AtLocal(std::int64_t localSeconds) const override {
    const date::local_info info = Info(kEpochLocal + seconds{localSeconds});
    LocalLookup l;
    l.first = ReadingOf(info.first);
    switch (info.result) {
      case date::local_info::unique: break;
      case date::local_info::ambiguous:
        l.result = LocalLookup::Result::kAmbiguous;
        l.second = ReadingOf(info.second);
        break;
      case date::local_info::nonexistent:
        l.result = LocalLookup::Result::kNonexistent;
        l.second = ReadingOf(info.second);
        l.changeSeconds = (info.second.begin - kEpochSys).count();
        break;
    }
    return l;
  }

 private:
  date::sys_info Info(date::sys_seconds t) const {
    date::sys_info info = zone_->get_info(t);
    if (after_ && info.end >= kLastListed) info = after_->get_info(t);
    return info;
  }
  date::local_info Info(date::local_seconds t) const {
    date::local_info info = zone_->get_info(t);
    if (after_ && info.result == date::local_info::unique && info.first.end >= kLastListed) info = after_->get_info(t);
    return info;
  }

  const date::time_zone* zone_;
  std::optional<Posix::time_zone> after_;  // the footer's rule, when the file has one
};

}  // namespace

std::shared_ptr<const Rules> LoadRules(std::string_view name) {
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(name);
  } catch (const std::exception&) {
    throw ZoneError(std::string(name) + " is not a time zone of the system's database (" + kZoneInfoDirectory +
                    "); give a name such as Europe/Berlin or UTC");
  }
  // Only a rule with daylight saving adds anything: without one the last listed
  // interval already runs on for ever (and the library leaves the daylight part of such
  // a rule's answer unset).
  std::optional<Posix::time_zone> after;
  if (const std::string rule = FooterRule(zone->name()); rule.find(',') != std::string::npos) {
    try {
      after.emplace(rule);
    } catch (const std::exception&) {
      // A rule the library cannot read: the listed transitions alone are used.
    }
  }
  return std::make_shared<DateRules>(zone, std::move(after));
}

std::string SystemZoneName(std::string& tried) {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    tried = "TZ=" + name;
    // A path into the database names the zone by what follows the database's folder.
    if (const auto at = name.find("zoneinfo/"); !name.empty() && name.front() == '/' && at != std::string::npos)
      name = name.substr(at + 9);
    return name;
  }
  tried = "/etc/localtime";
  char target[4096];
  const ssize_t n = readlink("/etc/localtime", target, sizeof target - 1);
  if (n > 0) {
    const std::string link(target, static_cast<std::size_t>(n));
    if (const auto at = link.find("zoneinfo/"); at != std::string::npos) return link.substr(at + 9);
  }
  tried = "/etc/timezone";
  std::ifstream in("/etc/timezone");
  std::string name;
  if (in >> name) return name;
  tried = "TZ, /etc/localtime and /etc/timezone";
  return {};
}

}  // namespace sky::civil
