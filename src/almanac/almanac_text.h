// The almanac as text: a table for people (80 columns), CSV and JSON for scripts, and an
// SVG altitude chart. Every time is shown on the zone's clock, to the nearest minute.
#pragma once

#include <string>

#include "almanac/almanac.h"
#include "civil/zone.h"

namespace sky::almanac {

// What the texts say about the almanac besides its events.
struct Heading {
  std::string date;  // "21/12/2026", the observation's local date
  const civil::Zone* zone = nullptr;
  bool night = false;  // the window runs from local noon to the next noon
};

// "2026-12-21T08:15+01:00": an instant rounded to the minute, on the zone's clock.
std::string LocalText(const civil::Zone& zone, double utcSeconds);

// One JSON object, ended by a line feed unless `inSeries`.
std::string AlmanacJson(const Almanac& a, const Heading& h);
// The CSV header row, and the rows of one almanac.
std::string AlmanacCsvHeader();
std::string AlmanacCsv(const Almanac& a, const Heading& h);
// The table, every line at most 80 columns.
std::string AlmanacTable(const Almanac& a, const Heading& h);

// The chart's lowest and highest altitude, degrees.
inline constexpr double kChartLowest = -20;
inline constexpr double kChartHighest = 90;
// A standalone SVG document.
std::string AlmanacSvg(const Almanac& a, const Heading& h);

}  // namespace sky::almanac
