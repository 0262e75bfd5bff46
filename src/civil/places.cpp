// The zone database's place tables, read and looked up.
#include "civil/places.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "civil/rules.h"
#include "civil/zone.h"
#include "text/text.h"

namespace sky::civil {
namespace {

// No table of the database comes near this; a larger file is not read.
constexpr std::size_t kLargestTable = 1 << 20;

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A name as a user may write it: lower case, blanks and underscores alike, blanks at
// the ends dropped.
std::string Folded(std::string_view name) {
  // Underscores turn into blanks before the trimming, so those at the ends go too: "_New_York "
  // becomes "new york". A name of blanks alone gives an empty string.
  std::string out;
  for (const char c : name) out += c == '_' ? ' ' : Lower(c);
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Cuts at the last slash, so "America/Argentina/Buenos_Aires" gives "Buenos Aires"; a zone without
// a slash is kept whole.
std::string LastPart(std::string_view zone) {
  const auto slash = zone.rfind('/');
  std::string name(slash == std::string_view::npos ? zone : zone.substr(slash + 1));
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// Levenshtein distance, counted in bytes, with one row of the table kept and overwritten for each
// byte of `a`. Two swapped letters cost 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which row[j - 1] has already lost to the current
    // row.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// One row: the coordinates and the zone, or nothing.
std::optional<Place> ReadRow(std::string_view line) {
  if (line.empty() || line.front() == '#') return std::nullopt;
  std::vector<std::string_view> columns;
  while (true) {
    const auto tab = line.find('\t');
    // Without a further tab the count is npos, and the rest of the line becomes the last column.
    columns.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (columns.size() < 3 || columns[2].empty()) return std::nullopt;
  // "+404251-0740023" splits into "+404251" and "-0740023", giving 40.7142 and -74.0064. The
  // search starts at 1 to pass over the latitude's own sign. East stays positive here, the reverse
  // of almanac::Place.
  const std::string_view where = columns[1];
  // The longitude begins at the second sign.
  const auto split = where.find_first_of("+-", 1);
  if (split == std::string_view::npos) return std::nullopt;
  const auto latitude = Iso6709Degrees(where.substr(0, split), 2);
  const auto longitude = Iso6709Degrees(where.substr(split), 3);
  if (!latitude || !longitude) return std::nullopt;
  Place p;
  p.zone = std::string(columns[2]);
  p.name = LastPart(p.zone);
  p.latitude = *latitude;
  p.longitude = *longitude;
  return p;
}

void AddRows(std::vector<Place>& places, std::string_view text, bool onlyNewZones) {
  // Fixed before any row is added, so new rows are compared with the earlier table's only, not
  // with one another.
  const std::size_t known = places.size();
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto place = ReadRow(line);
    // Comments, blank lines and malformed rows are passed over without an error.
    if (!place) continue;
    const auto same = [&](const Place& q) { return q.zone == place->zone; };
    if (onlyNewZones && std::any_of(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(known), same))
      continue;
    places.push_back(std::move(*place));
  }
}

// A table file's text; nothing when it cannot be read as a plain file.
std::optional<std::string> ReadTable(const std::string& path) {
  struct stat st {};
  // Checked before opening, so a folder or a device is never read; stat follows symbolic links, so
  // a link to a plain file is accepted.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kLargestTable))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file yields an empty string, not nothing, so Load takes it as a table without rows.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The number of digits decides the form: with two degree digits, four are degrees and minutes and
// six add seconds; with three, five and seven. Any other length or a character that is not a digit
// gives nothing.
std::optional<double> Iso6709Degrees(std::string_view text, int degreeDigits) {
  if (text.size() < 2 || (text.front() != '+' && text.front() != '-')) return std::nullopt;
  const double sign = text.front() == '-' ? -1 : 1;
  const std::string_view digits = text.substr(1);
  const auto width = static_cast<std::size_t>(degreeDigits);
  if (digits.size() != width + 2 && digits.size() != width + 4) return std::nullopt;
  for (const char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // The digits have been checked above, so stoi has no bad input to throw on.
  const auto number = [&](std::size_t at, std::size_t n) { return std::stoi(std::string(digits.substr(at, n))); };
  const int degrees = number(0, width);
  const int minutes = number(width, 2);
  const int seconds = digits.size() > width + 2 ? number(width + 2, 2) : 0;
  if (minutes > 59 || seconds > 59 || degrees > (degreeDigits == 2 ? 90 : 180)) return std::nullopt;
  // The sign applies to the whole sum, not to the degrees alone, so "-0030" is -0.5 although its
  // degrees are 0.
  return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

// The order matters: zone1970's rows go in first and win, and zoneTab adds only zones absent from
// them.
PlaceTable PlaceTable::FromText(std::string_view zone1970, std::string_view zoneTab) {
  PlaceTable table;
  AddRows(table.places_, zone1970, false);
  AddRows(table.places_, zoneTab, true);
  return table;
}

// Only zone1970.tab is required, and its absence throws ZoneError; without zone.tab the second
// text is empty and adds no rows.
PlaceTable PlaceTable::Load() {
  const std::string folder = DatabaseFolder();
  const std::string path = folder + "/zone1970.tab";
  const auto main = ReadTable(path);
  if (!main) throw ZoneError("the zone database's table of places " + text::Shown(path, 120) + " cannot be read");
  const auto extra = ReadTable(folder + "/zone.tab");
  return FromText(*main, extra ? std::string_view(*extra) : std::string_view{});
}

// Matches the exact spelling, case included. The pointer leads into the table's own vector, so it
// must not outlive the table.
const Place* PlaceTable::OfZone(std::string_view zone) const {
  for (const Place& p : places_)
    if (p.zone == zone) return &p;
  return nullptr;
}

// Accepts the short name or the full zone, both folded: "new york" and "america/new_york" find the
// same row. The first match in table order wins.
const Place* PlaceTable::Named(std::string_view name) const {
  const std::string wanted = Folded(name);
  if (wanted.empty()) return nullptr;
  for (const Place& p : places_)
    if (Folded(p.name) == wanted || Folded(p.zone) == wanted) return &p;
  return nullptr;
}

// Compares with short names only, not full zones. "Berlni" is 2 away from "berlin" and is offered,
// since names of up to eight bytes allow 2 and nine bytes allow 3.
std::vector<std::string> PlaceTable::CloseNames(std::string_view name, std::size_t count) const {
  const std::string wanted = Folded(name);
  // A slip is a few letters: about one in three of the name, at least two.
  const std::size_t allowed = std::max<std::size_t>(2, wanted.size() / 3);
  std::vector<std::pair<std::size_t, const Place*>> near;
  for (const Place& p : places_) {
    const std::size_t d = EditDistance(wanted, Folded(p.name));
    if (d <= allowed) near.emplace_back(d, &p);
  }
  // Stable, so names equally far away keep the table's order.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [d, p] : near) {
    if (names.size() == count) break;
    names.push_back(p->name);
  }
  return names;
}

// Looks the name up directly first and turns to the file system only when that fails.
const Place* PlaceOfZone(const PlaceTable& table, std::string_view zone) {
  if (const Place* p = table.OfZone(zone)) return p;
  // A link of the database (kept as a symbolic link by Debian's tzdata and by the page's
  // copy of the database) names the zone it stands for.
  if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string_view::npos) return nullptr;
  const std::string folder = DatabaseFolder();
  // The folder is resolved as well, since it may itself be reached through a link and the prefix
  // comparison below needs both paths in real form. Each result is null on failure and otherwise
  // allocated, hence the two calls to free.
  char* base = ::realpath(folder.c_str(), nullptr);
  char* target = ::realpath((folder + "/" + std::string(zone)).c_str(), nullptr);
  std::string relative;
  if (base != nullptr && target != nullptr) {
    const std::string b = base, t = target;
    // The slash after the prefix is required so that a sibling folder whose name merely begins
    // with the base's is not taken for its inside.
    if (t.size() > b.size() && t.compare(0, b.size(), b) == 0 && t[b.size()] == '/') relative = t.substr(b.size() + 1);
  }
  std::free(base);
  std::free(target);
  // A path that resolves to the same name is no link, and its direct lookup has already failed.
  return relative.empty() || relative == zone ? nullptr : table.OfZone(relative);
}

}  // namespace sky::civil
