// Events of a pass on the civil clock.
#include "mainflow/civil_clock.h"

#include <cmath>

#include "civil/calendar.h"
#include "civil/numbered_zones.h"

namespace sky::mainflow {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

void ReadEvent(float passHours, std::int64_t localMidnight, std::int64_t passOffset, ZoneReadings& zone,
               CivilEvent& e) {
  // The event of the observation's local date on the pass's clock.
  double hours = static_cast<double>(passHours);
  while (hours >= 24) hours -= 24;
  while (hours < 0) hours += 24;
  e.utcSeconds = localMidnight + static_cast<std::int64_t>(std::floor(hours * 3600)) - passOffset;
  e.reading = zone.At(e.utcSeconds);
  // Read on the clock in force then; a change of clocks may carry it over midnight, and
  // then it is the event a day earlier or later that falls on the date.
  double local = hours + static_cast<double>(e.reading.offsetSeconds - passOffset) / 3600;
  if (local >= 24 || local < 0) {
    const int days = local >= 24 ? -1 : 1;
    e.utcSeconds += days * kSecondsPerDay;
    e.reading = zone.At(e.utcSeconds);
    local = hours + static_cast<double>(e.reading.offsetSeconds - passOffset) / 3600;
    if (local >= 24) local -= 24;
    if (local < 0) local += 24;
  }
  e.hours = static_cast<float>(local);
}

std::int64_t DayOf(std::int64_t utcSeconds) {
  return utcSeconds >= 0 ? utcSeconds / kSecondsPerDay : (utcSeconds - kSecondsPerDay + 1) / kSecondsPerDay;
}

}  // namespace

ephemeris::PassZone NumberedPassZone(float zoneNumber) {
  const civil::NumberedZone& z = civil::NumberedZoneOf(zoneNumber);
  return {z.hoursToGmt, z.meridian, z.daylightHour, std::string(z.abbreviation)};
}

ZoneReadings::ZoneReadings(civil::Zone zone)
    : zone_(std::move(zone)), fixed_(zone_.kind() != civil::Zone::Kind::kNamed), last_(zone_.At(0)) {}

const civil::Reading& ZoneReadings::At(std::int64_t utcSeconds) {
  if (fixed_) return last_;
  const std::int64_t day = DayOf(utcSeconds);
  for (const Day& d : days_) {
    if (d.day != day) continue;
    if (d.uniform) return d.reading;
    last_ = zone_.At(utcSeconds);
    return last_;
  }
  Day& d = days_[next_];
  next_ = (next_ + 1) % days_.size();
  d.day = day;
  d.reading = zone_.At(day * kSecondsPerDay);
  d.uniform = zone_.At(day * kSecondsPerDay + kSecondsPerDay - 1) == d.reading;
  if (d.uniform) return d.reading;
  last_ = zone_.At(utcSeconds);
  return last_;
}

PassClock PassClockOf(const ephemeris::State& s) {
  const ephemeris::Observation& o = s.observation;
  PassClock pass;
  pass.localMidnight =
      civil::DaysFrom1900(static_cast<int>(o.year), static_cast<int>(o.month), static_cast<int>(o.dayOfMonth)) *
      kSecondsPerDay;
  // Its hours to GMT are whole minutes of the offset.
  pass.offsetSeconds = static_cast<std::int64_t>(std::lround(-static_cast<double>(s.zone.hoursToGmt) * 3600));
  return pass;
}

CivilClock ReadOnCivilClock(const ephemeris::State& s, const civil::Zone& zone) {
  ZoneReadings readings(zone);
  CivilClock c;
  ReadOnCivilClock(s, PassClockOf(s), readings, c);
  return c;
}

void ReadOnCivilClock(const ephemeris::State& s, const PassClock& pass, ZoneReadings& zone, CivilClock& c) {
  // hh.mm with whole hours: a day added or taken keeps the minutes.
  const float gmt = s.timeBase.gmtClockTime;
  c.gmtClockTime = gmt < 0     ? static_cast<float>(static_cast<double>(gmt) + 24)
                   : gmt >= 24 ? static_cast<float>(static_cast<double>(gmt) - 24)
                               : gmt;
  ReadEvent(s.riseSet.riseZoneTime, pass.localMidnight, pass.offsetSeconds, zone, c.rise);
  ReadEvent(s.riseSet.setZoneTime, pass.localMidnight, pass.offsetSeconds, zone, c.set);
}

CivilClockShown::CivilClockShown(ephemeris::State& s, const CivilClock& clock)
    : state_(s),
      gmtClockTime_(s.timeBase.gmtClockTime),
      riseZoneTime_(s.riseSet.riseZoneTime),
      setZoneTime_(s.riseSet.setZoneTime) {
  s.timeBase.gmtClockTime = clock.gmtClockTime;
  s.riseSet.riseZoneTime = clock.rise.hours;
  s.riseSet.setZoneTime = clock.set.hours;
}

CivilClockShown::~CivilClockShown() {
  state_.timeBase.gmtClockTime = gmtClockTime_;
  state_.riseSet.riseZoneTime = riseZoneTime_;
  state_.riseSet.setZoneTime = setZoneTime_;
}

}  // namespace sky::mainflow
