// The day's almanac in the interactive program (the extended form's option 15): the
// almanac's table as pages in the program's colours, then the altitudes as a chart drawn
// with the screen's own characters, each page 80 by 25 and waiting for Enter.
#pragma once

#include <string>
#include <vector>

#include "almanac/almanac.h"
#include "almanac/almanac_text.h"
#include "console/console.h"
#include "mainflow/program.h"

namespace sky::mainflow {

// The option the extended form's menu adds after 14.
inline constexpr int kAlmanacOption = 15;

// The chart's rows as CP437 text, `columns` wide: a title, the plot (the bodies'
// letters at their altitudes, the horizon a line), the Sun's sky per column (day, the
// three twilights, night), the hours of the zone's clock, the time axis's title naming
// the zone, and the letters' legend. `colours` gets the foreground of each cell.
struct TextChart {
  std::vector<std::string> rows;
  std::vector<std::vector<int>> colours;
};
TextChart AlmanacTextChart(const almanac::Almanac& a, const almanac::Heading& h, int columns, int rows);

// A UTF-8 text of the almanac as CP437 bytes for the screen: "°" and the box and
// arrow characters as the code page has them, "−" as '-', others as '?'.
std::string ScreenText(const std::string& utf8);

// Shows the almanac of the accepted observation (p.texts, read with p.fields): its
// pages, then the chart.
void ShowAlmanacPages(Program& p, console::Console& console);

}  // namespace sky::mainflow
