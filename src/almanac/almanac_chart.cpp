// The chart's shapes and the placing of its texts.
#include "almanac/almanac_chart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "ephemeris/state.h"

namespace sky::almanac {
namespace {

// A generous average width of a sans-serif character, of the font size, so that a box
// holds its text in any browser's font.
constexpr double kCharWidth = 0.6;
constexpr double kLineHeight = 1.2;
constexpr double kSampleSeconds = 600;
constexpr double kBandSeconds = 120;
constexpr double kMarkRadius = 4;

const Box kFrame{0, 0, kChartWidth, kChartHeight};
const Box kPlot{kPlotLeft, kPlotTop, kPlotRight - kPlotLeft, kPlotBottom - kPlotTop};

double TextWidth(const std::string& text) {
  return static_cast<double>(TextColumns(text)) * kCharWidth * kChartFontSize;
}
double TextHeight() { return kLineHeight * kChartFontSize; }

// The text cut with an ellipsis to fit `width`.
std::string Fitted(std::string text, double width) {
  if (TextWidth(text) <= width) return text;
  while (!text.empty() && TextWidth(text + "\u2026") > width) {
    text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0) text.pop_back();
  }
  return text + "\u2026";
}

// Puts each text at the first of its candidate places that lies within its area and
// clear of every box taken so far; a text with no such place is left out.
class Placer {
 public:
  explicit Placer(Chart& chart) : chart_(chart) {}
  void Take(const Box& b) { taken_.push_back(b); }
  bool Place(const std::string& text, const std::string& colour, const std::vector<std::pair<double, double>>& tops,
             const Box& area, double rotate = 0) {
    const double w = TextWidth(text), h = TextHeight();
    for (const auto& [x, y] : tops) {
      const Box b = rotate != 0 ? Box{x, y, h, w} : Box{x, y, w, h};
      if (!b.Within(area)) continue;
      if (std::any_of(taken_.begin(), taken_.end(), [&](const Box& t) { return t.Overlaps(b); })) continue;
      taken_.push_back(b);
      chart_.labels.push_back({text, colour, b, rotate});
      return true;
    }
    return false;
  }

 private:
  Chart& chart_;
  std::vector<Box> taken_;
};

// Places around a point: above, below, right, left, then further out.
std::vector<std::pair<double, double>> Around(double x, double y, const std::string& text) {
  const double w = TextWidth(text), h = TextHeight(), gap = kMarkRadius + 2;
  std::vector<std::pair<double, double>> tops;
  for (const double far : {0.0, h, 2 * h}) {
    tops.push_back({x - w / 2, y - gap - h - far});
    tops.push_back({x - w / 2, y + gap + far});
    tops.push_back({x + gap + far, y - h / 2});
    tops.push_back({x - gap - w - far, y - h / 2});
    tops.push_back({x + gap, y - gap - h - far});
    tops.push_back({x - gap - w, y + gap + far});
  }
  return tops;
}

const char* BandColour(double sunAltitude, Horizon horizon) {
  const double dayLimit = horizon == Horizon::kAlmanac ? -(kRefractionDegrees + 0.2666) : 0.0;
  if (sunAltitude >= dayLimit) return kDayBand;
  if (sunAltitude >= kCivilTwilight) return "#b4c8e8";
  if (sunAltitude >= kNauticalTwilight) return "#7088b8";
  if (sunAltitude >= kAstronomicalTwilight) return "#3a4a78";
  return kNightBand;
}

std::string Degrees(double value, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %c", std::abs(value), value < 0 ? negative : positive);
  return text;
}

}  // namespace

const char* BodyColour(int body) {
  switch (body) {
    case ephemeris::kSun: return "#e65c00";
    case ephemeris::kMoon: return "#7c7c7c";
    case ephemeris::kMercury: return "#a8752a";
    case ephemeris::kVenus: return "#12906f";
    case ephemeris::kMars: return "#e3262b";
    case ephemeris::kJupiter: return "#cf3cb8";
    case ephemeris::kSaturn: return "#2f80d0";
    case ephemeris::kUranus: return "#4a9418";
    case ephemeris::kNeptune: return "#6d6dff";
    default: return "#a052d6";
  }
}

const std::vector<int>& DefaultChartBodies() {
  static const std::vector<int> kBodies = {ephemeris::kSun,   ephemeris::kMoon, ephemeris::kMercury,
                                           ephemeris::kVenus, ephemeris::kMars, ephemeris::kJupiter,
                                           ephemeris::kSaturn};
  return kBodies;
}

std::vector<int> ChartBodiesFromText(const std::string& list) {
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::vector<int> bodies;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = lower(list.substr(start, comma - start));
    const auto& all = AlmanacBodies();
    const auto found = std::find_if(all.begin(), all.end(), [&](int b) { return lower(BodyName(b)) == name; });
    if (found == all.end()) throw std::invalid_argument(name);
    if (std::find(bodies.begin(), bodies.end(), *found) == bodies.end()) bodies.push_back(*found);
    start = comma + 1;
  }
  return bodies;
}

namespace {

// The drawing's axes: a UTC instant of the window to x, an altitude to y.
struct Axes {
  double begin = 0, span = 1, lowest = kChartLowest;
  double X(double t) const { return kPlotLeft + (t - begin) / span * (kPlotRight - kPlotLeft); }
  double Y(double alt) const {
    return kPlotBottom - (alt - lowest) / (kChartHighest - lowest) * (kPlotBottom - kPlotTop);
  }
};

// The Sun's depth along the window, as runs of one band's colour.
void AddBands(Chart& c, const Almanac& a, const Axes& ax, Sky& sky) {
  for (double t = a.window.begin; t < a.window.end;) {
    const char* colour = BandColour(sky.At(ephemeris::kSun, t).altitude, a.horizon);
    double next = t + kBandSeconds;
    while (next < a.window.end && BandColour(sky.At(ephemeris::kSun, next).altitude, a.horizon) == colour)
      next += kBandSeconds;
    next = std::min(next, a.window.end);
    c.bands.push_back({ax.X(t), ax.X(next), colour});
    t = next;
  }
}

// A curve per body up during the window (the Sun's always), sampled every few minutes
// and at every event, and a mark at each rise, transit and set.
void AddCurves(Chart& c, const Almanac& a, const Axes& ax, Sky& sky, const std::vector<int>& bodies) {
  std::vector<double> times;
  for (double t = a.window.begin; t < a.window.end; t += kSampleSeconds) times.push_back(t);
  times.push_back(a.window.end);
  for (const Event& e : a.events) times.push_back(e.utcSeconds);
  std::sort(times.begin(), times.end());
  for (const int body : bodies) {
    const bool down = std::any_of(a.notes.begin(), a.notes.end(),
                                  [&](const Note& n) { return n.body == body && n.kind == NoteKind::kDownAllDay; });
    if (down && body != ephemeris::kSun) continue;
    ChartCurve curve{body, BodyColour(body), {}, {}};
    for (const double t : times) {
      curve.xs.push_back(ax.X(t));
      curve.ys.push_back(ax.Y(ShownAltitude(sky.At(body, t), a.horizon)));
    }
    c.curves.push_back(std::move(curve));
    for (const Event& e : a.events)
      if (e.body == body && (e.kind == EventKind::kRise || e.kind == EventKind::kSet || e.kind == EventKind::kTransit))
        c.marks.push_back({body, e.kind, ax.X(e.utcSeconds), ax.Y(e.altitude), BodyColour(body)});
  }
}

// The heading, the altitude axis's title and degrees, the zone's hours (a label every
// third, midnight marked with the night), the time axis's title and the midnight labels.
void PlaceAxes(Chart& c, Placer& placer, const Almanac& a, const Heading& h, const Axes& ax,
               const std::string& heading) {
  const civil::Zone& zone = h.zone;
  const double lineH = TextHeight();
  const std::string ink = "#000000";
  placer.Place(Fitted(heading, kChartWidth - 8), ink, {{4, 2}}, kFrame);
  placer.Place("Altitude (\u00b0)", ink, {{2, (kPlotTop + kPlotBottom) / 2 - TextWidth("Altitude (\u00b0)") / 2}},
               kFrame, -90);
  for (const double alt : c.gridAltitudes) {
    if (static_cast<long>(alt) % 20 != 0) continue;
    const std::string t = std::to_string(static_cast<long>(alt)) + "\u00b0";
    placer.Place(t, ink, {{kPlotLeft - 4 - TextWidth(t), ax.Y(alt) - lineH / 2}}, kFrame);
  }
  for (const ClockHour& ch : ClockHours(zone, a.window)) {
    const double x = ax.X(ch.instant);
    c.hourTicks.push_back(x);
    if (ch.hour == 0 && h.night) c.midnight.push_back(x);
    if (ch.hour % 3 == 0) {
      const std::string label = std::to_string(ch.hour);
      placer.Place(label, ink, {{x - TextWidth(label) / 2, kPlotBottom + 4}}, kFrame);
    }
  }
  const std::string axis = Fitted(ClockAxisTitle(zone, a.window), kPlotRight - kPlotLeft);
  placer.Place(axis, ink, {{(kPlotLeft + kPlotRight) / 2 - TextWidth(axis) / 2, kPlotBottom + 6 + lineH}}, kFrame);
  for (const double mx : c.midnight) {
    // Dark on the light shades of a summer's night, light on the dark ones.
    const auto band = std::find_if(c.bands.begin(), c.bands.end(), [&](const ChartBand& b) { return b.x1 >= mx; });
    const bool light = band != c.bands.end() && (band->colour == kDayBand || band->colour == "#b4c8e8");
    placer.Place("midnight", light ? "#000000" : "#ffffff", Around(mx, kPlotTop + lineH, "midnight"), kPlot);
  }
}

// The legend: a key and a name per curve, the Moon's with its phase, in rows.
void PlaceLegend(Chart& c, Placer& placer, const Almanac& a) {
  const double lineH = TextHeight();
  double lx = kPlotLeft, ly = kPlotBottom + 10 + 2 * lineH;
  for (const ChartCurve& curve : c.curves) {
    std::string name = BodyName(curve.body);
    if (curve.body == ephemeris::kMoon) {
      char lit[16];
      std::snprintf(lit, sizeof lit, "%.0f%%", a.moon.illuminated * 100);
      name += ", " + a.moon.phaseName + " " + lit;
    }
    const double w = 22 + TextWidth(name) + 14;
    if (lx + w > kChartWidth - 4 && lx > kPlotLeft) {
      lx = kPlotLeft;
      ly += lineH + 2;
    }
    c.swatches.push_back({lx, ly + lineH / 2 - 2, 18, 4});
    placer.Take(c.swatches.back());
    placer.Place(name, "#000000", {{lx + 22, ly}}, kFrame);
    lx += w;
  }
}

// The times at the marks, the Sun's and the Moon's first, then the bodies' names near
// their highest points, then the planets' times as room allows.
void PlaceCurveTexts(const Chart& c, Placer& placer, const Almanac& a, const civil::Zone& zone, const Axes& ax) {
  const auto times_of = [&](int body) {
    for (const ChartMark& m : c.marks) {
      if (m.body != body) continue;
      for (const Event& e : a.events)
        if (e.body == body && e.kind == m.kind && std::abs(ax.X(e.utcSeconds) - m.x) < 1e-9) {
          const std::string t = ClockHhMm(OnClock(zone, e.utcSeconds));
          placer.Place(t, m.colour, Around(m.x, m.y, t), kPlot);
          break;
        }
    }
  };
  times_of(ephemeris::kSun);
  times_of(ephemeris::kMoon);
  for (const ChartCurve& curve : c.curves) {
    const std::string name = BodyName(curve.body);
    std::vector<std::size_t> order(curve.ys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) { return curve.ys[p] < curve.ys[q]; });
    std::vector<std::pair<double, double>> tops;
    for (std::size_t k = 0; k < order.size(); k += 3) {
      const auto around = Around(curve.xs[order[k]], curve.ys[order[k]], name);
      tops.insert(tops.end(), around.begin(), around.begin() + 2);
    }
    placer.Place(name, curve.colour, tops, kPlot);
  }
  for (const ChartCurve& curve : c.curves)
    if (curve.body != ephemeris::kSun && curve.body != ephemeris::kMoon) times_of(curve.body);
}

}  // namespace

Chart ComputeChart(const Almanac& a, const Heading& h, const std::vector<int>& asked) {
  Chart c;
  // The Sun first, always: the bands are its depth, and a polar night is told by it.
  std::vector<int> bodies = {ephemeris::kSun};
  for (const int b : asked)
    if (b != ephemeris::kSun) bodies.push_back(b);
  // Below -20 degrees only where the Sun's highest would else be out of sight.
  Axes ax;
  ax.begin = a.window.begin;
  ax.span = a.window.end - a.window.begin;
  ax.lowest = std::min(kChartLowest, std::floor(a.sun.highest / 10) * 10 - 10);
  const std::string place = Degrees(a.place.latitude, 'N', 'S') + " " + Degrees(a.place.longitude, 'W', 'E');
  c.title = "Altitudes, " + h.date + (h.night ? " night" : "") + ", " + h.zone.label() + ", " + place;
  // The drawn title leaves the zone to the time axis's title, which has the room.
  const std::string heading = "Altitudes, " + h.date + (h.night ? " night" : "") + ", " + place +
                              (a.horizon == Horizon::kCentre ? ", centre" : "");

  Sky sky(a.place);
  AddBands(c, a, ax, sky);
  for (double alt = std::ceil(ax.lowest / 10) * 10; alt <= kChartHighest; alt += 10) c.gridAltitudes.push_back(alt);
  AddCurves(c, a, ax, sky, bodies);

  Placer placer(c);
  for (const ChartMark& m : c.marks)
    placer.Take({m.x - kMarkRadius, m.y - kMarkRadius, 2 * kMarkRadius, 2 * kMarkRadius});
  PlaceAxes(c, placer, a, h, ax, heading);
  PlaceLegend(c, placer, a);
  PlaceCurveTexts(c, placer, a, h.zone, ax);
  return c;
}

}  // namespace sky::almanac
