// The one route from a pass's events to the printed clock, for every face: the
// interactive and web pages, and the batch tool's pages, CSV, JSON and table.
//
// The numbered zones show the pass's own values as they stand: rising and setting in
// hours of the zone's clock as the single-pass steps leave them (30.6 hours is the next
// day's 6:36), the GMT clock time unwrapped. In a zone given by name, offset or the
// system's own (today's sky), a rising or setting is instead the event of the
// observation's local date as the almanac's search finds it, with the horizon asked
// for; each is read on the clock in force at its own instant, so that a sunrise after
// the clocks go forward is in summer time, and every hour shown lies in 0 to 24. The
// GMT clock time is the UTC clock's, and the Sun's twilight runs from the searched
// sunset to the end of astronomical twilight (or, where the Sun never sinks that far,
// to the next sunrise).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "almanac/almanac.h"
#include "almanac/sky.h"
#include "civil/calendar.h"
#include "civil/zone.h"
#include "ephemeris/state.h"
#include "mainflow/dispatch.h"
#include "reports/pages.h"

namespace sky::mainflow {

// The pass's zone of a numbered zone: its table entry as the time base rounds the number
// (the blank entry off the table).
ephemeris::PassZone NumberedPassZone(float zoneNumber);

// A zone's readings, remembered by the day: the events of a pass and of the passes of a
// series around it fall on a few days, and a database zone is read at every one of them.
// A day whose first and last second read alike reads so throughout (no zone changes its
// clocks twice within a day); a day on which the clocks change is read at each instant.
class ZoneReadings {
 public:
  explicit ZoneReadings(civil::Zone zone);
  const civil::Zone& zone() const { return zone_; }
  const civil::Reading& At(std::int64_t utcSeconds);

 private:
  struct Day {
    std::int64_t day = std::numeric_limits<std::int64_t>::min();
    bool uniform = false;
    civil::Reading reading;
  };
  civil::Zone zone_;
  bool fixed_;
  civil::Reading last_;  // a fixed zone's reading, or the last one read at an instant
  std::array<Day, 4> days_{};
  std::size_t next_ = 0;
};

// One searched event: its instant (at the whole minute it is shown at) and the zone's
// reading then.
struct CivilEvent {
  bool happens = false;
  std::int64_t utcSeconds = 0;
  civil::Reading reading;
};

// What the block that has just run shows of its clock times.
struct StageClock {
  reports::ShownTimes shown;
  // How the rising and setting came out, as the data formats name it: the pass's own in
  // the numbered zones; in a zone mode circumpolar or never rising only when the body is
  // up or down all the local day.
  ephemeris::RiseSetKind kind = ephemeris::RiseSetKind::kNormal;
  CivilEvent rise, set;  // a zone mode's, for the dated local times of CSV and JSON
};

class CivilClock {
 public:
  // The numbered zones: the pass's own values.
  CivilClock() = default;
  // A zone given by name, offset or the system's, its events searched on `horizon`.
  explicit CivilClock(civil::Zone zone, almanac::Horizon horizon = almanac::Horizon::kAlmanac);

  // A zone mode: the events are searched and read on the zone's clock.
  bool civil() const { return readings_.has_value(); }
  // The zone's readings (a zone mode only), shared with a series stepping its instants.
  ZoneReadings& readings() { return *readings_; }

  // The clock times of the block of `stage` that has just run in `s` (a pass prepared in
  // this clock's zone). A zone mode searches each local date and place once, for the
  // passes of a series that share them too. The result lives until the next call.
  const StageClock& Read(const ephemeris::State& s, Stage stage);

 private:
  const almanac::BodyDay& Day(int body);
  void ReadEvents(int body, StageClock& clock);
  reports::ShownEvent Twilight();

  std::optional<ZoneReadings> readings_;
  almanac::Horizon horizon_ = almanac::Horizon::kAlmanac;
  // The local date searched last, its place, and each body's events in it.
  std::optional<almanac::Sky> sky_;
  std::optional<std::int64_t> date_;  // days from 1900
  // The date of the last pass as entered, and its days from 1900.
  std::optional<civil::CivilDate> entered_;
  std::int64_t enteredDays_ = 0;
  almanac::Window day_{-1, -1};
  ephemeris::BodyTable<std::optional<almanac::BodyDay>> bodies_{};
  std::optional<reports::ShownEvent> twilight_;  // of that date
  // The Sun over the day after, when that date's twilight looked on into it.
  std::optional<std::pair<almanac::Window, almanac::BodyDay>> nextSun_;
  // Each body's clock times on that date, as read under the pass zone's abbreviation
  // `header`: the passes of a series on one date show the same events, so only the GMT
  // clock time (and the Sun's twilight, once a date) is set anew for each pass.
  struct BodyClock {
    bool read = false;
    std::string header;
    StageClock clock;
  };
  ephemeris::BodyTable<BodyClock> clocks_{};
  // Which clock times were returned last (-1: stage_): a stage without events shows them
  // again, and a body other than the Sun keeps their twilight.
  int last_ = -1;
  StageClock stage_;
};

}  // namespace sky::mainflow
