// The clock route of a pass: the numbered zones' own values as they stand; in a zone mode
// the searched events of the local date, each on the clock in force at its instant, and
// the GMT clock time on the UTC clock.
#include "mainflow/civil_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
