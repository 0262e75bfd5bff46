// The four kinds of zone behind one value; database zones through rules.h.
#include "civil/zone.h"

#include <charconv>
#include <cstdlib>

#include "civil/calendar.h"
#include "civil/numbered_zones.h"
#include "civil/rules.h"
#include "text/text.h"

namespace sky::civil {
namespace {

// Each factory builds a Zone by filling either a constant reading or a shared set of rules, and
// the presence of rules decides later how questions are answered. FromText picks the factory from
// the first character of the text. At goes from instant to clock and InstantOf from clock to
// instant, while the formatting functions turn an instant and its reading into text.
constexpr std::int64_t kSecondsPerHour = 3600;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Accepts one or two decimal digits and nothing else, so a stray sign, a space or the empty part
// before the point in ".30" is refused. The value is written only on success.
bool Digits(std::string_view digits, int& value) {
  if (digits.empty() || digits.size() > 2) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return true;
}

}  // namespace

Zone Zone::Numbered(int number) {
  if (number < kFirstZone || number > kLastZone)
    throw ZoneError("zone " + std::to_string(number) + " is not one of the numbered zones 1 to 9");
  Zone z;
  z.kind_ = Kind::kNumbered;
  z.number_ = number;
  z.label_ = std::to_string(number);
  // The table's hours are added to the clock to get GMT; they hold the daylight hour.
  const float hoursToGmt = ZoneHoursToGmt(static_cast<float>(number));
  // The sign flips because the table counts from the clock to GMT: 5 hours there become -18000 s
  // here.
  z.fixed_.offsetSeconds = -static_cast<std::int64_t>(hoursToGmt) * kSecondsPerHour;
  z.fixed_.saveSeconds = static_cast<std::int64_t>(ZoneDaylightHour(number)) * kSecondsPerHour;
  z.fixed_.abbreviation = std::string(ZoneAbbreviation(number));
  return z;
}

Zone Zone::FixedOffset(std::string_view text) {
  // Quotes the whole text as given, since the parsing below eats into its own copy of the view.
  const auto bad = [&] {
    return ZoneError(text::Shown(text) +
                     " is not an offset: give hours from UTC, east positive, with optional minutes: +1, "
                     "-3.30, +5.45 (from -12 to +14)");
  };
  std::string_view rest = text;
  int sign = 1;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    sign = rest.front() == '-' ? -1 : 1;
    rest.remove_prefix(1);
  }
  // Without a point, find gives npos and substr(0, npos) takes all that is left as hours.
  const auto point = rest.find('.');
  int hours = 0, minutes = 0;
  if (!Digits(rest.substr(0, point), hours)) throw bad();
  if (point != std::string_view::npos) {
    const std::string_view m = rest.substr(point + 1);
    // Digits alone would take a single digit, so the size test keeps "+5.5" from being read as
    // five minutes.
    if (m.size() != 2 || !Digits(m, minutes) || minutes > 59) throw bad();
  }
  // The sign applies to the whole sum, not to the hours, so "-0.30" gives -1800 s although its
  // hours are zero.
  const std::int64_t offset = sign * (hours * kSecondsPerHour + minutes * 60);
  // The limit is on the total: "+14.30" is 52200 s, past 50400, and is refused.
  if (offset < -12 * kSecondsPerHour || offset > 14 * kSecondsPerHour) throw bad();
  Zone z;
  z.kind_ = Kind::kFixedOffset;
  z.label_ = std::string(text);
  z.fixed_.offsetSeconds = offset;
  z.fixed_.abbreviation = NumericAbbreviation(offset);
  return z;
}

Zone Zone::Named(std::string_view name) {
  Zone z;
  z.kind_ = Kind::kNamed;
  z.label_ = std::string(name);
  z.rules_ = LoadRules(name);
  return z;
}

Zone Zone::FromFile(std::string_view path) {
  Zone z;
  z.kind_ = Kind::kNamed;
  z.label_ = std::string(path);
  z.rules_ = LoadRulesFromFile(path, z.label_);
  return z;
}

Zone Zone::SystemLocal() {
  const SystemZone system = FindSystemZone();
  Zone z;
  z.kind_ = Kind::kNamed;
  if (system.name.empty()) {
    // Nothing names a zone: UTC, which needs no database.
    z.label_ = "UTC";
    z.rules_ = UtcRules();
    return z;
  }
  z.label_ = system.name;
  try {
    // An empty file means the name is to be looked up in the database.
    z.rules_ = system.file.empty() ? LoadRules(system.name) : LoadRulesFromFile(system.name, system.file);
  } catch (const ZoneError& e) {
    throw ZoneError("the system's zone (" + system.tried + ") cannot be used: " + e.what());
  }
  return z;
}

// Only a sign marks an offset: "5" is numbered zone 5 here, though FixedOffset would read it as
// five hours east. "0", "10" and "5.45" are refused, and blank text goes on to Named.
Zone Zone::FromText(std::string_view text) {
  const std::string_view t = Trimmed(text);
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) return FixedOffset(t);
  if (!t.empty() && t.front() == '/') return FromFile(t);
  if (!t.empty() && t.front() >= '0' && t.front() <= '9') {
    if (t.size() == 1 && t.front() != '0') return Numbered(t.front() - '0');
    throw ZoneError(text::Shown(t) +
                    " is not a zone: give a number 1 to 9, a name such as Europe/Berlin, or an "
                    "offset such as +1 or -3.30");
  }
  return Named(t);
}

Reading Zone::At(std::int64_t utcSeconds) const { return rules_ ? rules_->At(utcSeconds) : fixed_; }

std::int64_t Zone::InstantOf(std::int64_t localMinutes) const {
  const std::int64_t localSeconds = localMinutes * 60;
  // A constant offset has no gaps or repeats, so one subtraction settles it.
  if (!rules_) return localSeconds - fixed_.offsetSeconds;
  const LocalLookup l = rules_->AtLocal(localSeconds);
  if (l.result == LocalLookup::Result::kNonexistent) {
    // The change is one UTC instant, read on the clock before and after it: 01:00 UTC with offsets
    // 3600 and 7200 gives a gap from 02:00 to 03:00.
    const std::int64_t from = (l.changeSeconds + l.first.offsetSeconds) / 60;
    const std::int64_t to = (l.changeSeconds + l.second.offsetSeconds) / 60;
    // A jump past midnight (a zone that skipped a day) gives the dates of both ends.
    const bool overMidnight = from / 1440 != to / 1440;
    const auto at = [&](std::int64_t minutes) { return overMidnight ? WallClockText(minutes) : ClockText(minutes); };
    throw ZoneError(WallClockText(localMinutes) + " does not exist in " + text::Shown(label_) +
                    ": the clocks go forward from " + at(from) + " " + l.first.abbreviation + " to " + at(to) + " " +
                    l.second.abbreviation);
  }
  // Unique, or the first of the two: the offset before the change.
  return localSeconds - l.first.offsetSeconds;
}

std::int64_t SecondsFrom1900(std::chrono::system_clock::time_point t) {
  using std::chrono::seconds;
  // 2208988800 s from 1900 to the system clock's epoch of 1970.
  return std::chrono::floor<seconds>(t).time_since_epoch().count() + text::k1900To1970;
}

// Works on whole minutes, dropping seconds: 20700 s is 345 minutes, whose digits come out as 0, 5,
// 4, 5 for "+0545".
std::string NumericAbbreviation(std::int64_t offsetSeconds) {
  const std::int64_t m = std::llabs(offsetSeconds) / 60;
  std::string text = offsetSeconds < 0 ? "-" : "+";
  text += static_cast<char>('0' + m / 600);
  text += static_cast<char>('0' + m / 60 % 10);
  text += static_cast<char>('0' + m % 60 / 10);
  text += static_cast<char>('0' + m % 10);
  return text;
}

std::string IsoLocalText(std::int64_t utcSeconds, const Reading& reading) {
  std::string text;
  AppendIsoLocalText(text, utcSeconds, reading);
  return text;
}

void AppendIsoLocalText(std::string& out, std::int64_t utcSeconds, const Reading& reading) {
  const std::int64_t local = reading.LocalMinutes(utcSeconds);
  const WallClock w = WallClockOf(local);
  // Holds all that follows the year, 18 characters from "-03-29" to "+01:00"; the year goes
  // straight to the output because its length can vary.
  char text[32];
  char* p = text;
  // Writes exactly two digits, so the value must lie in 0 to 99.
  const auto two = [&p](std::int64_t v) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
  };
  const std::string year = std::to_string(w.date.year);
  out += year;
  *p++ = '-';
  two(w.date.month);
  *p++ = '-';
  two(w.date.day);
  *p++ = 'T';
  two(w.minuteOfDay / 60);
  *p++ = ':';
  two(w.minuteOfDay % 60);
  // The sign is written separately, as a negative value would spoil the digits.
  const std::int64_t m = std::llabs(reading.offsetSeconds) / 60;
  *p++ = reading.offsetSeconds < 0 ? '-' : '+';
  two(m / 60);
  *p++ = ':';
  two(m % 60);
  out.append(text, static_cast<std::size_t>(p - text));
}

}  // namespace sky::civil
