// The clock times of a pass on the civil clock of a zone given by name or offset.
//
// The calculation gives rising and setting in hours of the pass's own clock (the offset
// in force at the observation), unwrapped: 30.6 hours is the next day's 6:36, and a
// negative GMT clock time the day before's. The numbered zones show those hours as they
// stand. In a zone given by name or offset each event is instead turned into its UTC
// instant (the observation's local date, the hours on the pass's clock) and read back at
// that instant, so that a sunrise after the clocks go forward is in summer time; every
// hour lies in 0 to 24: an event is the one of the observation's local date, and the GMT
// clock time is the UTC clock's.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "civil/zone.h"
#include "ephemeris/state.h"

namespace sky::mainflow {

// The pass's zone of a numbered zone: its table entry as the time base rounds the number
// (the blank entry off the table).
ephemeris::PassZone NumberedPassZone(float zoneNumber);

// One event read on the zone's clock at its own instant.
struct CivilEvent {
  float hours = 0;              // the local clock on the observation's date, 0 <= hours < 24
  std::int64_t utcSeconds = 0;  // its instant (seconds dropped from the hours)
  civil::Reading reading;       // the zone at that instant
};

struct CivilClock {
  float gmtClockTime = 0;  // hh.mm on the UTC clock, 0 <= time < 24
  CivilEvent rise;
  CivilEvent set;
};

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

// The pass's own clock, the same for every block of the pass: the midnight that starts
// the observation's local date and the offset the pass was prepared with, in seconds.
struct PassClock {
  std::int64_t localMidnight = 0;
  std::int64_t offsetSeconds = 0;
};
PassClock PassClockOf(const ephemeris::State& s);

// The last rising-and-setting step's times and the pass's GMT clock time on the civil
// clock of the zone the pass was prepared in (ParseObservation). A series reads every
// block of every pass into the same `clock`, whose texts are then written over in place.
void ReadOnCivilClock(const ephemeris::State& s, const PassClock& pass, ZoneReadings& zone, CivilClock& clock);
CivilClock ReadOnCivilClock(const ephemeris::State& s, const civil::Zone& zone);

// While it lives, the state's gmtClockTime, riseZoneTime and setZoneTime hold the civil
// clock's, for the pages and data formats that read them there; they are put back when
// it ends, before the next block runs (the rising and setting steps read the GMT clock
// time of the pass).
class CivilClockShown {
 public:
  CivilClockShown(ephemeris::State& s, const CivilClock& clock);
  ~CivilClockShown();
  CivilClockShown(const CivilClockShown&) = delete;
  CivilClockShown& operator=(const CivilClockShown&) = delete;

 private:
  ephemeris::State& state_;
  float gmtClockTime_, riseZoneTime_, setZoneTime_;
};

}  // namespace sky::mainflow
