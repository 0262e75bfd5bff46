// The calendar of one line a day and the iCalendar export.
#include "almanac/almanac_calendar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "civil/calendar.h"
#include "ephemeris/state.h"

namespace sky::almanac {
namespace {

// Widths here are in columns, so two cells and the blank that pair appends take 13, which the
// heading's fixed text must match.
constexpr std::size_t kCellWidth = 6;  // "08:15" and a mark

// Counts columns with TextColumns instead of size(), because a phase symbol or arrow takes three
// bytes in UTF-8 and would otherwise leave the cell short. Text already as wide as the cell comes
// back whole, never cut.
std::string Padded(std::string text, std::size_t width) {
  const std::size_t columns = TextColumns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// The sign turns into a letter: -13.4 with 'W' and 'E' gives "13.40 E". Zero takes the positive
// letter.
std::string Degrees(double value, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %c", std::abs(value), value < 0 ? negative : positive);
  return text;
}

// Events are in time order, so the first match is the earliest; a second moonrise in one window
// does not reach the calendar line. The pointer points into the almanac and lasts only as long as
// it does.
const Event* FirstEvent(const Almanac& a, int body, EventKind kind) {
  for (const Event& e : a.events)
    if (e.body == body && e.kind == kind) return &e;
  return nullptr;
}

// With twilight false, `which` is ignored and the body's own up or down note is sought, so callers
// pass any value there.
const Note* FindNote(const Almanac& a, int body, bool twilight, Twilight which) {
  for (const Note& n : a.notes)
    if (n.body == body && IsTwilightNote(n) == twilight && (!twilight || n.twilight == which)) return &n;
  return nullptr;
}

// "○", "●", ...: the principal phases as almanacs mark them.
const char* PhaseSymbol(Phase phase) {
  switch (phase) {
    case Phase::kNew: return "\u25cf";
    case Phase::kFirstQuarter: return "\u25d1";
    case Phase::kFull: return "\u25cb";
    case Phase::kLastQuarter: return "\u25d0";
  }
  return "";
}

// The phases that fall within the window, in time order.
std::vector<PhaseTime> PhasesWithin(const Almanac& a) {
  // The window is half open: a phase exactly at midnight belongs to the day that starts then, and
  // adjoining windows never both list it.
  std::vector<PhaseTime> within;
  for (const PhaseTime& p : a.moon.next)
    if (p.utcSeconds >= a.window.begin && p.utcSeconds < a.window.end) within.push_back(p);
  return within;
}

}  // namespace

// Longitude counts positive to the west, hence 'W' as the positive letter. The two title rows are
// spaced by hand to the widths CalendarLine pads to: 14 for the date, 13 for each pair, 8 for the
// phase.
std::string CalendarHeading(const Almanac& first, const Heading& h) {
  const civil::Zone& zone = h.zone;
  std::string out = "Calendar " + std::string(h.night ? "of nights  " : " ") + zone.label() + "  " +
                    Degrees(first.place.latitude, 'N', 'S') + " " + Degrees(first.place.longitude, 'W', 'E');
  // The cast drops the fraction, so 120.7 prints as 120 m.
  if (first.place.elevation != 0) out += " " + std::to_string(static_cast<long>(first.place.elevation)) + " m";
  out += "  horizon " + std::string(first.horizon == Horizon::kAlmanac ? "almanac" : "centre") + "\n";
  out += "              Sun          Civil        Astronomical Moon\n";
  out += "Date          rise  set    dawn  dusk   dawn  dusk   rise  set    Phase   Clock\n";
  return out;
}

// `clock` carries state from line to line: it comes in as the clock the previous line ended on and
// leaves as this line's, so a name is printed only when it changes. Lines must therefore be made
// in order with the same string.
std::string CalendarLine(const Almanac& a, const Heading& h, std::string& clock) {
  const civil::Zone& zone = h.zone;
  const ClockTime start = OnClock(zone, a.window.begin);
  const std::string& dayClock = start.reading.abbreviation;
  // A time on another clock than the day's first is marked; the clock column then names
  // the clock the day ends on.
  std::string lastClock = dayClock;
  // Besides formatting, this records a changed clock in lastClock, so it must be called only for
  // times that are printed, and all of them before the clock column is written.
  const auto time = [&](double utc) {
    const ClockTime c = OnClock(zone, utc);
    if (c.reading.abbreviation == dayClock) return ClockHhMm(c);
    lastClock = c.reading.abbreviation;
    return ClockHhMm(c) + "*";
  };
  const auto pair = [&](int body, EventKind up, EventKind down, const Note* note) {
    std::string cells;
    for (const EventKind kind : {up, down}) {
      const Event* e = FirstEvent(a, body, kind);
      std::string cell = e ? time(e->utcSeconds) : "--";
      // The note only fills in for a missing event; with neither event nor note the cell stays
      // "--".
      if (!e && note) {
        const bool twilight = IsTwilightNote(*note);
        const bool bright = note->kind == NoteKind::kUpAllDay || note->kind == NoteKind::kLastsAllNight;
        cell = twilight ? (bright ? "all" : "none") : (bright ? "up" : "down");
      }
      cells += Padded(cell, kCellWidth);
    }
    return cells + " ";
  };

  const civil::WallClock w = civil::WallClockOf(start.localMinutes);
  static const char* const kWeekdays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  // The table starts on Monday, as 1 January 1900 did. The double remainder keeps earlier dates in
  // range: day -1 gives -1, then 6, "Su".
  const std::int64_t days = civil::DaysFrom1900(w.date.year, w.date.month, w.date.day);
  char date[32];
  std::snprintf(date, sizeof date, "%s %02d/%02d/%04d", kWeekdays[((days % 7) + 7) % 7], w.date.day, w.date.month,
                w.date.year);
  std::string line = Padded(date, 14);
  using ephemeris::kMoon;
  using ephemeris::kSun;
  line += pair(kSun, EventKind::kRise, EventKind::kSet, FindNote(a, kSun, false, Twilight::kCivil));
  line += pair(kSun, EventKind::kCivilDawn, EventKind::kCivilDusk, FindNote(a, kSun, true, Twilight::kCivil));
  line += pair(kSun, EventKind::kAstronomicalDawn, EventKind::kAstronomicalDusk,
               FindNote(a, kSun, true, Twilight::kAstronomical));
  line += pair(kMoon, EventKind::kRise, EventKind::kSet, FindNote(a, kMoon, false, Twilight::kCivil));
  const std::vector<PhaseTime> phases = PhasesWithin(a);
  // Principal phases lie about a week apart, so a window of a day holds at most one and the first
  // is enough.
  line += Padded(phases.empty() ? "" : std::string(PhaseSymbol(phases[0].phase)) + " " + time(phases[0].utcSeconds), 8);
  // If the last line ended on CET and this day starts on CET but prints a time on CEST, the column
  // shows "→CEST" and the next line, starting on CEST, shows nothing. If no printed time fell
  // after the change, the next line names CEST itself.
  if (lastClock != clock) line += lastClock == dayClock ? dayClock : "\u2192" + lastClock;
  else if (dayClock != clock) line += dayClock;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  clock = lastClock;
  return line + "\n";
}

// These words and symbols are written out again here, so they must change together with those in
// CalendarLine and PhaseSymbol.
std::string CalendarLegend() {
  return "up/down: up or down all day; all: the twilight lasts all night; none: the Sun\n"
         "stays below its limit; --: none that day; * on the next clock, named at the\n"
         "right; \u25cf new, \u25d1 first quarter, \u25cb full, \u25d0 last quarter\n";
}

namespace {

// 20261221T071446Z.
std::string IcsUtc(double utcSeconds) {
  // Rounding comes before the split into fields, so 23:59:59.6 carries into the next date instead
  // of giving a second of 60.
  const auto whole = static_cast<std::int64_t>(std::floor(utcSeconds + 0.5));
  // Division rounds toward zero, so negative times are shifted to round down: -1 gives day -1 and
  // second 86399, which is 23:59:59 of the day before.
  const std::int64_t day = whole >= 0 ? whole / 86400 : (whole - 86399) / 86400;
  const std::int64_t second = whole - day * 86400;
  const civil::CivilDate d = civil::DateOf(day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", d.year, d.month, d.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return text;
}

// TEXT values escape backslash, semicolon, comma and line breaks.
std::string IcsText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    // Must precede the control filter, which would drop the line break instead of writing it as
    // backslash and n.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    // The cast keeps UTF-8 bytes from 0x80 up, which may be negative as plain char, from being
    // dropped as controls.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;  // no controls in a content line
    out += c;
  }
  return out;
}

// A content line folded at 75 octets, never inside a UTF-8 character, ended by CR LF.
std::string IcsLine(const std::string& line) {
  std::string out;
  std::size_t start = 0, limit = 75;
  while (line.size() - start > limit) {
    // Steps back while the byte at the cut is a continuation byte (10xxxxxx). A three-byte symbol
    // starting at offset 74 moves the cut from 75 to 74 and goes whole to the next line.
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    limit = 74;  // the continuation's leading space counts
  }
  return out + line.substr(start) + "\r\n";
}

// Any body but the Sun gets the Moon's words, so callers must pass only these two.
const char* EventTitle(int body, EventKind kind) {
  const bool sun = body == ephemeris::kSun;
  switch (kind) {
    case EventKind::kRise: return sun ? "Sunrise" : "Moonrise";
    case EventKind::kSet: return sun ? "Sunset" : "Moonset";
    case EventKind::kCivilDawn: return "Civil dawn";
    case EventKind::kCivilDusk: return "Civil dusk";
    case EventKind::kNauticalDawn: return "Nautical dawn";
    case EventKind::kNauticalDusk: return "Nautical dusk";
    case EventKind::kAstronomicalDawn: return "Astronomical dawn";
    case EventKind::kAstronomicalDusk: return "Astronomical dusk";
    case EventKind::kTransit: return "Transit";
  }
  return "";
}

}  // namespace

// The file is this, then IcsEvents for each almanac, then IcsEnd.
std::string IcsBegin() {
  return IcsLine("BEGIN:VCALENDAR") + IcsLine("VERSION:2.0") + IcsLine("PRODID:-//Skymerion I//almanac//EN") +
         IcsLine("CALSCALE:GREGORIAN") + IcsLine("METHOD:PUBLISH");
}

std::string IcsEnd() { return IcsLine("END:VCALENDAR"); }

std::string IcsEvents(const Almanac& a, const Heading& h) {
  const civil::Zone& zone = h.zone;
  char place[64];
  // Part of each UID: changing the format would make calendars add imported events again.
  // Elevation and horizon are left out, so recomputing with others updates the same events.
  std::snprintf(place, sizeof place, "%.4f%c%.4f%c", std::abs(a.place.latitude), a.place.latitude < 0 ? 'S' : 'N',
                std::abs(a.place.longitude), a.place.longitude < 0 ? 'E' : 'W');
  const civil::WallClock day = civil::WallClockOf(OnClock(zone, a.window.begin).localMinutes);
  char date[32];
  // The suffix keeps a night's events apart from those of the same date's day, which can include
  // the same sunset.
  std::snprintf(date, sizeof date, "%04d%02d%02d%s", day.date.year, day.date.month, day.date.day,
                h.night ? "-night" : "");
  std::string out;
  std::vector<std::string> whats;
  const auto event = [&](const std::string& what, const std::string& title, double utc) {
    const ClockTime c = OnClock(zone, utc);
    const std::string start = IcsUtc(utc);
    out += IcsLine("BEGIN:VEVENT");
    // The same event of the same local day and place always has the same UID, so that a
    // calendar given the file again updates its events instead of doubling them; the
    // second of a kind in one day (a Moon that rises twice) is counted.
    whats.push_back(what);
    // The name was just pushed, so the count starts at 1: the first moonrise has no number and the
    // second gets "-2".
    const auto n = std::count(whats.begin(), whats.end(), what);
    out += IcsLine("UID:" + std::string(date) + "-" + what + (n > 1 ? "-" + std::to_string(n) : "") + "-" + place +
                   "@skymerion");
    // The stamp is the event's own instant: the same days give the same file.
    out += IcsLine("DTSTAMP:" + start);
    // With no end or duration, the event is a single instant.
    out += IcsLine("DTSTART:" + start);
    // The start is in UTC and a calendar shows it in its reader's zone, so the title spells out
    // the time on the place's own clock.
    out += IcsLine("SUMMARY:" +
                   IcsText(title + " " + ClockHhMm(c) + " " + c.reading.abbreviation + " (" + zone.label() + ")"));
    // Keeps the event from marking its time as busy.
    out += IcsLine("TRANSP:TRANSPARENT");
    out += IcsLine("END:VEVENT");
  };
  for (const Event& e : a.events) {
    if (e.kind == EventKind::kTransit) continue;
    if (e.body != ephemeris::kSun && e.body != ephemeris::kMoon) continue;
    // Lowercased below, so "Sun" with "civilDawn" gives "sun-civildawn".
    std::string what = std::string(BodyName(e.body)) + "-" + EventKindName(e.kind);
    for (char& ch : what) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    event(what, EventTitle(e.body, e.kind), e.utcSeconds);
  }
  for (const PhaseTime& p : PhasesWithin(a)) {
    // Spaces become hyphens for the UID: "moon-first-quarter".
    std::string what = PhaseName(p.phase);
    for (char& ch : what)
      if (ch == ' ') ch = '-';
    std::string name = PhaseName(p.phase);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Gives "Full Moon" and "New Moon", while the quarters stand without the word.
    const bool moonWord = p.phase == Phase::kFull || p.phase == Phase::kNew;
    const std::string title = std::string(PhaseSymbol(p.phase)) + " " + name + (moonWord ? " Moon" : "");
    event("moon-" + what, title, p.utcSeconds);
  }
  return out;
}

}  // namespace sky::almanac
