// The altitude chart as computed shapes: the twilight bands, a curve per body, a mark at
// each rise, transit and set, and every text with the box it takes, placed so that no
// two boxes overlap and none leaves the frame. The SVG writer (AlmanacSvg) only draws
// what this computes, and a test checks the boxes.
#pragma once

#include <string>
#include <vector>

#include "almanac/almanac.h"
#include "almanac/almanac_text.h"

namespace sky::almanac {

// The drawing's size, in its own units (CSS pixels at full size), and the plot within
// it. A phone shows the 600 units in about 374 pixels, so a text of 16.5 units stays
// above 10 pixels.
inline constexpr double kChartWidth = 600, kChartHeight = 440;
inline constexpr double kPlotLeft = 58, kPlotRight = 588, kPlotTop = 36, kPlotBottom = 292;
inline constexpr double kChartFontSize = 16.5;

// A box: left, top, width, height.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool Within(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

struct ChartLabel {
  std::string text;
  std::string colour;
  Box box;            // the text's box, estimated from its length and size
  double rotate = 0;  // degrees, about the box's centre (the altitude axis's title)
};

struct ChartBand {
  double x0 = 0, x1 = 0;
  std::string colour;
};

struct ChartCurve {
  int body = 0;
  std::string colour;
  std::vector<double> xs, ys;  // in drawing units, not clipped: the SVG clips to the plot
};

struct ChartMark {
  int body = 0;
  EventKind kind = EventKind::kRise;
  double x = 0, y = 0;
  std::string colour;
};

struct Chart {
  std::string title;             // the document's title
  std::vector<ChartBand> bands;  // the Sun's depth: day, the three twilights, night
  std::vector<double> gridAltitudes;
  std::vector<double> hourTicks;  // x of each whole hour of the zone's clock
  std::vector<double> midnight;   // x of local midnight, with the night's window
  std::vector<ChartCurve> curves;
  std::vector<ChartMark> marks;
  std::vector<ChartLabel> labels;  // every text: titles, ticks, legend, names, times
  std::vector<Box> swatches;       // the legend's colour keys, one per curve, in order
};

// The colours of the bands and the bodies; every body's keeps a contrast of at least
// 3:1 against the day's and the night's band.
inline constexpr const char* kDayBand = "#e8f2ff";
inline constexpr const char* kNightBand = "#0b1020";
const char* BodyColour(int body);

// The bodies drawn when none are asked for: the Sun, the Moon and the five bright planets.
const std::vector<int>& DefaultChartBodies();
// "Sun,moon,Venus" to bodies; throws std::invalid_argument naming an unknown one.
std::vector<int> ChartBodiesFromText(const std::string& list);

// The chart of the almanac's window for `bodies` (the Sun is always drawn: its depth is
// what the bands show).
Chart ComputeChart(const Almanac& a, const Heading& h, const std::vector<int>& bodies);

}  // namespace sky::almanac
