// The almanac against its own definition: every event it reports is a crossing of the
// program's altitude, every crossing a minute-by-minute scan sees is reported, and the
// texts carry the same numbers.
#include "almanac/almanac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "almanac/almanac_chart.h"
#include "almanac/almanac_text.h"
#include "civil/calendar.h"
#include "civil/zone.h"
#include "ephemeris/ephemeris.h"
#include "ephemeris/state.h"
#include "json.h"

namespace sky::almanac {
namespace {

using ephemeris::kMoon;
using ephemeris::kSun;

constexpr double kDay = 86400;

// How far above the rise-and-set horizon, as the almanac defines it: lowered by the dip
// of 1.76' per square root of the observer's metres.
double Above(Sky& sky, int body, double t, Horizon h) {
  const Position p = sky.At(body, t);
  const double dip = 1.76 / 60 * std::sqrt(sky.place().elevation);
  if (h == Horizon::kCentre) return p.altitude + dip;
  if (body == kSun) return p.altitude + p.semidiameter + kRefractionDegrees + dip;
  if (body == kMoon) return p.topocentricAltitude + p.semidiameter + kRefractionDegrees + dip;
  return p.altitude + kRefractionDegrees + dip;
}

std::string Fixed2(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

double UtcMidnight(int y, int m, int d) { return static_cast<double>(civil::DaysFrom1900(y, m, d)) * kDay; }

struct Case {
  const char* name;
  Place place;  // west positive
  civil::CivilDate date;
  Horizon horizon;
};

const Case kCases[] = {
    {"Berlin winter solstice", {52.5, -13.4}, {2026, 12, 21}, Horizon::kAlmanac},
    {"Berlin, pages' horizon", {52.5, -13.4}, {2026, 12, 21}, Horizon::kCentre},
    {"Quito", {-0.2, 78.5}, {2011, 6, 5}, Horizon::kAlmanac},
    {"Tromso midsummer", {69.6, -19.0}, {2024, 6, 21}, Horizon::kAlmanac},
    {"Tromso, Moon near its standstill", {69.6, -19.0}, {2025, 1, 12}, Horizon::kAlmanac},
    {"Svalbard", {78.2, -15.6}, {2025, 3, 3}, Horizon::kAlmanac},
    {"South 60", {-60.0, 45.0}, {2030, 9, 23}, Horizon::kCentre},
    {"La Paz 3640 m", {-16.5, 68.15, 3640}, {2026, 12, 21}, Horizon::kAlmanac},
    {"Mauna Kea 4205 m, the Moon near the horizon", {19.82, 155.47, 4205}, {2026, 3, 3}, Horizon::kAlmanac},
};

class AlmanacCases : public ::testing::TestWithParam<Case> {};

// Each rise and set is a sign change of the altitude over the horizon within a second,
// the right way round; each transit has the hour angle at zero.
TEST_P(AlmanacCases, EventsAreCrossingsOfTheProgramsAltitude) {
  const Case& c = GetParam();
  const Window w{UtcMidnight(c.date.year, c.date.month, c.date.day), 0};
  const Window day{w.begin, w.begin + kDay};
  const Almanac a = ComputeAlmanac(day, c.place, c.horizon, day.begin + kDay / 2);
  Sky sky(c.place);
  for (const Event& e : a.events) {
    SCOPED_TRACE(BodyName(e.body) + " " + EventKindName(e.kind));
    EXPECT_GE(e.utcSeconds, day.begin);
    EXPECT_LT(e.utcSeconds, day.end);
    if (e.kind == EventKind::kTransit) {
      EXPECT_NEAR(sky.At(e.body, e.utcSeconds).hourAngle, 0, 0.01);  // 2.4 s of time
      continue;
    }
    double level = 0;
    const bool riseSet = e.kind == EventKind::kRise || e.kind == EventKind::kSet;
    if (!riseSet)
      level = (e.kind == EventKind::kCivilDawn || e.kind == EventKind::kCivilDusk)         ? kCivilTwilight
              : (e.kind == EventKind::kNauticalDawn || e.kind == EventKind::kNauticalDusk) ? kNauticalTwilight
                                                                                           : kAstronomicalTwilight;
    const auto f = [&](double t) {
      return riseSet ? Above(sky, e.body, t, c.horizon) : sky.At(e.body, t).altitude - level;
    };
    const bool up = e.kind == EventKind::kRise || e.kind == EventKind::kCivilDawn ||
                    e.kind == EventKind::kNauticalDawn || e.kind == EventKind::kAstronomicalDawn;
    EXPECT_EQ(f(e.utcSeconds - 1) < 0, up);
    EXPECT_EQ(f(e.utcSeconds + 1) < 0, !up);
  }
}

// A scan minute by minute finds no crossing the almanac misses, and a body with no
// crossing has the note that says which side of the horizon it stayed on.
TEST_P(AlmanacCases, NoCrossingIsMissed) {
  const Case& c = GetParam();
  const Window day{UtcMidnight(c.date.year, c.date.month, c.date.day),
                   UtcMidnight(c.date.year, c.date.month, c.date.day) + kDay};
  const Almanac a = ComputeAlmanac(day, c.place, c.horizon, day.begin);
  Sky sky(c.place);
  for (const int body : AlmanacBodies()) {
    SCOPED_TRACE(BodyName(body));
    int crossings = 0;
    double previous = Above(sky, body, day.begin, c.horizon);
    const bool upAtStart = previous >= 0;
    for (double t = day.begin + 60; t <= day.end; t += 60) {
      const double now = Above(sky, body, std::min(t, day.end), c.horizon);
      if ((now < 0) != (previous < 0)) ++crossings;
      previous = now;
    }
    int found = 0;
    for (const Event& e : a.events)
      if (e.body == body && (e.kind == EventKind::kRise || e.kind == EventKind::kSet)) ++found;
    EXPECT_EQ(found, crossings);
    std::string note;
    for (const Note& n : a.notes)
      if (n.body == body && !IsTwilightNote(n)) note = NoteText(n);
    if (crossings == 0) EXPECT_EQ(note, upAtStart ? "up all day" : "down all day");
    else EXPECT_EQ(note, "");
  }
}

// The sky runs only the ephemeris steps it reads, and a search adds the azimuth to the
// position it ends on afterwards: each value has the bits the whole blocks of a pass
// give at that instant, whether the azimuth comes at once, from the state the search
// left, or after another placement came between.
TEST_P(AlmanacCases, PlacementsHaveTheWholeBlocksBits) {
  const Case& c = GetParam();
  const double begin = UtcMidnight(c.date.year, c.date.month, c.date.day);
  Sky sky(c.place);
  ephemeris::State whole;
  ephemeris::LoadPlanetTables(whole);
  for (const int body : AlmanacBodies()) {
    SCOPED_TRACE(BodyName(body));
    for (double t = begin; t < begin + kDay; t += 3 * 3600 + 17.25) {
      SetInstant(whole, t, c.place);
      ephemeris::ComputeSunPosition(whole);
      double altitude = whole.sun.sunAltitude, azimuth = whole.sun.sunAzimuth, longitude = whole.sun.sunLongitude;
      if (body == kMoon) {
        ephemeris::ComputeMoon(whole);
        altitude = whole.moon.moonAltitude, azimuth = whole.moon.moonAzimuth, longitude = whole.moon.moonLongitude;
      } else if (body != kSun) {
        whole.planets.planetIndex = static_cast<float>(body);
        ephemeris::ComputePlanetHeliocentric(whole);
        ephemeris::ComputePlanetGeocentric(whole);
        const auto i = static_cast<std::size_t>(body);
        altitude = whole.planets.altitude[i], azimuth = whole.planets.azimuth[i];
        longitude = whole.planets.geoLongitude[i];
      }
      const Position at = sky.At(body, t);
      EXPECT_EQ(at.altitude, altitude);
      EXPECT_EQ(at.azimuth, azimuth);
      EXPECT_EQ(at.eclipticLongitude, longitude);
      EXPECT_EQ(at.sunLongitude, whole.sun.sunLongitude);

      const Position searched = sky.AltitudeAt(body, t);
      EXPECT_EQ(searched.altitude, altitude);
      EXPECT_EQ(searched.topocentricAltitude, at.topocentricAltitude);
      EXPECT_EQ(searched.hourAngle, at.hourAngle);
      EXPECT_TRUE(std::isnan(searched.azimuth));
      EXPECT_EQ(sky.WithAzimuth(body, t, searched).azimuth, azimuth);
      sky.AltitudeAt(body, t + 60);
      EXPECT_EQ(sky.WithAzimuth(body, t, searched).azimuth, azimuth);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, AlmanacCases, ::testing::ValuesIn(kCases), [](const auto& param) {
  std::string name;
  for (const char ch : std::string(param.param.name))
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
});

// The twilights in an almanac's words, from the Sun's depth through the night: times
// where the Sun crosses the limit, "lasts all night" where it never sinks below it,
// "the Sun stays below" where it never climbs to it. Opposite skies must not read
// alike, and the table and the JSON must say the same as the notes.
enum class Dusk { kTimes, kAllNight, kBelow };
struct TwilightRow {
  const char* name;
  const char* zone;
  Place place;
  civil::CivilDate date;
  Dusk civil, nautical, astronomical;
  const char* sunNote;  // the Sun's rise-and-set note, or "" when it rises or sets
};

const TwilightRow kTwilightRows[] = {
    // The Sun dips to about -6.4 degrees: a short civil night, no nautical one.
    {"Helsinki midsummer",
     "Europe/Helsinki",
     {60.17, -24.94},
     {2026, 6, 21},
     Dusk::kTimes,
     Dusk::kAllNight,
     Dusk::kAllNight,
     ""},
    // About -2.4 degrees at midnight: even civil twilight lasts all night.
    {"Reykjavik midsummer",
     "Atlantic/Reykjavik",
     {64.15, 21.94},
     {2026, 6, 21},
     Dusk::kAllNight,
     Dusk::kAllNight,
     Dusk::kAllNight,
     ""},
    // The Sun never climbs above about -13.5 degrees.
    {"Alert in January", "UTC", {82.5, 62.3}, {2026, 1, 10}, Dusk::kBelow, Dusk::kBelow, Dusk::kTimes, "down all day"},
    {"Tromso midnight Sun",
     "Europe/Oslo",
     {69.6, -19.0},
     {2024, 6, 21},
     Dusk::kAllNight,
     Dusk::kAllNight,
     Dusk::kAllNight,
     "up all day"},
    // Polar night, yet the Sun climbs to about -3 degrees: civil twilight at noon.
    {"Tromso polar night",
     "Europe/Oslo",
     {69.6, -19.0},
     {2024, 12, 21},
     Dusk::kTimes,
     Dusk::kTimes,
     Dusk::kTimes,
     "down all day"},
    {"Berlin winter", "Europe/Berlin", {52.5, -13.4}, {2026, 12, 21}, Dusk::kTimes, Dusk::kTimes, Dusk::kTimes, ""},
};

class TwilightWords : public ::testing::TestWithParam<TwilightRow> {};

TEST_P(TwilightWords, SayWhatTheSkyDoes) {
  const TwilightRow& r = GetParam();
  const civil::Zone zone = civil::Zone::Named(r.zone);
  const Window w = LocalWindow(zone, r.date, false);
  const Almanac a = ComputeAlmanac(w, r.place, Horizon::kAlmanac, w.begin);
  Heading h;
  h.date = "d";
  h.zone = zone;
  const std::string table = AlmanacTable(a, h);
  const testing::JsonValue json = testing::ParseJson(AlmanacJson(a, h));

  // The Sun's extremes against a scan minute by minute.
  Sky sky(r.place);
  double lowest = 90, highest = -90;
  for (double t = w.begin; t <= w.end; t += 60) {
    const double alt = sky.At(kSun, t).altitude;
    lowest = std::min(lowest, alt);
    highest = std::max(highest, alt);
  }
  EXPECT_NEAR(a.sun.lowest, lowest, 0.01);
  EXPECT_NEAR(a.sun.highest, highest, 0.01);
  EXPECT_EQ(json["sun"]["lowest"].text, Fixed2(a.sun.lowest));
  EXPECT_EQ(json["sun"]["highest"].text, Fixed2(a.sun.highest));

  const Dusk expected[] = {r.civil, r.nautical, r.astronomical};
  for (const Twilight t : kTwilights) {
    SCOPED_TRACE(TwilightName(t));
    const Dusk want = expected[static_cast<int>(t)];
    int crossings = 0;
    for (const Event& e : a.events) crossings += e.kind == TwilightDawn(t) || e.kind == TwilightDusk(t);
    EXPECT_EQ(crossings > 0, want == Dusk::kTimes);
    // The Sun's range decides it, independently of the search.
    if (want == Dusk::kAllNight) {
      EXPECT_GT(lowest, TwilightLimit(t));
    } else if (want == Dusk::kBelow) {
      EXPECT_LT(highest, TwilightLimit(t));
    }

    std::string words;  // what the table and the JSON must say
    int notes = 0;
    for (const Note& n : a.notes) {
      if (!IsTwilightNote(n) || n.twilight != t) continue;
      ++notes;
      EXPECT_EQ(n.kind, want == Dusk::kAllNight ? NoteKind::kLastsAllNight : NoteKind::kSunStaysBelow);
      words = NoteText(n);
    }
    EXPECT_EQ(notes, want == Dusk::kTimes ? 0 : 1);
    if (want == Dusk::kAllNight) {
      EXPECT_EQ(words, "lasts all night");
    } else if (want == Dusk::kBelow) {
      EXPECT_EQ(words, "the Sun stays below \u2212" + std::to_string(static_cast<int>(-TwilightLimit(t))) + "\u00b0");
    }

    std::string name = TwilightName(t);
    name[0] = static_cast<char>(std::toupper(name[0]));
    const std::size_t line = table.find(name + " twilight");
    ASSERT_NE(line, std::string::npos) << table;
    const std::string row = table.substr(line, table.find('\n', line) - line);
    if (want == Dusk::kTimes) EXPECT_NE(row.find("dawn "), std::string::npos) << row;
    else EXPECT_NE(row.find(words), std::string::npos) << row;

    int inJson = 0;
    for (const testing::JsonValue& n : json["notes"].items) {
      if (!n.Has("twilight") || n["twilight"].text != TwilightName(t)) continue;
      ++inJson;
      EXPECT_EQ(n["body"].text, "Sun");
      EXPECT_EQ(n["note"].text, words);
      EXPECT_EQ(n["kind"].text, want == Dusk::kAllNight ? "lastsAllNight" : "sunStaysBelow");
    }
    EXPECT_EQ(inJson, notes);
  }
  std::string sunNote;
  for (const Note& n : a.notes)
    if (n.body == kSun && !IsTwilightNote(n)) sunNote = NoteText(n);
  EXPECT_EQ(sunNote, r.sunNote);
}

INSTANTIATE_TEST_SUITE_P(Skies, TwilightWords, ::testing::ValuesIn(kTwilightRows), [](const auto& param) {
  std::string name;
  for (const char ch : std::string(param.param.name))
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
});

// The local day follows the zone's clock: 23 and 25 hours on the days the clocks move,
// and a midnight the clocks skip starts the day at the first minute there is.
TEST(LocalWindow, FollowsTheClock) {
  const civil::Zone berlin = civil::Zone::Named("Europe/Berlin");
  struct Row {
    civil::CivilDate date;
    double hours;
  } rows[] = {{{2026, 3, 29}, 23}, {{2026, 10, 25}, 25}, {{2026, 12, 21}, 24}};
  for (const Row& r : rows) {
    const Window w = LocalWindow(berlin, r.date, false);
    EXPECT_EQ(w.end - w.begin, r.hours * 3600) << r.date.day << "/" << r.date.month;
    EXPECT_EQ(berlin.At(static_cast<std::int64_t>(w.begin)).LocalMinutes(static_cast<std::int64_t>(w.begin)),
              civil::DaysFrom1900(r.date.year, r.date.month, r.date.day) * 1440);
  }
  const Window night = LocalWindow(berlin, {2026, 12, 21}, true);
  EXPECT_EQ(night.begin, LocalWindow(berlin, {2026, 12, 21}, false).begin + 12 * 3600);  // no clock change that day

  // Samoa skipped the whole of 30/12/2011: the 29th ends at 0:00 on the 31st.
  const civil::Zone apia = civil::Zone::Named("Pacific/Apia");
  const Window skipped = LocalWindow(apia, {2011, 12, 29}, false);
  EXPECT_EQ(skipped.end - skipped.begin, 24 * 3600);
  EXPECT_EQ(apia.At(static_cast<std::int64_t>(skipped.end)).LocalMinutes(static_cast<std::int64_t>(skipped.end)),
            civil::DaysFrom1900(2011, 12, 31) * 1440);

  // Chile moves its clocks at midnight: 6/9/2026 has no 0:00.
  const civil::Zone santiago = civil::Zone::Named("America/Santiago");
  const Window w = LocalWindow(santiago, {2026, 9, 6}, false);
  EXPECT_EQ(w.end - w.begin, 23 * 3600);
  EXPECT_EQ(santiago.At(static_cast<std::int64_t>(w.begin)).LocalMinutes(static_cast<std::int64_t>(w.begin)),
            civil::DaysFrom1900(2026, 9, 6) * 1440 + 60);
}

// The table for people: every line within 80 columns wherever and whenever, and every
// time on another clock than the day's first marked with that clock's abbreviation.
struct TableRow {
  const char* zone;
  Place place;
  civil::CivilDate date;
  bool night;
};
const TableRow kTableRows[] = {
    {"Europe/Berlin", {52.5, -13.4}, {2026, 12, 21}, false},  // four long phase names
    {"America/New_York", {40.71, 74.01}, {2027, 3, 14}, false},
    {"America/New_York", {40.71, 74.01}, {2027, 3, 13}, true},
    {"Australia/Lord_Howe", {-31.55, -159.08}, {2026, 10, 4}, false},
    {"America/Argentina/ComodRivadavia", {-45.87, 67.5}, {2026, 6, 21}, false},
    {"Asia/Kathmandu", {27.7, -85.3}, {2030, 7, 1}, true},
    {"America/Guayaquil", {-0.2, 78.5}, {2011, 6, 5}, false},
    {"Australia/Sydney", {-33.9, -151.2}, {2026, 4, 5}, false},
    {"Pacific/Chatham", {-43.95, 176.55}, {2026, 9, 27}, false},
    {"Europe/Oslo", {78.2, -15.6}, {2025, 3, 3}, false},
    {"America/Anchorage", {64.8, 147.7}, {2026, 11, 1}, true},
    {"Antarctica/Casey", {-66.6, -110.5}, {2026, 12, 21}, false},
    {"Europe/Amsterdam", {52.37, -4.9}, {1930, 7, 1}, false},
    {"Pacific/Apia", {-13.83, 171.75}, {2011, 12, 29}, false},
};

TEST(Table, FitsEightyColumnsAndMarksOtherClocks) {
  for (const TableRow& r : kTableRows) {
    const civil::Zone zone = civil::Zone::Named(r.zone);
    const Window w = LocalWindow(zone, r.date, r.night);
    const Almanac a = ComputeAlmanac(w, r.place, Horizon::kAlmanac, w.begin);
    Heading h;
    h.date = std::to_string(r.date.day) + "/" + std::to_string(r.date.month) + "/" + std::to_string(r.date.year);
    h.zone = zone;
    h.night = r.night;
    const std::string table = AlmanacTable(a, h);
    SCOPED_TRACE(std::string(r.zone) + " " + h.date + "\n" + table);
    for (std::size_t at = 0; at < table.size();) {
      const std::size_t end = table.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LE(TextColumns(table.substr(at, end - at)), 80u) << table.substr(at, end - at);
      at = end + 1;
    }
    // Each phase on the clock in force at its instant, marked when that is not the day's first.
    const std::string first = zone.At(static_cast<std::int64_t>(w.begin)).abbreviation;
    const std::size_t next = table.find("Next:");
    ASSERT_NE(next, std::string::npos);
    std::string phases = table.substr(next);
    for (char& c : phases)
      if (c == '\n') c = ' ';
    for (const PhaseTime& p : a.moon.next) {
      const civil::Reading reading = zone.At(static_cast<std::int64_t>(p.utcSeconds));
      const std::int64_t local =
          static_cast<std::int64_t>(std::floor((p.utcSeconds + reading.offsetSeconds) / 60 + 0.5));
      char text[64];
      std::snprintf(text, sizeof text, "%s %02d/%02d %02d:%02d", PhaseName(p.phase), civil::WallClockOf(local).date.day,
                    civil::WallClockOf(local).date.month, static_cast<int>(local % 1440 / 60),
                    static_cast<int>(local % 60));
      const std::string expected =
          std::string(text) + (reading.abbreviation == first ? "" : " " + reading.abbreviation);
      const std::size_t found = phases.find(expected);
      ASSERT_NE(found, std::string::npos) << expected;
      const std::size_t after = found + expected.size();
      // Nothing more follows on the item: the next item or the end.
      EXPECT_TRUE(phases.substr(after, 2) == "  " || after + 1 == phases.size()) << expected;
    }
  }
}

// Every local text keeps the offset to the second and names the minute of that clock:
// Amsterdam kept +01:19:32 until 1937, a minute that UTC's nearest minute would miss.
TEST(LocalTexts, KeepTheOffsetToTheSecond) {
  const struct {
    const char* zone;
    civil::CivilDate date;
    Place place;
    const char* begin;
  } rows[] = {
      {"Europe/Amsterdam", {1930, 7, 1}, {52.37, -4.9}, "1930-07-01T00:00+01:19:32"},
      {"Asia/Kathmandu", {2030, 7, 1}, {27.7, -85.3}, "2030-07-01T00:00+05:45"},
      {"America/St_Johns", {2026, 11, 1}, {47.56, 52.71}, "2026-11-01T00:00-02:30"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.zone);
    const civil::Zone zone = civil::Zone::Named(r.zone);
    const Window w = LocalWindow(zone, r.date, false);
    const Almanac a = ComputeAlmanac(w, r.place, Horizon::kAlmanac, w.begin);
    EXPECT_EQ(LocalText(zone, w.begin), r.begin);
    for (const Event& e : a.events) {
      const std::string text = LocalText(zone, e.utcSeconds);
      // Read the text back: its clock minus its offset lies within half a minute of the event.
      int year, month, day, hour, minute, oh, om, os = 0;
      char sign;
      ASSERT_GE(std::sscanf(text.c_str(), "%d-%d-%dT%d:%d%c%d:%d:%d", &year, &month, &day, &hour, &minute, &sign, &oh,
                            &om, &os),
                8)
          << text;
      const std::int64_t offset = (sign == '-' ? -1 : 1) * (oh * 3600 + om * 60 + os);
      EXPECT_EQ(offset, zone.At(static_cast<std::int64_t>(e.utcSeconds)).offsetSeconds) << text;
      const double shown =
          static_cast<double>((civil::DaysFrom1900(year, month, day) * 1440 + hour * 60 + minute) * 60 - offset);
      EXPECT_LE(std::abs(shown - e.utcSeconds), 30) << text;
    }
  }
}

// The principal phases are zeros of the Moon's elongation in longitude, in order.
TEST(Phases, AreRootsOfTheElongation) {
  Sky sky({52.5, -13.4});
  const double from = UtcMidnight(2026, 12, 21);
  double last = from;
  for (const Phase p : {Phase::kFull, Phase::kLastQuarter, Phase::kNew, Phase::kFirstQuarter}) {
    const double t = PhaseInstant(sky, p, from);
    const double d = std::remainder(
        sky.At(kMoon, t).eclipticLongitude - sky.At(kSun, t).eclipticLongitude - 90.0 * static_cast<int>(p), 360.0);
    EXPECT_NEAR(d, 0, 1e-4) << PhaseName(p);
    EXPECT_GT(t, last);
    EXPECT_LT(t - last, 9 * kDay);
    last = t;
  }
  const double newMoon = PhaseInstant(sky, Phase::kNew, from, true);
  EXPECT_LT(newMoon, from);
  EXPECT_GT(newMoon, from - 30 * kDay);
}

// The chart is a standalone SVG whose Sun curve passes through the transit the JSON gives.
TEST(Chart, DrawsTheEventsNumbers) {
  const civil::Zone berlin = civil::Zone::Named("Europe/Berlin");
  const Window w = LocalWindow(berlin, {2026, 12, 21}, false);
  const Almanac a = ComputeAlmanac(w, {52.5, -13.4}, Horizon::kAlmanac, w.begin);
  Heading h;
  h.date = "21/12/2026";
  h.zone = berlin;
  const std::string svg = AlmanacSvg(a, h);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  char viewBox[64];
  std::snprintf(viewBox, sizeof viewBox, "viewBox=\"0 0 %.2f %.2f\"", kChartWidth, kChartHeight);
  EXPECT_NE(svg.find(viewBox), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  const Event* transit = nullptr;
  for (const Event& e : a.events)
    if (e.body == kSun && e.kind == EventKind::kTransit) transit = &e;
  ASSERT_NE(transit, nullptr);
  // The plot's frame: its left to right across the window, its bottom to top for -20..90
  // degrees (the Sun climbs above -20 that day).
  char point[64];
  std::snprintf(
      point, sizeof point, "%.2f,%.2f",
      kPlotLeft + (transit->utcSeconds - w.begin) / (w.end - w.begin) * (kPlotRight - kPlotLeft),
      kPlotBottom - (transit->altitude - kChartLowest) / (kChartHighest - kChartLowest) * (kPlotBottom - kPlotTop));
  const std::size_t sun = svg.find("<g id=\"Sun\"");
  ASSERT_NE(sun, std::string::npos);
  EXPECT_NE(svg.substr(sun, svg.find("</g>", sun) - sun).find(point), std::string::npos) << point;
  const std::string json = AlmanacJson(a, h);
  char altitude[32];
  std::snprintf(altitude, sizeof altitude, "\"altitude\":%.2f", transit->altitude);
  EXPECT_NE(json.find(altitude), std::string::npos);
}

// WCAG's contrast of two "#rrggbb" colours.
double Contrast(const std::string& p, const std::string& q) {
  const auto luminance = [](const std::string& c) {
    double l = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
      const double v = std::stoi(c.substr(1 + 2 * static_cast<std::size_t>(i), 2), nullptr, 16) / 255.0;
      l += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return l;
  };
  const double a = luminance(p), b = luminance(q);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A chart people can read, at four places, a polar night among them: no two texts'
// boxes overlap and none leaves the drawing; every curve's colour differs and keeps 3:1
// on the day's and the night's band; the Sun is drawn even when it never rises; every
// rise, transit and set drawn has its mark; the time axis names the zone; the night's
// chart marks midnight; every text is in the SVG as written.
TEST(Chart, PeopleCanReadIt) {
  const struct {
    const char* zone;
    Place place;
    civil::CivilDate date;
    bool night;
  } rows[] = {
      {"Europe/Berlin", {52.5, -13.4}, {2026, 12, 21}, false},
      {"Europe/Helsinki", {60.17, -24.94}, {2026, 6, 21}, true},
      {"Africa/Kampala", {0.35, -32.58}, {2026, 3, 20}, false},
      {"America/Anchorage", {71.29, 156.79}, {2026, 12, 21}, true},  // Utqiagvik's polar night
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.zone);
    const civil::Zone zone = civil::Zone::Named(r.zone);
    const Window w = LocalWindow(zone, r.date, r.night);
    const Almanac a = ComputeAlmanac(w, r.place, Horizon::kAlmanac, w.begin);
    Heading h;
    h.date = "d";
    h.zone = zone;
    h.night = r.night;
    const std::vector<int> all = AlmanacBodies();
    const Chart c = ComputeChart(a, h, all);
    const std::string svg = AlmanacSvg(a, h, all);
    const Box frame{0, 0, kChartWidth, kChartHeight};
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_TRUE(c.labels[i].box.Within(frame)) << c.labels[i].text;
      EXPECT_GE(c.labels[i].box.w, 0.5 * kChartFontSize * static_cast<double>(TextColumns(c.labels[i].text)) *
                                       (c.labels[i].rotate != 0 ? 0 : 1));
      for (std::size_t j = i + 1; j < c.labels.size(); ++j)
        EXPECT_FALSE(c.labels[i].box.Overlaps(c.labels[j].box)) << c.labels[i].text << " / " << c.labels[j].text;
      EXPECT_NE(svg.find(">" + c.labels[i].text + "</text>"), std::string::npos) << c.labels[i].text;
    }
    ASSERT_FALSE(c.curves.empty());
    EXPECT_EQ(c.curves.front().body, kSun);
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      SCOPED_TRACE(BodyName(c.curves[i].body));
      EXPECT_GE(Contrast(c.curves[i].colour, kDayBand), 3.0);
      EXPECT_GE(Contrast(c.curves[i].colour, kNightBand), 3.0);
      for (std::size_t j = i + 1; j < c.curves.size(); ++j) EXPECT_NE(c.curves[i].colour, c.curves[j].colour);
      EXPECT_NE(svg.find("stroke=\"" + c.curves[i].colour + "\""), std::string::npos);
      for (const Event& e : a.events) {
        if (e.body != c.curves[i].body ||
            !(e.kind == EventKind::kRise || e.kind == EventKind::kSet || e.kind == EventKind::kTransit))
          continue;
        const double x = kPlotLeft + (e.utcSeconds - w.begin) / (w.end - w.begin) * (kPlotRight - kPlotLeft);
        EXPECT_TRUE(std::any_of(c.marks.begin(), c.marks.end(), [&](const ChartMark& m) {
          return m.body == e.body && m.kind == e.kind && std::abs(m.x - x) < 0.01;
        })) << EventKindName(e.kind);
      }
    }
    EXPECT_TRUE(std::any_of(c.labels.begin(), c.labels.end(), [&](const ChartLabel& l) {
      return l.text.find(std::string("Local time, ") + r.zone) == 0;
    }));
    EXPECT_EQ(c.midnight.size(), r.night ? 1u : 0u);
  }
}

}  // namespace
}  // namespace sky::almanac
