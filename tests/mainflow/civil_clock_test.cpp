// The clock times of a pass on the civil clock: each event read at its own instant, on
// the observation's local date, and the GMT clock time on the UTC clock.
#include "mainflow/civil_clock.h"

#include <gtest/gtest.h>

#include "mainflow/observation.h"

namespace sky::mainflow {
namespace {

// A pass prepared as the batch tool prepares one, with the rising and setting hours on
// the pass's clock and its GMT clock time put in as a block would leave them.
ephemeris::State Pass(const ObservationTexts& texts, const civil::Zone& zone, float rise, float set, float gmt) {
  ephemeris::State s;
  ParseObservation(texts, zone, s);
  s.observation.dayOfMonth = static_cast<float>(ConvertNumber(texts.dayText));
  s.riseSet.riseZoneTime = rise;
  s.riseSet.setZoneTime = set;
  s.timeBase.gmtClockTime = gmt;
  return s;
}

TEST(CivilClock, EachEventOnTheClockInForceWhenItHappens) {
  struct Case {
    const char* what;
    const char* zone;
    ObservationTexts texts;
    float rise, set, gmt;            // on the pass's clock
    float localRise, localSet, utc;  // on the civil clock
    const char* riseIso;
    const char* setAbbreviation;
  };
  // clang-format off
  const Case cases[] = {
      {"London, the clocks go forward at 1:00 GMT", "Europe/London",
       {"Europe/London", "0.30", "29", "3", "2026", "51.5", "0.13"}, 5.8f, 18.4f, 0.3f,
       6.8f, 19.4f, 0.3f, "2026-03-29T06:48+01:00", "BST"},
      {"Kiritimati, fourteen hours ahead: the hours wrap onto the date", "Pacific/Kiritimati",
       {"Pacific/Kiritimati", "12", "1", "1", "2026", "1.8", "157.4"}, 30.5f, 42.5f, -2.0f,
       6.5f, 18.5f, 22.0f, "2026-01-01T06:30+14:00", "+14"},
      {"New York, the clocks go back at 2:00 EDT", "America/New_York",
       {"America/New_York", "1.30", "1", "11", "2026", "40.7", "74"}, 7.5f, 17.75f, 5.3f,
       6.5f, 16.75f, 5.3f, "2026-11-01T06:30-05:00", "EST"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const civil::Zone zone = civil::Zone::Named(c.zone);
    const ephemeris::State s = Pass(c.texts, zone, c.rise, c.set, c.gmt);
    const CivilClock clock = ReadOnCivilClock(s, zone);
    EXPECT_NEAR(clock.rise.hours, c.localRise, 1e-5);
    EXPECT_NEAR(clock.set.hours, c.localSet, 1e-5);
    EXPECT_NEAR(clock.gmtClockTime, c.utc, 1e-5);
    EXPECT_EQ(civil::IsoLocalText(clock.rise.utcSeconds, clock.rise.reading), c.riseIso);
    EXPECT_EQ(clock.set.reading.abbreviation, c.setAbbreviation);
  }
}

TEST(CivilClock, AFixedOffsetKeepsTheHoursAsTheyAreAndTheStateIsPutBack) {
  const civil::Zone zone = civil::Zone::FixedOffset("-4");
  ephemeris::State s = Pass({"-4", "9.30", "19", "4", "1990", "40.4", "60"}, zone, 5.3456789f, 19.87654f, 13.3f);
  const CivilClock clock = ReadOnCivilClock(s, zone);
  EXPECT_EQ(clock.rise.hours, 5.3456789f);
  EXPECT_EQ(clock.set.hours, 19.87654f);
  EXPECT_EQ(clock.gmtClockTime, 13.3f);
  EXPECT_EQ(clock.rise.reading.abbreviation, "-0400");

  // The hours shown for a stage, then the pass's own again for the next block.
  s.riseSet.riseZoneTime = 25.5f;
  s.timeBase.gmtClockTime = 26.3f;
  const CivilClock wrapped = ReadOnCivilClock(s, zone);
  EXPECT_EQ(wrapped.rise.hours, 1.5f);
  EXPECT_EQ(wrapped.gmtClockTime, static_cast<float>(static_cast<double>(26.3f) - 24));
  {
    const CivilClockShown shown(s, wrapped);
    EXPECT_EQ(s.riseSet.riseZoneTime, 1.5f);
    EXPECT_EQ(s.timeBase.gmtClockTime, wrapped.gmtClockTime);
  }
  EXPECT_EQ(s.riseSet.riseZoneTime, 25.5f);
  EXPECT_EQ(s.timeBase.gmtClockTime, 26.3f);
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
