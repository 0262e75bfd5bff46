// The almanac as text: a table for people (80 columns), CSV and JSON for scripts, and an
// SVG altitude chart. Every time is shown on the zone's clock, to the nearest minute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "almanac/almanac.h"
#include "civil/zone.h"

namespace sky::almanac {

// What the texts say about the almanac besides its events.
struct Heading {
  std::string date;    // "21/12/2026", the observation's local date
  civil::Zone zone;    // the clock the times are shown on
  bool night = false;  // the window runs from local noon to the next noon
};

// An instant on the zone's clock, to the nearest minute of that clock (which is not the
// nearest minute of UTC where the offset has seconds, as Amsterdam's +01:19:32 did).
struct ClockTime {
  std::int64_t localMinutes = 0;  // minutes from 1 January 1900, 0:00 on the zone's clock
  civil::Reading reading;         // the clock in force at that minute
};
ClockTime OnClock(const civil::Zone& zone, double utcSeconds);

// A whole hour of the zone's clock within an almanac's window, where the charts tick.
struct ClockHour {
  double instant = 0;  // UTC seconds
  int hour = 0;        // 0..23 on the zone's clock
};
// The window's whole hours in time order, its end included; an hour the clocks skip is
// left out, and one they repeat is there once.
std::vector<ClockHour> ClockHours(const civil::Zone& zone, const Window& window);
// "Local time, Europe/Berlin (CET)", or "(CET→CEST)" when the clocks change in the window.
std::string ClockAxisTitle(const civil::Zone& zone, const Window& window);

// "2026-12-21T08:15+01:00", "1930-07-01T06:02+01:19:32": an instant on the zone's clock
// to the minute, with the offset to the second where it has seconds.
std::string LocalText(const civil::Zone& zone, double utcSeconds);
// "08:15" on the zone's clock.
std::string ClockHhMm(const ClockTime& c);
// Columns a text takes on a terminal: its UTF-8 characters.
std::size_t TextColumns(const std::string& text);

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
// A standalone SVG document: the chart of almanac_chart.h for the bodies asked, or the
// Sun, the Moon and the five bright planets.
std::string AlmanacSvg(const Almanac& a, const Heading& h);
std::string AlmanacSvg(const Almanac& a, const Heading& h, const std::vector<int>& bodies);

}  // namespace sky::almanac
