#include "civil/tzif.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "civil/calendar.h"
#include "text/text.h"

namespace sky::civil::tzif {
namespace {

// A real file holds no instant near the ends of a 64-bit count (zic's earliest is -2^59);
// keeping them away from the ends lets an offset be added to any of them.
constexpr std::int64_t kFarthestInstant = std::int64_t{1} << 62;
// The widest offsets the format allows: under 26 hours either way.
constexpr std::int32_t kLeastOffset = -89999, kGreatestOffset = 93599;
// Leap seconds in all: 27 since 1972; a count far past any the clocks could gather is damage.
constexpr std::int32_t kMostLeapSeconds = 10000;

// Reads forward through the bytes; every read first checks that the bytes are there.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size(); }
  bool Take(std::size_t n, std::string_view& out) {
    if (n > bytes_.size()) return false;
    out = bytes_.substr(0, n);
    bytes_.remove_prefix(n);
    return true;
  }
  std::string_view rest() const { return bytes_; }

 private:
  std::string_view bytes_;
};

std::uint64_t BigEndian(std::string_view b) {
  std::uint64_t v = 0;
  for (const char c : b) v = v << 8 | static_cast<unsigned char>(c);
  return v;
}
std::int32_t Signed32(std::string_view b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(BigEndian(b)));
}
std::int64_t Signed64(std::string_view b) { return static_cast<std::int64_t>(BigEndian(b)); }

struct Header {
  char version = 0;
  std::uint64_t isUtCount = 0, isStdCount = 0, leapCount = 0, timeCount = 0, typeCount = 0, charCount = 0;

  // The bytes of the data block that follows, with 4- or 8-byte instants. The counts are
  // at most 2^32 each, so the sum cannot overflow 64 bits.
  std::uint64_t DataSize(std::uint64_t timeSize) const {
    return timeCount * timeSize + timeCount + typeCount * 6 + charCount + leapCount * (timeSize + 4) + isStdCount +
           isUtCount;
  }
};

bool ReadHeader(Cursor& in, Header& h, std::string& fault) {
  std::string_view b;
  if (!in.Take(44, b)) return fault = "truncated", false;
  if (b.substr(0, 4) != "TZif") return fault = "no TZif magic", false;
  h.version = b[4];
  if (h.version != '\0' && h.version != '2' && h.version != '3' && h.version != '4')
    return fault = "unknown version", false;
  h.isUtCount = BigEndian(b.substr(20, 4));
  h.isStdCount = BigEndian(b.substr(24, 4));
  h.leapCount = BigEndian(b.substr(28, 4));
  h.timeCount = BigEndian(b.substr(32, 4));
  h.typeCount = BigEndian(b.substr(36, 4));
  h.charCount = BigEndian(b.substr(40, 4));
  if (h.typeCount == 0 || h.typeCount > 256) return fault = "bad count of time types", false;
  if (h.charCount == 0) return fault = "no abbreviations", false;
  if ((h.isUtCount != 0 && h.isUtCount != h.typeCount) || (h.isStdCount != 0 && h.isStdCount != h.typeCount))
    return fault = "bad count of indicators", false;
  return true;
}

// One data block, its counts already checked against the bytes left.
bool ReadData(Cursor& in, const Header& h, std::uint64_t timeSize, ZoneData& z, std::string& fault) {
  std::string_view times, indices, types, chars;
  in.Take(h.timeCount * timeSize, times);
  in.Take(h.timeCount, indices);
  in.Take(h.typeCount * 6, types);
  in.Take(h.charCount, chars);
  z.transitions.reserve(h.timeCount);
  for (std::uint64_t i = 0; i < h.timeCount; ++i) {
    const std::string_view b = times.substr(i * timeSize, timeSize);
    const std::int64_t t = timeSize == 8 ? Signed64(b) : Signed32(b);
    if (t < -kFarthestInstant || t > kFarthestInstant) return fault = "transition out of range", false;
    if (!z.transitions.empty() && t <= z.transitions.back()) return fault = "transitions out of order", false;
    z.transitions.push_back(t);
  }
  z.typeFrom.reserve(h.timeCount);
  for (const char c : indices) {
    const auto index = static_cast<unsigned char>(c);
    if (index >= h.typeCount) return fault = "time type index out of range", false;
    z.typeFrom.push_back(index);
  }
  z.types.reserve(h.typeCount);
  for (std::uint64_t i = 0; i < h.typeCount; ++i) {
    const std::string_view b = types.substr(i * 6, 6);
    LocalTimeType t;
    t.offsetSeconds = Signed32(b.substr(0, 4));
    if (t.offsetSeconds < kLeastOffset || t.offsetSeconds > kGreatestOffset)
      return fault = "offset out of range", false;
    const auto dst = static_cast<unsigned char>(b[4]);
    if (dst > 1) return fault = "bad daylight flag", false;
    t.isDaylight = dst == 1;
    const auto at = static_cast<unsigned char>(b[5]);
    const std::size_t end = chars.find('\0', at);
    if (at >= chars.size() || end == std::string_view::npos) return fault = "abbreviation index out of range", false;
    t.abbreviation = std::string(chars.substr(at, end - at));
    z.types.push_back(std::move(t));
  }
  // A file of the right/ kind counts the leap seconds in its instants (its transitions
  // and its leap records alike); the program's instants, as the system clock's, do not.
  // Each transition loses the leap seconds counted before it, as the C library's reader
  // takes them off before it reads the clock, so that the clocks change at the same
  // wall-clock time as in the file without leap seconds.
  std::string_view leaps;
  in.Take(h.leapCount * (timeSize + 4), leaps);
  std::vector<std::pair<std::int64_t, std::int32_t>> corrections;  // from when, how many
  corrections.reserve(h.leapCount);
  for (std::uint64_t i = 0; i < h.leapCount; ++i) {
    const std::string_view b = leaps.substr(i * (timeSize + 4), timeSize + 4);
    const std::int64_t at = timeSize == 8 ? Signed64(b.substr(0, 8)) : Signed32(b.substr(0, 4));
    const std::int32_t correction = Signed32(b.substr(timeSize, 4));
    const std::int32_t before = corrections.empty() ? 0 : corrections.back().second;
    if (at < -kFarthestInstant || at > kFarthestInstant || (!corrections.empty() && at <= corrections.back().first) ||
        correction < -kMostLeapSeconds || correction > kMostLeapSeconds ||
        (!corrections.empty() && (correction - before < -1 || correction - before > 1)))
      return fault = "bad leap second records", false;
    corrections.emplace_back(at, correction);
  }
  if (!corrections.empty()) {
    std::size_t next = 0;
    std::int32_t counted = 0;
    for (std::int64_t& t : z.transitions) {
      while (next < corrections.size() && corrections[next].first <= t) counted = corrections[next++].second;
      t -= counted;
    }
    for (std::size_t i = 1; i < z.transitions.size(); ++i)
      if (z.transitions[i] <= z.transitions[i - 1]) return fault = "transitions out of order", false;
  }
  // The indicators matter only to a zic reading POSIX TZ strings it was not given.
  std::string_view skipped;
  in.Take(h.isStdCount + h.isUtCount, skipped);
  return true;
}

bool ReadBlock(Cursor& in, Header& h, std::uint64_t timeSize, ZoneData& z, std::string& fault) {
  if (!ReadHeader(in, h, fault)) return false;
  if (h.DataSize(timeSize) > in.left()) return fault = "truncated", false;
  return ReadData(in, h, timeSize, z, fault);
}

// The day a rule line changes the clocks on: Jn (1 to 365, 29 February never counted), n
// (0 to 365, counted) or Mm.w.d (weekday d, 0 Sunday, of week w of month m, 5 the last);
// and the local time of the change, 2:00 unless given, -167 to 167 hours.
struct RuleDate {
  char kind = 'M';  // 'J', 'n' or 'M'
  int day = 0;
  int month = 0;
  int week = 0;
  int weekday = 0;
  std::int32_t seconds = 7200;
};

// A rule line read: the standard type, and with daylight saving its type and the dates
// it begins (on the standard clock) and ends (on the daylight clock).
struct Rule {
  LocalTimeType standard;
  LocalTimeType daylight{0, true, {}};
  bool changes = false;
  RuleDate start, end;
};

// The POSIX TZ rule grammar, each field checked for its range.
class RuleReader {
 public:
  explicit RuleReader(std::string_view s) : s_(s) {}
  bool done() const { return i_ == s_.size(); }
  bool Peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
  bool Skip(char c) {
    if (!Peek(c)) return false;
    ++i_;
    return true;
  }
  bool Digit() const { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; }
  bool Number(int maxDigits, int least, int most, int& v) {
    if (!Digit()) return false;
    v = 0;
    for (int n = 0; n < maxDigits && Digit(); ++n) v = v * 10 + (s_[i_++] - '0');
    return !Digit() && v >= least && v <= most;
  }
  bool Name(std::string& name) {
    const std::size_t from = i_;
    if (Skip('<')) {
      for (; i_ < s_.size() && s_[i_] != '>'; ++i_) {
        const char c = s_[i_];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-'))
          return false;
      }
      name = std::string(s_.substr(from + 1, i_ - from - 1));
      return Skip('>') && name.size() >= 3;
    }
    for (; i_ < s_.size() && ((s_[i_] >= 'A' && s_[i_] <= 'Z') || (s_[i_] >= 'a' && s_[i_] <= 'z')); ++i_) {}
    name = std::string(s_.substr(from, i_ - from));
    return name.size() >= 3;
  }
  bool Time(int mostHours, bool sign, std::int32_t& seconds) {
    bool negative = false;
    if (sign && !Skip('+')) negative = Skip('-');
    int v = 0;
    if (!Number(3, 0, mostHours, v)) return false;
    seconds = v * 3600;
    for (int part = 0, scale = 60; part < 2 && Skip(':'); ++part, scale /= 60) {
      if (!Number(2, 0, 59, v)) return false;
      seconds += v * scale;
    }
    if (negative) seconds = -seconds;
    return true;
  }
  bool Date(RuleDate& d) {
    if (Skip('J')) {
      d.kind = 'J';
      if (!Number(3, 1, 365, d.day)) return false;
    } else if (Skip('M')) {
      d.kind = 'M';
      if (!Number(2, 1, 12, d.month) || !Skip('.') || !Number(1, 1, 5, d.week) || !Skip('.') ||
          !Number(1, 0, 6, d.weekday))
        return false;
    } else {
      d.kind = 'n';
      if (!Number(3, 0, 365, d.day)) return false;
    }
    return !Skip('/') || Time(167, true, d.seconds);
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// The offsets are written west of Greenwich positive; the types hold them east positive.
std::optional<Rule> ReadRule(std::string_view text) {
  RuleReader r(text);
  Rule rule;
  std::int32_t west = 0;
  if (!r.Name(rule.standard.abbreviation) || !r.Time(24, true, west)) return std::nullopt;
  rule.standard.offsetSeconds = -west;
  if (r.done()) return rule;
  if (!r.Name(rule.daylight.abbreviation)) return std::nullopt;
  rule.daylight.offsetSeconds = rule.standard.offsetSeconds + 3600;
  if (!r.done() && !r.Peek(',')) {
    if (!r.Time(24, true, west)) return std::nullopt;
    rule.daylight.offsetSeconds = -west;
  }
  if (r.done()) return rule;
  if (!r.Skip(',') || !r.Date(rule.start) || !r.Skip(',') || !r.Date(rule.end) || !r.done()) return std::nullopt;
  rule.changes = true;
  return rule;
}

// Days from 1900 of a rule's date in `year`.
std::int64_t DayOf(const RuleDate& d, int year) {
  const std::int64_t january1 = DaysFrom1900(year, 1, 1);
  if (d.kind == 'J') return january1 + d.day - 1 + (IsLeapYear(year) && d.day >= 60 ? 1 : 0);
  if (d.kind == 'n') return january1 + d.day;
  const std::int64_t first = DaysFrom1900(year, d.month, 1);
  // 1 January 1900 was a Monday.
  const auto firstWeekday = static_cast<int>(((first + 1) % 7 + 7) % 7);
  std::int64_t day = first + (d.weekday - firstWeekday + 7) % 7 + 7 * (d.week - 1);
  if (day >= first + DaysInMonth(year, d.month)) day -= 7;  // week 5: the last
  return day;
}

// Seconds from 1970 of a rule's change in `year`, on a clock `offsetSeconds` east.
std::int64_t InstantOf(const RuleDate& d, int year, std::int32_t offsetSeconds) {
  return DayOf(d, year) * 86400 + d.seconds - offsetSeconds - text::k1900To1970;
}

}  // namespace

bool WellFormedRule(std::string_view rule) { return ReadRule(rule).has_value(); }

void ApplyRule(ZoneData& z, int lastYear) {
  const std::optional<Rule> rule = ReadRule(z.footer);
  if (!rule || !rule->changes) return;
  // The rule's two types, among the file's or added to them (a type is an 8-bit index).
  const auto typeIndex = [&z](const LocalTimeType& t) -> std::optional<std::uint8_t> {
    const auto found = std::find(z.types.begin(), z.types.end(), t);
    if (found != z.types.end()) return static_cast<std::uint8_t>(found - z.types.begin());
    if (z.types.size() > 0xFF) return std::nullopt;
    z.types.push_back(t);
    return static_cast<std::uint8_t>(z.types.size() - 1);
  };
  const std::optional<std::uint8_t> standard = typeIndex(rule->standard), daylight = typeIndex(rule->daylight);
  if (!standard || !daylight) return;

  // From the year before the last listed change (or from before any year the program
  // counts), each year's two changes, in order; one that leaves the clock as it was is
  // no change, and of two at the same instant the later stands.
  const bool listed = !z.transitions.empty();
  std::uint8_t current = listed ? z.typeFrom.back() : 0;
  const std::int64_t last = listed ? z.transitions.back() : std::numeric_limits<std::int64_t>::min();
  constexpr int kEarliestYear = 1599;
  const std::int64_t lastDay = last / 86400 + DaysFrom1900(1970, 1, 1);
  const int firstYear = listed && lastDay > DaysFrom1900(kEarliestYear + 1, 1, 1)
                            ? DateOf(std::min(lastDay, DaysFrom1900(lastYear + 1, 1, 1))).year - 1
                            : kEarliestYear;
  for (int year = firstYear; year <= lastYear; ++year) {
    std::pair<std::int64_t, std::uint8_t> changes[] = {
        {InstantOf(rule->start, year, rule->standard.offsetSeconds), *daylight},
        {InstantOf(rule->end, year, rule->daylight.offsetSeconds), *standard}};
    if (changes[1].first < changes[0].first) std::swap(changes[0], changes[1]);
    for (const auto& [at, type] : changes) {
      if (at <= last || z.types[type] == z.types[current]) continue;
      if (!z.transitions.empty() && at <= z.transitions.back()) {
        z.typeFrom.back() = type;
      } else {
        z.transitions.push_back(at);
        z.typeFrom.push_back(type);
      }
      current = type;
    }
  }
}

std::optional<ZoneData> Parse(std::string_view bytes, std::string& fault) {
  Cursor in(bytes);
  Header first;
  ZoneData z;
  if (!ReadBlock(in, first, 4, z, fault)) return std::nullopt;
  if (first.version == '\0') {
    if (in.left() != 0) return fault = "bytes after the data", std::nullopt;
    return z;
  }
  // Version 2 and later repeat the data with 64-bit instants, then give the rule line;
  // the first block is only passed over.
  z = ZoneData{};
  Header second;
  if (!ReadBlock(in, second, 8, z, fault)) return std::nullopt;
  const std::string_view rest = in.rest();
  if (rest.size() < 2 || rest.front() != '\n')
    return fault = rest.empty() ? "truncated" : "bad rule line", std::nullopt;
  const std::size_t end = rest.find('\n', 1);
  if (end == std::string_view::npos) return fault = "truncated", std::nullopt;
  if (end + 1 != rest.size()) return fault = "bytes after the rule line", std::nullopt;
  z.footer = std::string(rest.substr(1, end - 1));
  if (!z.footer.empty() && !WellFormedRule(z.footer)) return fault = "bad rule line", std::nullopt;
  return z;
}

}  // namespace sky::civil::tzif
