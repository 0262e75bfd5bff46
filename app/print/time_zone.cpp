// Named zones through the date library over the system's tzdata, and fixed offsets.
#include "time_zone.h"

#include <date/tz.h>

// The POSIX-rule zone of the same library, for the years past the last transition the
// compiled tzdata files list (they stop in 2037 and carry the rule that goes on in a
// footer line). Its header names hh_mm_ss where C++20's std::chrono has one too; the
// alias makes its one unqualified use find the library's own.
namespace date {
template <class Duration>
using hh_mm_ss_of_date = hh_mm_ss<Duration>;
}  // namespace date
#define hh_mm_ss hh_mm_ss_of_date
#include <date/ptz.h>
#undef hh_mm_ss

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "cli.h"
#include "series.h"

namespace sky::print {
namespace {

using std::chrono::seconds;

// 1 January 1900, 0:00, the origin of the series' count, on both clocks.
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

// d/m/yyyy h:mm of a wall-clock time, as the messages show it.
std::string WallClockText(std::int64_t localMinutes) {
  const mainflow::ObservationTexts t = TextsAt({}, localMinutes);
  std::string time = t.timeText;
  time[time.find('.')] = ':';
  return t.dayText + "/" + t.monthText + "/" + t.yearText + " " + time;
}

std::string ClockOnly(std::int64_t localMinutes) {
  const std::string text = WallClockText(localMinutes);
  return text.substr(text.find(' ') + 1);
}

// "+0545" style, for an offset the database writes without letters.
std::string NumericAbbreviation(std::int64_t offsetSeconds) {
  const std::int64_t m = std::llabs(offsetSeconds) / 60;
  std::string text = offsetSeconds < 0 ? "-" : "+";
  text += static_cast<char>('0' + m / 600);
  text += static_cast<char>('0' + m / 60 % 10);
  text += static_cast<char>('0' + m % 60 / 10);
  text += static_cast<char>('0' + m % 10);
  return text;
}

}  // namespace

struct GivenTimeZone::Rules {
  const date::time_zone* zone = nullptr;
  std::optional<Posix::time_zone> after;  // the footer's rule, when the file has one

  date::sys_info Info(date::sys_seconds t) const {
    date::sys_info info = zone->get_info(t);
    if (after && info.end >= kLastListed) info = after->get_info(t);
    return info;
  }
  date::local_info Info(date::local_seconds t) const {
    date::local_info info = zone->get_info(t);
    if (after && info.result == date::local_info::unique && info.first.end >= kLastListed) info = after->get_info(t);
    return info;
  }
};

GivenTimeZone GivenTimeZone::Named(const std::string& name) {
  auto rules = std::make_shared<Rules>();
  try {
    rules->zone = date::locate_zone(name);
  } catch (const std::exception&) {
    throw UsageError("--tz " + name + " is not a time zone of the system's database (" + kZoneInfoDirectory +
                     "); give a name such as Europe/Berlin or UTC");
  }
  // Only a rule with daylight saving adds anything: without one the last listed
  // interval already runs on for ever (and the library leaves the daylight part of such
  // a rule's answer unset).
  if (const std::string rule = FooterRule(rules->zone->name()); rule.find(',') != std::string::npos) {
    try {
      rules->after.emplace(rule);
    } catch (const std::exception&) {
      // A rule the library cannot read: the listed transitions alone are used.
    }
  }
  GivenTimeZone z;
  z.label_ = name;
  z.rules_ = std::move(rules);
  return z;
}

GivenTimeZone GivenTimeZone::FixedOffset(std::string_view text) {
  const auto bad = [&] {
    return UsageError("--utc-offset " + std::string(text) +
                      " must be hours from UTC, east positive, with optional minutes: +1, "
                      "-3.30, +5.45 (from -12 to +14)");
  };
  std::string_view rest = text;
  int sign = 1;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    sign = rest.front() == '-' ? -1 : 1;
    rest.remove_prefix(1);
  }
  const auto point = rest.find('.');
  const std::string_view hoursText = rest.substr(0, point);
  int hours = 0, mins = 0;
  const auto whole = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.size() > 2) return false;
    for (const char c : digits)
      if (c < '0' || c > '9') return false;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return true;
  };
  if (!whole(hoursText, hours)) throw bad();
  if (point != std::string_view::npos) {
    const std::string_view m = rest.substr(point + 1);
    if (m.size() != 2 || !whole(m, mins) || mins > 59) throw bad();
  }
  const std::int64_t offset = sign * (hours * 3600 + mins * 60);
  if (offset < -12 * 3600 || offset > 14 * 3600) throw bad();
  GivenTimeZone z;
  z.label_ = std::string(text);
  z.fixedOffset_ = offset;
  z.fixedAbbreviation_ = NumericAbbreviation(offset);
  return z;
}

GivenTimeZone GivenTimeZone::SystemLocal(const std::string& fallback) {
  try {
    return Named(date::current_zone()->name());
  } catch (const std::exception&) {
    return Named(fallback);
  }
}

ZoneReading GivenTimeZone::At(std::int64_t utcSeconds) const {
  ZoneReading r;
  if (!rules_) {
    r.offsetSeconds = fixedOffset_;
    r.abbreviation = fixedAbbreviation_;
  } else {
    const date::sys_info info = rules_->Info(kEpochSys + seconds{utcSeconds});
    r.offsetSeconds = info.offset.count();
    r.saveSeconds = std::chrono::duration_cast<seconds>(info.save).count();
    r.abbreviation = info.abbrev;
  }
  const std::int64_t local = utcSeconds + r.offsetSeconds;
  r.localMinutes = local >= 0 ? local / 60 : (local - 59) / 60;
  return r;
}

std::int64_t GivenTimeZone::InstantOf(std::int64_t localMinutes) const {
  const std::int64_t localSeconds = localMinutes * 60;
  if (!rules_) return localSeconds - fixedOffset_;
  const date::local_info info = rules_->Info(kEpochLocal + seconds{localSeconds});
  switch (info.result) {
    case date::local_info::unique:
    case date::local_info::ambiguous:  // the first of the two: the offset before the change
      return localSeconds - info.first.offset.count();
    case date::local_info::nonexistent: {
      const std::int64_t change = (info.second.begin - kEpochSys).count();
      const std::int64_t from = (change + info.first.offset.count()) / 60;
      const std::int64_t to = (change + info.second.offset.count()) / 60;
      throw UsageError(WallClockText(localMinutes) + " does not exist in " + label_ + ": the clocks go forward from " +
                       ClockOnly(from) + " " + info.first.abbrev + " to " + ClockOnly(to) + " " + info.second.abbrev);
    }
  }
  return localSeconds - info.first.offset.count();
}

std::int64_t SecondsFrom1900(std::chrono::system_clock::time_point t) {
  return (std::chrono::floor<seconds>(t) - kEpochSys).count();
}

ephemeris::GivenZone ZoneValues(const ZoneReading& r) {
  ephemeris::GivenZone z;
  const double offset = static_cast<double>(r.offsetSeconds) / 3600;
  const double save = static_cast<double>(r.saveSeconds) / 3600;
  z.hoursToGmt = static_cast<float>(-offset);
  z.daylightHour = static_cast<float>(save);
  // The standard time's meridian, west positive: 15 degrees for every hour behind UTC.
  z.meridian = static_cast<float>((save - offset) * 15);
  z.abbreviation = r.abbreviation;
  return z;
}

}  // namespace sky::print
