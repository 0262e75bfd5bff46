// The clock route of a pass: the numbered zones' own values as they stand; in a zone mode
// the searched events of the local date, each on the clock in force at its instant, and
// the GMT clock time on the UTC clock.
#include "mainflow/civil_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "civil/calendar.h"
#include "mainflow/dispatch.h"
#include "mainflow/observation.h"

namespace sky::mainflow {
namespace {

std::string Clock(const reports::ShownEvent& e) {
  if (e.missing != reports::Missing::kNo) return "none";
  const long m = std::lround(static_cast<double>(e.hours) * 60);
  const auto two = [](long v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
  };
  return two(m / 60) + ":" + two(m % 60);
}

struct Seen {
  StageClock sun, moon;
  ephemeris::State sunState;
};

// A whole pass of the Sun and the Moon, the clock read after each block.
Seen RunPass(const ObservationTexts& texts, CivilClock& clock) {
  const civil::Zone zone = ZoneOfField(texts.zoneText, kExtendedFields);
  ephemeris::State s;
  ParseObservation(texts, zone, s, kExtendedFields);
  Dispatch d;
  d.outputOption = option::kMoonOnly;
  Seen seen;
  RunCalculation(s, d, [&](Stage stage, bool) {
    if (stage == Stage::kSun) {
      seen.sun = clock.Read(s, stage);
      seen.sunState = s;
    }
    if (stage == Stage::kMoon) seen.moon = clock.Read(s, stage);
  });
  return seen;
}

TEST(CivilClock, EachSearchedEventOnTheClockInForceWhenItHappens) {
  struct Case {
    const char* what;
    ObservationTexts texts;
    const char* sunrise;  // "06:44" on the clock named by riseZone ("" for the header's)
    const char* riseZone;
    const char* sunset;
    const char* setZone;
    const char* twilight;
    float gmt;  // hh.mm on the UTC clock
    const char* moonrise;
    const char* moonset;
  };
  // clang-format off
  const Case cases[] = {
      {"London: the clocks go forward at 1:00 GMT, after the observation", {"Europe/London", "0.30", "29", "3", "2026", "51.5", "0.13"},
       "", "BST", "", "BST", "", 0.3f, "", ""},
      {"Kiritimati, fourteen hours ahead: the GMT line is the day before's", {"Pacific/Kiritimati", "12.00", "1", "1", "2026", "1.87", "157.4"},
       "", "", "", "", "", 22.0f, "", ""},
      {"New York: the clocks go back at 2:00 EDT, before the sunset", {"America/New_York", "1.30", "1", "11", "2026", "40.7", "74"},
       "", "EST", "", "EST", "", 5.3f, "", ""},
      {"Berlin half an hour after midnight: the GMT line is the day before's 23:30", {"Europe/Berlin", "0.30", "29", "3", "2026", "52.52", "13.40E"},
       "", "CEST", "", "CEST", "", 23.3f, "", ""},
      {"Berlin in December, an evening of full astronomical twilight", {"Europe/Berlin", "20.00", "21", "12", "2026", "52.52", "13.40E"},
       "08:15", "", "15:54", "", "", 19.0f, "", "05:15"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CivilClock clock(ZoneOfField(c.texts.zoneText, kExtendedFields));
    const Seen seen = RunPass(c.texts, clock);
    const reports::ShownTimes& sun = seen.sun.shown;
    EXPECT_TRUE(sun.searched);
    EXPECT_EQ(sun.rise.zone, c.riseZone);
    EXPECT_EQ(sun.set.zone, c.setZone);
    if (*c.sunrise != 0) {
      EXPECT_EQ(Clock(sun.rise), c.sunrise);
    }
    if (*c.sunset != 0) {
      EXPECT_EQ(Clock(sun.set), c.sunset);
    }
    if (*c.moonset != 0) {
      EXPECT_EQ(Clock(seen.moon.shown.set), c.moonset);
    }
    EXPECT_NEAR(sun.gmtClockTime, c.gmt, 1e-5);
    for (const reports::ShownEvent* e : {&sun.rise, &sun.set, &seen.moon.shown.rise, &seen.moon.shown.set}) {
      if (e->missing != reports::Missing::kNo) continue;
      EXPECT_GE(e->hours, 0);
      EXPECT_LT(e->hours, 24);
    }
    // The dated local time of an event is the same clock time on the same date.
    ASSERT_TRUE(seen.sun.rise.happens);
    const std::string iso = civil::IsoLocalText(seen.sun.rise.utcSeconds, seen.sun.rise.reading);
    EXPECT_EQ(iso.substr(11, 5), Clock(sun.rise)) << iso;
    const std::string day = c.texts.dayText.size() == 1 ? "0" + c.texts.dayText : c.texts.dayText;
    EXPECT_EQ(iso.substr(8, 2), day) << iso;
  }
}

// The twilight runs from the searched sunset to the end of astronomical twilight, or
// through the whole night when the Sun never sinks 18 degrees; a Sun up or down all day
// says so on every line, and the data formats call it circumpolar or never rising.
TEST(CivilClock, TwilightAndTheDaysWithoutRisingOrSetting) {
  struct Case {
    const char* what;
    ObservationTexts texts;
    const char* twilight;
    reports::Missing missing;
    ephemeris::RiseSetKind kind;
  };
  // clang-format off
  const Case cases[] = {
      {"Berlin in December: sunset 15:54 to astronomical dusk 18:02", {"Europe/Berlin", "20.00", "21", "12", "2026", "52.52", "13.40E"},
       "02:08", reports::Missing::kNo, ephemeris::RiseSetKind::kNormal},
      {"Berlin at midsummer: the whole night, sunset to the next sunrise", {"Europe/Berlin", "12.00", "21", "6", "2026", "52.52", "13.40E"},
       "", reports::Missing::kNo, ephemeris::RiseSetKind::kNormal},
      {"Longyearbyen at midsummer", {"Arctic/Longyearbyen", "12.00", "21", "6", "2026", "78.2", "15.6E"},
       "none", reports::Missing::kUpAllDay, ephemeris::RiseSetKind::kCircumpolar},
      {"Longyearbyen at midwinter", {"Arctic/Longyearbyen", "12.00", "21", "12", "2026", "78.2", "15.6E"},
       "none", reports::Missing::kDownAllDay, ephemeris::RiseSetKind::kNeverRises},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CivilClock clock(ZoneOfField(c.texts.zoneText, kExtendedFields));
    const Seen seen = RunPass(c.texts, clock);
    const reports::ShownTimes& sun = seen.sun.shown;
    EXPECT_EQ(sun.rise.missing, c.missing);
    EXPECT_EQ(sun.set.missing, c.missing);
    EXPECT_EQ(seen.sun.kind, c.kind);
    if (*c.twilight != 0) {
      EXPECT_EQ(Clock(sun.twilight), c.twilight);
    } else {
      // Sunset to the next sunrise: 24 hours less the day's length, within the minutes
      // the sunrise moves in a day.
      const double night = 24 - (static_cast<double>(sun.set.hours) - static_cast<double>(sun.rise.hours));
      EXPECT_NEAR(sun.twilight.hours, night, 2.0 / 60);
    }
  }
}

std::string Shown(const StageClock& c) {
  std::string out;
  for (const reports::ShownEvent* e : {&c.shown.rise, &c.shown.set, &c.shown.twilight})
    out += Clock(*e) + "/" + std::to_string(static_cast<int>(e->missing)) + "/" + std::string(e->zone) + " ";
  // An event that does not happen leaves its instant unread.
  for (const CivilEvent* e : {&c.rise, &c.set})
    out += e->happens ? std::to_string(e->utcSeconds) + e->reading.abbreviation + " " : "- ";
  return out + std::to_string(static_cast<int>(c.kind));
}

// A series carries one clock from date to date, and what it shows of each date is what a
// clock new to that date shows: through the clock changes, the nights whose twilight
// runs on into the next day (with a date between them skipped), and the first days of
// a polar day or night.
TEST(CivilClock, ASeriesShowsEachDateAsAFreshClockDoes) {
  struct Case {
    const char* zone;
    const char* latitude;
    const char* longitude;
    int day, month, days;
    int step = 1;  // days between the series' dates
  };
  const Case cases[] = {
      {"Europe/Berlin", "52.52", "13.40E", 19, 6, 4},      // twilight into the next day
      {"Europe/Berlin", "52.52", "13.40E", 19, 6, 4, 2},   // the same, a date skipped
      {"Europe/Berlin", "52.52", "13.40E", 23, 10, 4},     // clocks back on the 25th
      {"Europe/Berlin", "52.52", "13.40E", 27, 3, 4},      // clocks forward on the 29th
      {"Australia/Sydney", "33.87S", "151.21E", 3, 4, 4},  // clocks back on the 5th
      {"Arctic/Longyearbyen", "78.2", "15.6E", 27, 3, 4},  // a white night, clocks forward
      {"Arctic/Longyearbyen", "78.2", "15.6E", 17, 4, 6},  // the polar day begins
      {"Pacific/Kiritimati", "1.87", "157.4", 30, 12, 3},  // across the year's end
  };
  for (const Case& c : cases) {
    CivilClock running(ZoneOfField(c.zone, kExtendedFields));
    const std::int64_t first = civil::DaysFrom1900(2026, c.month, c.day);
    for (int i = 0; i < c.days; ++i) {
      const civil::CivilDate d = civil::DateOf(first + i * c.step);
      for (const char* time : {"0.30", "12.00", "23.30"}) {
        const ObservationTexts texts{
            c.zone,     time,       std::to_string(d.day), std::to_string(d.month), std::to_string(d.year),
            c.latitude, c.longitude};
        SCOPED_TRACE(std::string(c.zone) + " " + texts.dayText + "/" + texts.monthText + " " + time);
        CivilClock fresh(ZoneOfField(c.zone, kExtendedFields));
        const Seen carried = RunPass(texts, running);
        const Seen alone = RunPass(texts, fresh);
        EXPECT_EQ(Shown(carried.sun), Shown(alone.sun));
        EXPECT_EQ(Shown(carried.moon), Shown(alone.moon));
      }
    }
  }
}

// The numbered zones show the pass's own values bit for bit, unwrapped.
TEST(CivilClock, TheNumberedZonesShowThePassAsItStands) {
  CivilClock clock;
  const Seen seen = RunPass({"2", "23.30", "19", "4", "1990", "40.4", "80"}, clock);
  const ephemeris::State& s = seen.sunState;
  const reports::ShownTimes& t = seen.sun.shown;
  EXPECT_FALSE(t.searched);
  EXPECT_EQ(t.gmtClockTime, s.timeBase.gmtClockTime);
  EXPECT_GE(t.gmtClockTime, 24);  // 23.30 EST is 4.30 the next day: unwrapped
  EXPECT_EQ(t.rise.hours, s.riseSet.riseZoneTime);
  EXPECT_EQ(t.set.hours, s.riseSet.setZoneTime);
  EXPECT_EQ(t.twilight.hours, s.sun.twilightDuration);
  EXPECT_TRUE(t.rise.zone.empty());
  EXPECT_EQ(seen.sun.kind, s.riseSet.riseSetKind);
}

// The readings remembered by the day are the zone's own at every instant, on the days the
// clocks change too, whatever order the instants come in.
TEST(ZoneReadings, TheZonesOwnReadingAtEveryInstant) {
  for (const char* name : {"Europe/Berlin", "Australia/Sydney", "America/New_York"}) {
    const civil::Zone zone = civil::Zone::Named(name);
    ZoneReadings readings(zone);
    // March to April and October to November 2026, every 37 minutes, back and forth.
    for (const std::int64_t from : {std::int64_t{3'981'312'000}, std::int64_t{3'999'801'600}}) {
      for (std::int64_t t = from; t < from + 40 * 86400; t += 37 * 60) {
        ASSERT_EQ(readings.At(t), zone.At(t)) << name << " " << t;
        const std::int64_t back = t - 3 * 86400 + 17;
        ASSERT_EQ(readings.At(back), zone.At(back)) << name << " " << back;
      }
    }
  }
  const civil::Zone fixed = civil::Zone::FixedOffset("+5.45");
  ZoneReadings readings(fixed);
  EXPECT_EQ(readings.At(12345), fixed.At(12345));
}

}  // namespace
}  // namespace sky::mainflow
