// The almanac table: fixed columns, UTF-8 degree and minute signs, clock times wrapped
// into the day.
#include "table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "reports/pages.h"
#include "reports/shortest.h"
#include "reports/texts.h"

namespace sky::print {
namespace {

using ephemeris::State;
using mainflow::Stage;

// A column: its width in characters and whether its text stands at the right.
struct Column {
  const char* head;
  int width;
  bool right;
  int gapAfter;
};

enum ColumnIndex { kBody, kRa, kDec, kAltitude, kAzimuth, kRise, kSet, kDistance, kMagnitude, kPhase };

constexpr std::array<Column, 10> kColumns{{
    {"Body", 7, false, 1},
    {"RA", 7, false, 2},
    {"Dec", 7, false, 1},
    {"Alt", 6, true, 1},
    {"Az", 6, true, 2},
    {"Rises", 5, false, 2},
    {"Sets", 5, false, 2},
    {"Distance", 10, true, 1},
    {"Mag", 5, true, 2},
    {"Phase", 5, false, 0},
}};

// Characters, not bytes: the degree and minute signs are two and three bytes long.
int Width(std::string_view text) {
  int n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void AppendCell(std::string& out, const Column& c, std::string_view text) {
  const int pad = c.width - Width(text);
  if (c.right && pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
  out += text;
  if (!c.right && pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
  out.append(static_cast<std::size_t>(c.gapAfter), ' ');
}

void EndLine(std::string& out) {
  const auto end = out.find_last_not_of(' ');
  out.erase(end == std::string::npos ? 0 : end + 1);
  out += '\n';
}

template <typename... Args>
std::string Printed(const char* format, Args... args) {
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(std::min(n, 47)));
}

constexpr const char* kNoValue = "--";

// Right ascension in hours and whole minutes, the minutes rounded and carried.
std::string RaText(double hours) {
  if (!std::isfinite(hours)) return kNoValue;
  long minutes = std::lround(hours * 60);
  minutes = ((minutes % 1440) + 1440) % 1440;
  return Printed("%02ldh %02ldm", minutes / 60, minutes % 60);
}

// Declination in degrees and whole arc minutes, signed.
std::string DecText(double degrees) {
  if (!std::isfinite(degrees)) return kNoValue;
  const long arcMinutes = std::lround(std::fabs(degrees) * 60);
  return Printed("%c%02ld\u00B0%02ld\u2032", degrees < 0 ? '-' : '+', arcMinutes / 60, arcMinutes % 60);
}

std::string AngleText(double degrees) {
  if (!std::isfinite(degrees)) return kNoValue;
  return Printed("%.1f\u00B0", degrees);
}

// A zone clock time in decimal hours as hh:mm of its day, the minutes truncated as the
// pages truncate them.
std::string ClockCell(double hours) {
  if (!std::isfinite(hours)) return kNoValue;
  hours = std::fmod(hours, 24);
  if (hours < 0) hours += 24;
  const long whole = static_cast<long>(std::floor(hours));
  const long minutes = static_cast<long>(std::floor((hours - static_cast<double>(whole)) * 60));
  return Printed("%02ld:%02ld", whole, minutes);
}

struct Row {
  std::string_view body;
  double ra, dec, altitude, azimuth;
  std::string distance;
  std::string magnitude;
  std::string phase;
};

// The row's rising and setting, and where they are read on another clock than the
// heading's.
struct RowClock {
  const mainflow::StageClock& times;
  bool civil = false;
  std::string* otherZones = nullptr;
};

// On a civil clock the time takes one column of the gap after it, for the star that
// marks another clock; the columns stay where they are.
void AppendClockText(std::string& out, const Column& c, std::string text, const RowClock& clock,
                     std::string_view zone) {
  if (!clock.civil) {
    AppendCell(out, c, text);
    return;
  }
  const Column wider{c.head, c.width + 1, c.right, c.gapAfter - 1};
  if (!zone.empty()) {
    text += '*';
    if (clock.otherZones && clock.otherZones->find(zone) == std::string::npos) {
      if (!clock.otherZones->empty()) *clock.otherZones += ", ";
      *clock.otherZones += zone;
    }
  }
  AppendCell(out, wider, text);
}

// A searched event at its whole minute, "--" on a date without it.
std::string SearchedCell(const reports::ShownEvent& e) {
  if (e.missing != reports::Missing::kNo) return kNoValue;
  const long minutes = std::lround(static_cast<double>(e.hours) * 60);
  return Printed("%02ld:%02ld", minutes / 60 % 24, minutes % 60);
}

// Rising and setting of a body that does neither, over both columns.
void AppendNeither(std::string& out, std::string_view text) {
  const Column both{"", kColumns[kRise].width + kColumns[kRise].gapAfter + kColumns[kSet].width, false,
                    kColumns[kSet].gapAfter};
  AppendCell(out, both, text);
}

void AppendRow(const Row& r, std::string& out, const RowClock& clock) {
  AppendCell(out, kColumns[kBody], r.body);
  AppendCell(out, kColumns[kRa], RaText(r.ra));
  AppendCell(out, kColumns[kDec], DecText(r.dec));
  AppendCell(out, kColumns[kAltitude], AngleText(r.altitude));
  AppendCell(out, kColumns[kAzimuth], AngleText(r.azimuth));
  const reports::ShownTimes& t = clock.times.shown;
  const reports::Missing neither = t.rise.missing == t.set.missing ? t.rise.missing : reports::Missing::kNo;
  if (t.searched && (neither == reports::Missing::kUpAllDay || neither == reports::Missing::kDownAllDay)) {
    AppendNeither(out, neither == reports::Missing::kUpAllDay ? "up all day" : "down all day");
  } else if (t.searched) {
    AppendClockText(out, kColumns[kRise], SearchedCell(t.rise), clock, t.rise.zone);
    AppendClockText(out, kColumns[kSet], SearchedCell(t.set), clock, t.set.zone);
  } else if (clock.times.kind == ephemeris::RiseSetKind::kNormal) {
    AppendClockText(out, kColumns[kRise], ClockCell(t.rise.hours), clock, t.rise.zone);
    AppendClockText(out, kColumns[kSet], ClockCell(t.set.hours), clock, t.set.zone);
  } else {
    // Rising and setting times of a body that does neither are not real ones.
    AppendNeither(out, clock.times.kind == ephemeris::RiseSetKind::kCircumpolar ? "always up" : "never rises");
  }
  AppendCell(out, kColumns[kDistance], r.distance);
  AppendCell(out, kColumns[kMagnitude], r.magnitude);
  AppendCell(out, kColumns[kPhase], r.phase);
  EndLine(out);
}

std::string Au(double au) { return std::isfinite(au) ? Printed("%.4f AU", au) : kNoValue; }
std::string Fixed(const char* format, double v) { return std::isfinite(v) ? Printed(format, v) : kNoValue; }

// A float's shortest text ("40.4", "0.5", "13").
std::string Shortest(float v) {
  char buffer[reports::kShortestMax];
  return std::string(buffer, reports::WriteShortest(buffer, v));
}

}  // namespace

std::string TableColumnHeads() {
  std::string line;
  for (const Column& c : kColumns) AppendCell(line, c, c.head);
  EndLine(line);
  return line;
}

void AppendTableHeading(const State& s, std::string& out) {
  const ephemeris::Observation& o = s.observation;
  const float latitude = o.latitude, longitude = o.longitude;
  out += reports::NumberText(o.dayOfMonth);
  out += '/';
  out += reports::NumberText(o.month);
  out += '/';
  out += reports::NumberText(o.year);
  out += " at ";
  out += reports::ClockText(o.localTime);
  out += ' ';
  out += reports::ZoneAbbreviation(s);
  // The program's longitude counts west positive; the heading names the hemisphere.
  out += ", latitude ";
  out += Shortest(std::fabs(latitude));
  out += latitude < 0 ? " S" : " N";
  out += ", longitude ";
  out += Shortest(std::fabs(longitude));
  out += longitude < 0 ? " E" : " W";
  out += '\n';
}

void AppendTableRow(const State& s, Stage stage, const mainflow::StageClock& times, std::string& out, bool civil,
                    std::string* otherZones) {
  const RowClock clock{times, civil, otherZones};
  switch (stage) {
    case Stage::kSun: {
      const ephemeris::SunResults& sun = s.sun;
      AppendRow({"Sun", sun.sunRightAscension, sun.sunDeclination, sun.sunAltitude, sun.sunAzimuth, Au(sun.sunDistance),
                 "", ""},
                out, clock);
      break;
    }
    case Stage::kMoon: {
      const ephemeris::MoonResults& m = s.moon;
      // Kilometres as the Moon page forms them, in single precision.
      const float km = static_cast<float>(static_cast<double>(m.moonDistanceAU) * 149600000);
      AppendRow({"Moon", m.moonRightAscension, m.moonDeclination, m.moonAltitude, m.moonAzimuth, Fixed("%.0f km", km),
                 "", Fixed("%.2f", m.moonPhase)},
                out, clock);
      break;
    }
    case Stage::kHeliocentric: break;
    case Stage::kGeocentric: {
      const int slot = ephemeris::PlanetSlot(s.planets);
      if (slot < ephemeris::kFirstPlanet || slot > ephemeris::kLastPlanet) break;
      const auto p = static_cast<std::size_t>(slot);
      const ephemeris::PlanetResults& pl = s.planets;
      std::string_view name = s.elements.bodyName[p];
      name = name.substr(0, name.find_last_not_of(' ') + 1);
      AppendRow({name, pl.rightAscension[p], pl.declination[p], pl.altitude[p], pl.azimuth[p], Au(pl.geoDistance[p]),
                 Fixed("%.1f", pl.magnitude[p]), Fixed("%.2f", pl.phase[p])},
                out, clock);
      break;
    }
  }
}

void AppendTableNote(const std::string& otherZones, std::string& out) {
  if (otherZones.empty()) return;
  out += "* on ";
  out += otherZones;
  out += ", the clock in force then\n";
}

}  // namespace sky::print
