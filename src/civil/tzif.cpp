#include "civil/tzif.h"

namespace sky::civil::tzif {
namespace {

// A real file holds no instant near the ends of a 64-bit count (zic's earliest is -2^59);
// keeping them away from the ends lets an offset be added to any of them.
constexpr std::int64_t kFarthestInstant = std::int64_t{1} << 62;
// The widest offsets the format allows: under 26 hours either way.
constexpr std::int32_t kLeastOffset = -89999, kGreatestOffset = 93599;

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
  // Leap seconds are not counted in the instants the program works with; the indicators
  // matter only to a zic reading POSIX TZ strings it was not given. Both are skipped.
  std::string_view skipped;
  in.Take(h.leapCount * (timeSize + 4) + h.isStdCount + h.isUtCount, skipped);
  return true;
}

bool ReadBlock(Cursor& in, Header& h, std::uint64_t timeSize, ZoneData& z, std::string& fault) {
  if (!ReadHeader(in, h, fault)) return false;
  if (h.DataSize(timeSize) > in.left()) return fault = "truncated", false;
  return ReadData(in, h, timeSize, z, fault);
}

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
  bool Number(int maxDigits, int least, int most) {
    if (!Digit()) return false;
    int v = 0;
    for (int n = 0; n < maxDigits && Digit(); ++n) v = v * 10 + (s_[i_++] - '0');
    return !Digit() && v >= least && v <= most;
  }
  bool Name() {
    std::size_t n = 0;
    if (Skip('<')) {
      for (; i_ < s_.size() && s_[i_] != '>'; ++i_, ++n) {
        const char c = s_[i_];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-'))
          return false;
      }
      return Skip('>') && n >= 3;
    }
    for (; i_ < s_.size() && ((s_[i_] >= 'A' && s_[i_] <= 'Z') || (s_[i_] >= 'a' && s_[i_] <= 'z')); ++i_) ++n;
    return n >= 3;
  }
  bool Time(int mostHours, bool sign) {
    if (sign && !Skip('+')) Skip('-');
    if (!Number(3, 0, mostHours)) return false;
    for (int part = 0; part < 2 && Skip(':'); ++part)
      if (!Number(2, 0, 59)) return false;
    return true;
  }
  bool Date() {
    if (Skip('J')) {
      if (!Number(3, 1, 365)) return false;
    } else if (Skip('M')) {
      if (!Number(2, 1, 12) || !Skip('.') || !Number(1, 1, 5) || !Skip('.') || !Number(1, 0, 6)) return false;
    } else if (!Number(3, 0, 365)) {
      return false;
    }
    return !Skip('/') || Time(167, true);
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

bool WellFormedRule(std::string_view rule) {
  RuleReader r(rule);
  if (!r.Name() || !r.Time(24, true)) return false;
  if (r.done()) return true;
  if (!r.Name()) return false;
  if (!r.done() && !r.Peek(',') && !r.Time(24, true)) return false;
  if (r.done()) return true;
  return r.Skip(',') && r.Date() && r.Skip(',') && r.Date() && r.done();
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
