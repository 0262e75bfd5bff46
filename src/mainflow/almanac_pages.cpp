// The almanac's pages and its chart in screen characters.
#include "mainflow/almanac_pages.h"

#include <algorithm>
#include <cmath>

#include "almanac/almanac_chart.h"
#include "console/cp437.h"
#include "ephemeris/state.h"
#include "mainflow/observation_almanac.h"
#include "reports/pages.h"

namespace sky::mainflow {
namespace {

constexpr int kText = 14, kBlue = 1, kHeading = 15;
constexpr std::uint8_t kHorizontal = 0xC4;  // ─
constexpr std::uint8_t kDegree = 0xF8;      // °
// The Sun's sky as shades, lightest for the day.
constexpr std::uint8_t kSkyShade[] = {0xDB, 0xB2, 0xB1, 0xB0, ' '};  // █ ▓ ▒ ░ and night

// A chart letter and its colour for one body; Moon and Mercury, and Sun and Saturn, differ only by
// case.
struct BodyKey {
  int body;
  char letter;
  int colour;
};
// The order is that of the legend from left to right. The plot draws it backwards, so where two
// bodies share a cell the earlier entry shows.
const BodyKey kKeys[] = {{ephemeris::kSun, 'S', 14},   {ephemeris::kMoon, 'M', 15}, {ephemeris::kMercury, 'm', 7},
                         {ephemeris::kVenus, 'V', 10}, {ephemeris::kMars, 'a', 12}, {ephemeris::kJupiter, 'J', 13},
                         {ephemeris::kSaturn, 's', 11}};

// Returns the index into kSkyShade. The limits are tested from the highest down, so an altitude
// exactly on a limit takes the lighter shade. Under kAlmanac, day lasts until the Sun's centre is
// the refraction plus 0.2666 degrees below the horizon; otherwise it ends at 0.
int SkyIndex(double sunAltitude, almanac::Horizon horizon) {
  const double dayLimit = horizon == almanac::Horizon::kAlmanac ? -(almanac::kRefractionDegrees + 0.2666) : 0.0;
  if (sunAltitude >= dayLimit) return 0;
  if (sunAltitude >= almanac::kCivilTwilight) return 1;
  if (sunAltitude >= almanac::kNauticalTwilight) return 2;
  if (sunAltitude >= almanac::kAstronomicalTwilight) return 3;
  return 4;
}

// Writes one cell per byte, so the text must already be in the screen's code page. Text running
// past the right edge is cut, but a negative column writes nothing, not even the part that would
// reach the chart.
void Put(TextChart& c, int row, int column, const std::string& text, int colour) {
  if (row < 0 || row >= static_cast<int>(c.rows.size())) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    if (at < 0 || at >= static_cast<int>(c.rows[0].size())) return;
    c.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(at)] = text[i];
    c.colours[static_cast<std::size_t>(row)][static_cast<std::size_t>(at)] = colour;
  }
}

// Rows of a page: the text's lines, at most `perPage` a page.
std::vector<std::vector<std::string>> Pages(const std::string& text, std::size_t perPage) {
  // Starting with one page gives an empty text a single blank page.
  std::vector<std::vector<std::string>> pages(1);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // A page is added only when another line needs it: 46 lines at 23 a page make two pages, with
    // no blank third.
    if (pages.back().size() == perPage) pages.emplace_back();
    pages.back().push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pages;
}

}  // namespace

std::string ScreenText(const std::string& utf8) {
  const auto points = console::DecodeUtf8(utf8);
  // Text that does not decode as UTF-8 is returned unchanged.
  if (!points) return utf8;
  std::string out;
  for (const char32_t c : *points) {
    if (c == U'\u2212') out += '-';
    else if (c == U'\u2026') out += "...";
    else if (const auto code = console::UnicodeToCp437(c)) out += static_cast<char>(*code);
    else out += '?';
  }
  return out;
}

// Needs at least 9 rows, as perRow divides by plotRows - 1, and more than 6 columns. With 24 rows
// the plot takes rows 1 to 17, the sky 18, the hours 19, the axis title 20, the legends 21 and 22,
// and row 23 stays blank.
TextChart AlmanacTextChart(const almanac::Almanac& a, const almanac::Heading& h, int columns, int rows) {
  TextChart c;
  c.rows.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' '));
  c.colours.assign(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(columns), kText));
  const civil::Zone& zone = h.zone;
  constexpr int kLeft = 6;  // the altitude labels' columns
  const int plotTop = 1, plotRows = rows - 7, width = columns - kLeft;
  // A Sun that stays low pulls the scale down with it: a highest altitude of -23 floors to -30 and
  // gives -40, unless kChartLowest is lower still.
  const double lowest = std::min(almanac::kChartLowest, std::floor(a.sun.highest / 10) * 10 - 10);
  const double perRow = (almanac::kChartHighest - lowest) / (plotRows - 1);
  const auto rowOf = [&](double alt) {
    return plotTop + static_cast<int>(std::lround((almanac::kChartHighest - alt) / perRow));
  };
  const double span = a.window.end - a.window.begin;
  // The middle of the column's share of the window; 74 columns over 24 hours are about 19.5
  // minutes each.
  const auto timeOf = [&](int column) { return a.window.begin + (column + 0.5) / width * span; };

  Put(c, 0, 0, ScreenText("Altitudes " + h.date + (h.night ? " night" : "") + ", " + zone.label()), kHeading);
  for (double alt = 80; alt >= lowest; alt -= 20) {
    std::string label = std::to_string(static_cast<long>(alt));
    // Padding to four characters puts the degree sign in column 4 and leaves column 5 blank before
    // the plot.
    label = std::string(static_cast<std::size_t>(std::max(0, 4 - static_cast<int>(label.size()))), ' ') + label;
    Put(c, rowOf(alt), 0, label + std::string(1, static_cast<char>(kDegree)), kText);
  }
  // Drawn before the bodies, so that their letters replace the line where they cross it.
  Put(c, rowOf(0), kLeft, std::string(static_cast<std::size_t>(width), static_cast<char>(kHorizontal)), kText);
  almanac::Sky sky(a.place);
  const int skyRow = plotTop + plotRows;
  Put(c, skyRow, 0, " Sky", kText);
  for (int col = 0; col < width; ++col) {
    const double t = timeOf(col);
    // Takes the altitude as sky.At gives it, not the ShownAltitude used for the letters, since
    // SkyIndex's day limit already allows for refraction.
    const int shade = SkyIndex(sky.At(ephemeris::kSun, t).altitude, a.horizon);
    Put(c, skyRow, kLeft + col, std::string(1, static_cast<char>(kSkyShade[shade])), kText);
    // The Sun last, over the others: its place decides the sky.
    for (auto key = std::rbegin(kKeys); key != std::rend(kKeys); ++key) {
      const double alt = almanac::ShownAltitude(sky.At(key->body, t), a.horizon);
      const int row = rowOf(alt);
      // Put clips only to the whole chart, so without this test a body outside the scale would
      // overwrite the title or the rows below the plot.
      if (row >= plotTop && row < plotTop + plotRows)
        Put(c, row, kLeft + col, std::string(1, key->letter), key->colour);
    }
  }
  // The hours of the zone's clock, every third.
  for (const almanac::ClockHour& ch : almanac::ClockHours(zone, a.window)) {
    if (ch.instant >= a.window.end || ch.hour % 3 != 0) continue;
    // Placed by instant, not by hour number, so the labels stay in line with the plot when the
    // clocks change.
    const int col = kLeft + static_cast<int>((ch.instant - a.window.begin) / span * width);
    Put(c, skyRow + 1, col, std::to_string(ch.hour), kText);
  }
  Put(c, skyRow + 2, kLeft, ScreenText(almanac::ClockAxisTitle(zone, a.window)), kHeading);
  int col = 1;
  for (const BodyKey& key : kKeys) {
    Put(c, skyRow + 3, col, std::string(1, key.letter), key.colour);
    const std::string name = almanac::BodyName(key.body);
    Put(c, skyRow + 3, col + 2, name, kText);
    // Letter, space, name and two blanks: a three-letter name moves the next entry from column 1
    // to 8.
    col += 4 + static_cast<int>(name.size());
  }
  Put(c, skyRow + 4, 1,
      ScreenText("Sky: \u2588 day  \u2593 civil  \u2592 nautical  \u2591 astronomical twilight  blank: night"), kText);
  return c;
}

void ShowAlmanacPages(Program& p, console::Console& console) {
  const civil::Zone zone = ZoneOfField(p.texts.zoneText, p.fields);
  const auto local = LocalMinutesOf(p.texts, p.fields);
  const std::int64_t utcSeconds = local ? zone.InstantOf(*local) : 0;
  // One result serves both the table and the chart, so they show the same day and horizon.
  const ObservationAlmanac oa =
      AlmanacOfObservation(p.texts, zone, utcSeconds, {almanac::Horizon::kAlmanac, false, p.elevation}, p.fields);
  console::Display& d = console.display();
  constexpr int kPageRows = 23;
  for (const std::vector<std::string>& page : Pages(almanac::AlmanacTable(oa.almanac, oa.heading), kPageRows)) {
    d.SetColour(kText, kBlue);
    d.Clear();
    for (std::size_t i = 0; i < page.size(); ++i) {
      d.SetColour(i == 0 ? kHeading : kText, kBlue);
      d.Locate(static_cast<int>(i) + 1, 1);
      d.Print(ScreenText(page[i]));
    }
    // A page of one line would otherwise leave the heading colour set for the wait.
    d.SetColour(kText, kBlue);
    reports::WaitForContinue(console, 25);
  }
  const TextChart chart = AlmanacTextChart(oa.almanac, oa.heading, 80, 24);
  d.SetColour(kText, kBlue);
  d.Clear();
  for (std::size_t r = 0; r < chart.rows.size(); ++r) {
    for (std::size_t k = 0; k < chart.rows[r].size(); ++k) {
      // Each cell is located afresh, so nothing depends on where the cursor goes after column 80.
      // Locate counts from 1, the chart from 0.
      d.Locate(static_cast<int>(r) + 1, static_cast<int>(k) + 1);
      d.SetColour(chart.colours[r][k], kBlue);
      d.Print(std::string(1, chart.rows[r][k]));
    }
  }
  d.SetColour(kText, kBlue);
  reports::WaitForContinue(console, 25);
}

}  // namespace sky::mainflow
