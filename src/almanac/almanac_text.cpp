// The almanac's table, CSV, JSON and SVG chart.
#include "almanac/almanac_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "almanac/almanac_chart.h"
#include "civil/calendar.h"
#include "ephemeris/state.h"
#include "text/text.h"

namespace sky::almanac {
namespace {

constexpr double kSecondsPerMinute = 60;

// snprintf rounds the value, and a result that is all zeros then loses its minus sign: -0.004 with
// 2 decimals prints as "-0.00" and comes back as "0.00". The table, CSV, JSON and SVG all take
// their decimals from here.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) text = text.substr(text[0] == '-');
  return text;
}

std::string UtcText(double utcSeconds) {
  // Rounding to the whole second comes before the text is split into minute and seconds, so 59.7
  // seconds carry over to 00 of the next minute and the seconds field stays within 00 to 59.
  const auto whole = static_cast<std::int64_t>(std::floor(utcSeconds + 0.5));
  std::string text = civil::IsoLocalText(whole, civil::Reading{});
  // IsoLocalText gives the minute and "+00:00"; the UTC text keeps the seconds.
  const std::int64_t seconds = ((whole % 60) + 60) % 60;
  // The first 16 characters are the date and the minute, as in "2024-03-20T03:06"; this cuts off
  // the offset so that the seconds and "Z" can follow. It counts on a four-digit year.
  text = text.substr(0, 16);
  text += ':';
  text += static_cast<char>('0' + seconds / 10);
  text += static_cast<char>('0' + seconds % 10);
  text += 'Z';
  return text;
}

std::string HorizonName(Horizon h) { return h == Horizon::kAlmanac ? "almanac" : "centre"; }

// This and HasAzimuthField decide for both the JSON and the CSV which figure an event carries, so
// a change here alters both formats together.
bool HasAltitudeField(EventKind kind) { return kind == EventKind::kTransit; }
bool HasAzimuthField(EventKind kind) { return kind == EventKind::kRise || kind == EventKind::kSet; }

// "new" -> "newMoon" style names for the CSV's phase rows.
const char* PhaseKind(Phase p) {
  switch (p) {
    case Phase::kNew: return "newMoon";
    case Phase::kFirstQuarter: return "firstQuarter";
    case Phase::kFull: return "fullMoon";
    case Phase::kLastQuarter: return "lastQuarter";
  }
  return "";
}

std::string Latitude(double lat) { return Fixed(std::abs(lat), 2) + (lat < 0 ? " S" : " N"); }
// Longitude counts west as positive: -13.4 gives "13.40 E" and 74 gives "74.00 W".
std::string Longitude(double westLong) { return Fixed(std::abs(westLong), 2) + (westLong < 0 ? " E" : " W"); }

// " 3640 m" for an observer above the sea, else nothing.
std::string Elevation(const Place& p) { return p.elevation != 0 ? " " + Fixed(p.elevation, 0) + " m" : ""; }

// The abbreviations in force during the window, in order.
std::vector<std::string> Abbreviations(const Almanac& a, const civil::Zone& zone) {
  std::vector<std::string> list = {zone.At(static_cast<std::int64_t>(a.window.begin)).abbreviation};
  for (const Event& e : a.events) {
    // Taken through OnClock rather than from the zone directly, so the list names the clock that
    // LocalText prints for the event, even where rounding to the minute crosses a change of the
    // clocks.
    const std::string abbreviation = OnClock(zone, e.utcSeconds).reading.abbreviation;
    if (std::find(list.begin(), list.end(), abbreviation) == list.end()) list.push_back(abbreviation);
  }
  // The window's end counts as outside it: one second less keeps a change of the clocks at the
  // very end from adding an abbreviation. This look and the one at the start also cover a window
  // without events.
  const std::string last = zone.At(static_cast<std::int64_t>(a.window.end) - 1).abbreviation;
  if (std::find(list.begin(), list.end(), last) == list.end()) list.push_back(last);
  return list;
}

}  // namespace

// Gives the nearest minute of the zone's clock together with the offset and abbreviation in force
// at that minute, so that the two always belong together. Every local time the table, CSV, JSON
// and chart print is read through here.
ClockTime OnClock(const civil::Zone& zone, double utcSeconds) {
  const auto localMinute = [](double localSeconds) {
    // Half a minute rounds up. floor, unlike a cast, rounds negative seconds in the same direction
    // as positive ones.
    return static_cast<std::int64_t>(std::floor(localSeconds / kSecondsPerMinute + 0.5));
  };
  civil::Reading reading = zone.At(static_cast<std::int64_t>(std::floor(utcSeconds)));
  std::int64_t minutes = localMinute(utcSeconds + static_cast<double>(reading.offsetSeconds));
  // Rounded up across a change of the clocks, the minute is the next clock's.
  const civil::Reading after = zone.At(minutes * 60 - reading.offsetSeconds);
  if (!(after == reading)) {
    // The rounded minute is turned back into an instant with the old offset and read again with
    // the new one. If clocks go from 02:00 to 03:00, an event at 01:59:40 first rounds to 02:00,
    // which that day's clock never shows, and becomes 03:00 here.
    const double instant = static_cast<double>(minutes * 60 - reading.offsetSeconds);
    reading = after;
    minutes = localMinute(instant + static_cast<double>(reading.offsetSeconds));
  }
  return {minutes, reading};
}

// Walks the whole hours of the local clock and asks the zone for each one's instant, rather than
// stepping 3600 seconds from the start. The ticks thus fall on whole hours also where the offset
// is not a whole number of hours, and stay there after a change of the clocks.
std::vector<ClockHour> ClockHours(const civil::Zone& zone, const Window& window) {
  std::vector<ClockHour> hours;
  const std::int64_t firstMinute = OnClock(zone, window.begin).localMinutes;
  // A window is at most 25 hours of the clock; 26 leave room for the minute it starts.
  for (std::int64_t m = (firstMinute + 59) / 60 * 60; m <= firstMinute + 26 * 60; m += 60) {
    std::int64_t instant = 0;
    try {
      // A local hour for which the zone throws, having no instant to give, gets no entry, and the
      // walk goes on with the next. Each local hour yields at most one entry.
      instant = zone.InstantOf(m);
    } catch (const civil::ZoneError&) {
      continue;
    }
    const auto t = static_cast<double>(instant);
    // The walk runs past the window's end by design, so its hours are filtered by instant; both
    // ends of the window are included.
    if (t < window.begin || t > window.end) continue;
    // The second modulo keeps the hour within 0 to 23 for negative minutes too: -60 gives -1, then
    // 23.
    hours.push_back({t, static_cast<int>(((m / 60) % 24 + 24) % 24)});
  }
  return hours;
}

// Compares the clock at the window's start with the one a second before its end, and shows both
// where they differ, as in "(CET→CEST)".
std::string ClockAxisTitle(const civil::Zone& zone, const Window& window) {
  const std::string first = OnClock(zone, window.begin).reading.abbreviation;
  const std::string last = OnClock(zone, window.end - 1).reading.abbreviation;
  return "Local time, " + zone.label() + " (" + (first == last ? first : first + "\u2192" + last) + ")";
}

std::string ClockHhMm(const ClockTime& c) {
  const civil::WallClock w = civil::WallClockOf(c.localMinutes);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", w.minuteOfDay / 60, w.minuteOfDay % 60);
  return text;
}

// Counts the bytes that do not continue a UTF-8 character, so the three bytes of "→" count as one
// column. The table's padding and the chart's text widths rest on this count, which takes every
// character to be one column wide.
std::size_t TextColumns(const std::string& text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

std::string LocalText(const civil::Zone& zone, double utcSeconds) {
  const ClockTime c = OnClock(zone, utcSeconds);
  const civil::WallClock w = civil::WallClockOf(c.localMinutes);
  // The sign is printed apart from the digits, since an offset of -1800 seconds has a zero hour
  // that could not carry it: it comes out as "-00:30".
  const std::int64_t offset = std::llabs(c.reading.offsetSeconds);
  char text[48];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%s%c%02d:%02d", w.date.year, w.date.month, w.date.day,
                        ClockHhMm(c).c_str(), c.reading.offsetSeconds < 0 ? '-' : '+', static_cast<int>(offset / 3600),
                        static_cast<int>(offset / 60 % 60));
  // Only an offset that is not a whole number of minutes gets seconds, written after the n
  // characters already there: 1172 seconds read "+00:19:32".
  if (offset % 60 != 0)
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ":%02d", static_cast<int>(offset % 60));
  return text;
}

// Texts that may need escaping, such as the date, the zone's label and the notes, go through
// AppendJsonString; the names of bodies, kinds and phases are joined as they are and so must hold
// no quotes or backslashes.
std::string AlmanacJson(const Almanac& a, const Heading& h) {
  const civil::Zone& zone = h.zone;
  std::string out = "{\"date\":";
  text::AppendJsonString(out, h.date);
  out += ",\"zone\":";
  text::AppendJsonString(out, zone.label());
  out += ",\"abbreviations\":[";
  bool first = true;
  for (const std::string& abbreviation : Abbreviations(a, zone)) {
    if (!first) out += ',';
    first = false;
    text::AppendJsonString(out, abbreviation);
  }
  // The longitude keeps the almanac's own sign, positive to the west; a reader that expects east
  // to be positive must negate it.
  out += "],\"latitude\":" + Fixed(a.place.latitude, 4) + ",\"longitude\":" + Fixed(a.place.longitude, 4);
  // The key is absent at an elevation of zero, just as altitude and azimuth are absent below from
  // events that do not carry them; none is written as null.
  if (a.place.elevation != 0) out += ",\"elevation\":" + Fixed(a.place.elevation, 0);
  out += ",\"horizon\":\"" + HorizonName(a.horizon) + "\",\"window\":\"";
  out += h.night ? "night" : "day";
  out += "\",\"begin\":\"" + LocalText(zone, a.window.begin) + "\",\"end\":\"" + LocalText(zone, a.window.end) + "\"";
  out += ",\"events\":[";
  first = true;
  for (const Event& e : a.events) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"body\":\"" + BodyName(e.body) + "\",\"kind\":\"" + EventKindName(e.kind) + "\",\"local\":\"" +
           LocalText(zone, e.utcSeconds) + "\",\"utc\":\"" + UtcText(e.utcSeconds) + "\"";
    if (HasAltitudeField(e.kind)) out += ",\"altitude\":" + Fixed(e.altitude, 2);
    if (HasAzimuthField(e.kind)) out += ",\"azimuth\":" + Fixed(e.azimuth, 1);
    out += '}';
  }
  out += "],\n\"notes\":[";
  first = true;
  for (const Note& n : a.notes) {
    if (!first) out += ',';
    first = false;
    out += "{\"body\":\"" + BodyName(n.body) + "\",\"kind\":\"" + NoteKindName(n.kind) + "\"";
    if (IsTwilightNote(n)) out += ",\"twilight\":\"" + std::string(TwilightName(n.twilight)) + "\"";
    out += ",\"note\":";
    text::AppendJsonString(out, NoteText(n));
    out += '}';
  }
  out += "],\n\"sun\":{\"lowest\":" + Fixed(a.sun.lowest, 2) + ",\"highest\":" + Fixed(a.sun.highest, 2) + "}";
  out += ",\n\"moon\":{\"phaseName\":\"" + a.moon.phaseName + "\",\"illuminated\":" + Fixed(a.moon.illuminated, 3) +
         ",\"age\":" + Fixed(a.moon.age, 2) + ",\"next\":[";
  first = true;
  for (const PhaseTime& p : a.moon.next) {
    if (!first) out += ',';
    first = false;
    out += "{\"phase\":\"" + std::string(PhaseName(p.phase)) + "\",\"local\":\"" + LocalText(zone, p.utcSeconds) +
           "\",\"utc\":\"" + UtcText(p.utcSeconds) + "\"}";
  }
  out += "]}}\n";
  return out;
}

std::string AlmanacCsvHeader() { return "date,zone,body,kind,local,utc,altitude,azimuth,note\n"; }

// The rows come without the header, so several days can follow one AlmanacCsvHeader. Each kind of
// row must fill the same nine columns, which is why the runs of commas differ.
std::string AlmanacCsv(const Almanac& a, const Heading& h) {
  const civil::Zone& zone = h.zone;
  std::string zoneCell = zone.label();
  if (zoneCell.find_first_of(",\"") != std::string::npos) zoneCell = "\"" + zoneCell + "\"";
  const std::string lead = h.date + "," + zoneCell + ",";
  std::string out;
  for (const Event& e : a.events) {
    out += lead + BodyName(e.body) + "," + EventKindName(e.kind) + "," + LocalText(zone, e.utcSeconds) + "," +
           UtcText(e.utcSeconds) + ",";
    if (HasAltitudeField(e.kind)) out += Fixed(e.altitude, 2);
    out += ',';
    if (HasAzimuthField(e.kind)) out += Fixed(e.azimuth, 1);
    // This comma closes the azimuth and leaves the note, the ninth column, empty.
    out += ",\n";
  }
  for (const Note& n : a.notes) {
    // A twilight's note names the twilight in the kind column; the text alone would not.
    const std::string kind = IsTwilightNote(n) ? std::string(TwilightName(n.twilight)) + "Twilight" : "note";
    // Five commas step over local, utc, altitude and azimuth, all empty, to the note.
    out += lead + BodyName(n.body) + "," + kind + ",,,,," + NoteText(n) + "\n";
  }
  for (const PhaseTime& p : a.moon.next)
    out += lead + "Moon," + PhaseKind(p.phase) + "," + LocalText(zone, p.utcSeconds) + "," + UtcText(p.utcSeconds) +
           ",,,\n";
  return out;
}

namespace {

constexpr std::size_t kTableWidth = 80;

// Pads by columns, not bytes, and never cuts: a text wider than its cell stays whole and pushes
// the rest of the line to the right.
std::string Pad(std::string text, std::size_t width) {
  const std::size_t columns = TextColumns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// `lead` and then the items, `gap` apart, wrapped within 80 columns: a line that would
// grow past them goes on under the first item.
std::string Wrapped(const std::string& lead, const std::vector<std::string>& items, const std::string& gap) {
  // Continuation lines are indented by the lead's width, or by the gap's where there is no lead:
  // after "Next:  " they start at the eighth column.
  const std::string indent(lead.empty() ? gap.size() : TextColumns(lead), ' ');
  std::string out, line = lead;
  bool first = true;
  for (const std::string& item : items) {
    // The first item stays beside the lead whatever its length, and an item is never split, so a
    // single very long one can still exceed the width.
    if (!first && TextColumns(line) + TextColumns(gap) + TextColumns(item) > kTableWidth) {
      out += line + "\n";
      line = indent + item;
    } else {
      line += (first ? "" : gap) + item;
    }
    first = false;
  }
  return out + line + "\n";
}

}  // namespace

std::string AlmanacTable(const Almanac& a, const Heading& h) {
  const civil::Zone& zone = h.zone;
  const std::string firstAbbreviation = OnClock(zone, a.window.begin).reading.abbreviation;
  // A time on another clock than the day's first says which.
  const auto marked = [&](const ClockTime& c, std::string text) {
    if (c.reading.abbreviation != firstAbbreviation) text += " " + c.reading.abbreviation;
    return text;
  };
  const auto clock = [&](double utc) {
    const ClockTime c = OnClock(zone, utc);
    return marked(c, ClockHhMm(c));
  };
  std::string out =
      Wrapped("",
              {"Almanac " + h.date + (h.night ? " night" : ""), zone.label() + " (" + firstAbbreviation + ")",
               Latitude(a.place.latitude) + " " + Longitude(a.place.longitude) + Elevation(a.place),
               "horizon " + HorizonName(a.horizon)},
              "  ");
  // The spacing of these heads is that of the Pad widths below: 10, 12, 5, 12, 7 and 12. Change
  // them together or the columns part from their heads.
  out += "Body      Rise        Az   Transit     Alt    Set         Az\n";
  for (const int body : AlmanacBodies()) {
    // These point into a.events, which stays unchanged while they are used, and keep its order.
    std::vector<const Event*> rises, transits, sets;
    for (const Event& e : a.events) {
      if (e.body != body) continue;
      if (e.kind == EventKind::kRise) rises.push_back(&e);
      if (e.kind == EventKind::kTransit) transits.push_back(&e);
      if (e.kind == EventKind::kSet) sets.push_back(&e);
    }
    std::string note;
    for (const Note& n : a.notes)
      if (n.body == body && !IsTwilightNote(n)) note = NoteText(n);
    // A body with two rises in the window gets a second line with a blank name; one without events
    // still gets a line of dashes or its note.
    const std::size_t lines = std::max({rises.size(), transits.size(), sets.size(), std::size_t{1}});
    for (std::size_t i = 0; i < lines; ++i) {
      std::string line = Pad(i == 0 ? BodyName(body) : "", 10);
      // With neither a rise nor a set, the note takes the place of the rise and its azimuth, 12 +
      // 5 = 17 columns, so the transit stays under its head.
      if (!note.empty() && rises.empty() && sets.empty()) {
        line += Pad(note, 17);
      } else {
        line += Pad(i < rises.size() ? clock(rises[i]->utcSeconds) : "-", 12);
        line += Pad(i < rises.size() ? Fixed(rises[i]->azimuth, 0) : "", 5);
      }
      line += Pad(i < transits.size() ? clock(transits[i]->utcSeconds) : "-", 12);
      line += Pad(i < transits.size() ? Fixed(transits[i]->altitude, 1) : "", 7);
      // The exact opposite of the condition above: where the note stood in for the rise, the set's
      // cells are left off as well.
      if (note.empty() || !rises.empty() || !sets.empty()) {
        line += Pad(i < sets.size() ? clock(sets[i]->utcSeconds) : "-", 12);
        line += i < sets.size() ? Fixed(sets[i]->azimuth, 0) : "";
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }
  for (const Twilight t : kTwilights) {
    std::string name = TwilightName(t);
    // Works only for a name that starts with a lower-case ASCII letter.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    const std::string lead = Pad(name + " twilight", 24);
    // A note about this twilight replaces its dawn and dusk times altogether.
    const Note* note = nullptr;
    for (const Note& n : a.notes)
      if (n.body == ephemeris::kSun && IsTwilightNote(n) && n.twilight == t) note = &n;
    if (note) {
      out += lead + NoteText(*note) + "\n";
      continue;
    }
    std::vector<std::string> dawns, dusks;
    for (const Event& e : a.events) {
      if (e.kind == TwilightDawn(t)) dawns.push_back(clock(e.utcSeconds));
      if (e.kind == TwilightDusk(t)) dusks.push_back(clock(e.utcSeconds));
    }
    // Several times of one kind are listed with commas, as in "dusk 00:10, 23:55"; none gives
    // "dusk -".
    const auto joined = [](const char* word, const std::vector<std::string>& times) {
      std::string text = word;
      for (std::size_t i = 0; i < times.size(); ++i) text += (i == 0 ? " " : ", ") + times[i];
      return times.empty() ? text + " -" : text;
    };
    out += Wrapped(lead, {joined("dawn", dawns), joined("dusk", dusks)}, "   ");
  }
  out += "Sun's altitude: lowest " + Fixed(a.sun.lowest, 1) + "\u00b0, highest " + Fixed(a.sun.highest, 1) + "\u00b0\n";
  out += "Moon phase: " + a.moon.phaseName + ", " + Fixed(a.moon.illuminated * 100, 0) + "% lit, age " +
         Fixed(a.moon.age, 1) + " days\n";
  std::vector<std::string> next;
  for (const PhaseTime& p : a.moon.next) {
    const ClockTime c = OnClock(zone, p.utcSeconds);
    const civil::WallClock w = civil::WallClockOf(c.localMinutes);
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d", w.date.day, w.date.month);
    // A phase may fall after a change of the clocks, so it too goes through marked: in a table
    // that starts on CET it can read "25/06 09:00 CEST".
    next.push_back(marked(c, std::string(PhaseName(p.phase)) + " " + date + " " + ClockHhMm(c)));
  }
  out += Wrapped("Next:  ", next, "  ");
  return out;
}

namespace {

std::string Num(double v) { return Fixed(v, 2); }

std::string SvgRect(double x, double y, double w, double h, const std::string& fill) {
  return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" fill=\"" +
         fill + "\"/>\n";
}

// The attributes are written as given, so callers must pass finished markup.
std::string SvgLine(double x1, double y1, double x2, double y2, const std::string& attributes) {
  return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " +
         attributes + "/>\n";
}

// The bands, the altitude lines with the horizon heavier, the hour ticks, midnight.
std::string SvgBackground(const Chart& c, double horizonY) {
  std::string out = "<g id=\"twilight\">\n";
  for (const ChartBand& b : c.bands) out += SvgRect(b.x0, kPlotTop, b.x1 - b.x0, kPlotBottom - kPlotTop, b.colour);
  out += "</g>\n<g id=\"grid\" stroke=\"#8899aa\" stroke-width=\"0.5\">\n";
  const double span = kPlotBottom - kPlotTop;
  for (const double alt : c.gridAltitudes) {
    // The same scale as the curves': the first grid altitude lands on kPlotBottom, kChartHighest
    // on kPlotTop. The first one must therefore equal the lowest altitude of ComputeChart's axes,
    // or the lines would not match the curves.
    const double gy = kPlotBottom - (alt - c.gridAltitudes.front()) / (kChartHighest - c.gridAltitudes.front()) * span;
    out += SvgLine(kPlotLeft, gy, kPlotRight, gy, "");
  }
  out += "</g>\n";
  out += SvgLine(kPlotLeft, horizonY, kPlotRight, horizonY, "id=\"horizon\" stroke=\"#000000\" stroke-width=\"1.5\"");
  out += "<g id=\"hours\" stroke=\"#000000\">\n";
  for (const double hx : c.hourTicks) out += SvgLine(hx, kPlotBottom, hx, kPlotBottom + 4, "");
  out += "</g>\n";
  // Two dashed lines share each midnight: white dashes of 6 with gaps of 4, and black dashes of 4
  // shifted by 6 to fill those gaps. One of the two shows on any shade of band.
  for (const double mx : c.midnight)
    out += SvgLine(mx, kPlotTop, mx, kPlotBottom,
                   "id=\"midnight\" stroke=\"#ffffff\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"") +
           SvgLine(mx, kPlotTop, mx, kPlotBottom,
                   "stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray=\"4 6\" stroke-dashoffset=\"-6\"");
  return out;
}

// A curve per body, clipped to the plot, and the marks at its rises, transits and sets.
std::string SvgCurves(const Chart& c) {
  std::string out = "<clipPath id=\"plot\"><rect x=\"" + Num(kPlotLeft) + "\" y=\"" + Num(kPlotTop) + "\" width=\"" +
                    Num(kPlotRight - kPlotLeft) + "\" height=\"" + Num(kPlotBottom - kPlotTop) + "\"/></clipPath>\n";
  for (const ChartCurve& curve : c.curves) {
    std::string points;
    for (std::size_t i = 0; i < curve.xs.size(); ++i) {
      if (i > 0) points += ' ';
      points += Num(curve.xs[i]) + "," + Num(curve.ys[i]);
    }
    // The clip applies to the whole group, so the marks are cut at the plot's edge like the curve,
    // whose points may lie outside it. The marks follow the polyline and so are painted over it.
    out += "<g id=\"" + BodyName(curve.body) + "\" clip-path=\"url(#plot)\"><polyline fill=\"none\" stroke=\"" +
           curve.colour + "\" stroke-width=\"2.5\" points=\"" + points + "\"/>";
    for (const ChartMark& m : c.marks)
      if (m.body == curve.body)
        out += "<circle cx=\"" + Num(m.x) + "\" cy=\"" + Num(m.y) + "\" r=\"4\" fill=\"" + m.colour +
               "\" stroke=\"#ffffff\" stroke-width=\"1\"/>";
    out += "</g>\n";
  }
  return out;
}

// Every text at its box: the baseline a fifth of the box's height above its bottom.
std::string SvgLabels(const Chart& c) {
  std::string out = "<g id=\"legend\">\n";
  // A swatch carries no colour of its own; it takes that of the curve with the same index, so the
  // two lists must stay in the same order.
  for (std::size_t i = 0; i < c.swatches.size() && i < c.curves.size(); ++i) {
    const Box& b = c.swatches[i];
    out += SvgRect(b.x, b.y, b.w, b.h, c.curves[i].colour);
  }
  out += "</g>\n<g id=\"labels\" font-size=\"" + Num(kChartFontSize) + "\">\n";
  for (const ChartLabel& l : c.labels) {
    const std::string fill = " fill=\"" + l.colour + "\"";
    if (l.rotate != 0) {
      // The box of a turned text already has its width and height exchanged, so the text is
      // centred on the box's middle and rotated about that point.
      const double cx = l.box.x + l.box.w / 2, cy = l.box.y + l.box.h / 2;
      out += "<text transform=\"translate(" + Num(cx) + "," + Num(cy) + ") rotate(" + Num(l.rotate) +
             ")\" text-anchor=\"middle\" dominant-baseline=\"central\"" + fill + ">" + text::XmlEscaped(l.text) +
             "</text>\n";
    } else {
      // SVG's y is the baseline, not the top: in a box 19.8 units high it lies about 15.4 below
      // the top edge.
      out += "<text x=\"" + Num(l.box.x) + "\" y=\"" + Num(l.box.y + l.box.h * 0.78) + "\"" + fill + ">" +
             text::XmlEscaped(l.text) + "</text>\n";
    }
  }
  return out + "</g>\n";
}

}  // namespace

std::string AlmanacSvg(const Almanac& a, const Heading& h) { return AlmanacSvg(a, h, DefaultChartBodies()); }

std::string AlmanacSvg(const Almanac& a, const Heading& h, const std::vector<int>& bodies) {
  const Chart c = ComputeChart(a, h, bodies);
  // Relies on ComputeChart leaving at least one grid altitude, the lowest first. The horizon's
  // line then uses the same scale as the grid, at altitude 0.
  const double lowest = c.gridAltitudes.front();
  const double horizonY = kPlotBottom - (0 - lowest) / (kChartHighest - lowest) * (kPlotBottom - kPlotTop);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    Num(kChartWidth) + "\" height=\"" + Num(kChartHeight) + "\" viewBox=\"0 0 " + Num(kChartWidth) +
                    " " + Num(kChartHeight) + "\" font-family=\"sans-serif\">\n";
  out += "<title>" + text::XmlEscaped(c.title) + "</title>\n";
  // SVG paints in document order, so the white page comes first, then the bands and grid, the
  // curves, and the texts on top.
  out += SvgRect(0, 0, kChartWidth, kChartHeight, "#ffffff");
  out += SvgBackground(c, horizonY);
  out += SvgCurves(c);
  out += SvgLabels(c);
  return out + "</svg>\n";
}

}  // namespace sky::almanac
