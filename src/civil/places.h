// The principal places of the zone database: for each zone the spot its table gives
// (zone1970.tab, "+353916+1394441 Asia/Tokyo"), so that a zone alone can stand for a
// place when nobody has said where they are, and a place can be asked for by name.
//
// The table is zone1970.tab of the database's folder (TZDIR, else /usr/share/zoneinfo).
// That table folds zones whose clocks have agreed since 1970 into one (Europe/Oslo into
// Europe/Berlin); for such a zone, whose name people still have in TZ and in their
// browsers, zone.tab's row gives its own place (Oslo, not Berlin).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky::civil {

struct Place {
  std::string zone;      // "Asia/Tokyo"
  std::string name;      // "Tokyo": the zone name's last part, blanks for underscores
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
};

class PlaceTable {
 public:
  // The rows of the two tables' texts (tab-separated: codes, ISO 6709 coordinates, zone,
  // comments; lines beginning with # are comments). Rows of `zoneTab` add only zones that
  // `zone1970` lacks. A row that cannot be read is left out.
  static PlaceTable FromText(std::string_view zone1970, std::string_view zoneTab = {});
  // The tables of the database's folder. Throws ZoneError naming the file when
  // zone1970.tab cannot be read (zone.tab may be missing).
  static PlaceTable Load();

  const std::vector<Place>& places() const { return places_; }

  // The place of a zone name as the table writes it, or null.
  const Place* OfZone(std::string_view zone) const;
  // The place a user names: the zone name's last part or the whole zone name, in any
  // case, blanks and underscores alike ("new york", "Sao_Paulo", "asia/tokyo"); null
  // when none has that name.
  const Place* Named(std::string_view name) const;
  // Up to `count` names of places close to `name` (by edit distance, nearest first),
  // none that is not plausibly a slip of the keyboard.
  std::vector<std::string> CloseNames(std::string_view name, std::size_t count = 3) const;

 private:
  std::vector<Place> places_;
};

// The place of `zone` in `table`, the database's own zone name first, then, for a name
// that is a link to another zone (Asia/Calcutta to Asia/Kolkata), the zone it links to.
const Place* PlaceOfZone(const PlaceTable& table, std::string_view zone);

// The degrees of one ISO 6709 coordinate as the tables write them: ±DDMM or ±DDMMSS
// (latitude, `degreeDigits` 2) or ±DDDMM[SS] (longitude, 3). Nothing for another text.
std::optional<double> Iso6709Degrees(std::string_view text, int degreeDigits);

}  // namespace sky::civil
