// A pass's events on the printed clock.
#include "mainflow/civil_clock.h"

#include <cmath>
#include <span>

#include "civil/calendar.h"
#include "civil/numbered_zones.h"

namespace sky::mainflow {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Of the Sun's twilights only the end of astronomical twilight is read (the twilight's
// duration); the others are not searched.
constexpr almanac::Twilight kDuskDepth[] = {almanac::Twilight::kAstronomical};

std::span<const almanac::Twilight> TwilightsOf(int body) {
  if (body == ephemeris::kSun) return kDuskDepth;
  return {};
}

std::int64_t DayOf(std::int64_t utcSeconds) {
  return utcSeconds >= 0 ? utcSeconds / kSecondsPerDay : (utcSeconds - kSecondsPerDay + 1) / kSecondsPerDay;
}

// The whole minute an instant is shown at: to the nearest, as the almanac shows it.
std::int64_t ShownMinute(double utcSeconds) { return static_cast<std::int64_t>(std::floor(utcSeconds / 60 + 0.5)); }

// Hours of a count of whole minutes.
float MinutesAsHours(std::int64_t minutes) { return static_cast<float>(static_cast<double>(minutes) / 60); }

int BodyOf(const ephemeris::State& s, Stage stage) {
  switch (stage) {
    case Stage::kSun: return ephemeris::kSun;
    case Stage::kMoon: return ephemeris::kMoon;
    case Stage::kGeocentric: return ephemeris::PlanetSlot(s.planets);
    case Stage::kHeliocentric: break;
  }
  return -1;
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

CivilClock::CivilClock(civil::Zone zone, almanac::Horizon horizon) : readings_(std::move(zone)), horizon_(horizon) {}

const StageClock& CivilClock::Read(const ephemeris::State& s, Stage stage) {
  if (!civil()) {
    stage_.shown = reports::PassTimes(s);
    stage_.kind = s.riseSet.riseSetKind;
    return stage_;
  }
  // hh.mm with whole hours: a day added or taken keeps the minutes.
  const float gmt = s.timeBase.gmtClockTime;
  const float shownGmt = gmt < 0     ? static_cast<float>(static_cast<double>(gmt) + 24)
                         : gmt >= 24 ? static_cast<float>(static_cast<double>(gmt) - 24)
                                     : gmt;
  StageClock& last = last_ < 0 ? stage_ : clocks_[static_cast<std::size_t>(last_)].clock;
  const int body = BodyOf(s, stage);
  if (body < ephemeris::kFirstPlanet || body > ephemeris::kMoon) {
    last.shown.gmtClockTime = shownGmt;
    last.shown.searched = true;
    return last;
  }

  // The observation's local date (the day as entered, once the time base has run) and
  // place; a new one drops the events of the last.
  const ephemeris::Observation& o = s.observation;
  const civil::CivilDate entered{static_cast<int>(o.year), static_cast<int>(o.month), static_cast<int>(o.dayOfMonth)};
  if (entered != entered_) {
    entered_ = entered;
    enteredDays_ = civil::DaysFrom1900(entered.year, entered.month, entered.day);
  }
  const std::int64_t date = enteredDays_;
  const almanac::Place place{o.latitude, o.longitude};
  if (!sky_ || sky_->place().latitude != place.latitude || sky_->place().longitude != place.longitude) {
    sky_.emplace(place);
    date_.reset();
    nextSun_.reset();
  }
  if (date != date_) {
    date_ = date;
    day_ = almanac::LocalWindow(readings_->zone(), civil::DateOf(date), false);
    for (auto& b : bodies_) b.reset();
    for (BodyClock& c : clocks_) c.read = false;
    twilight_.reset();
    // The last date's twilight may have searched the Sun over this very day.
    if (nextSun_ && nextSun_->first.begin == day_.begin && nextSun_->first.end == day_.end)
      bodies_[ephemeris::kSun] = std::move(nextSun_->second);
    nextSun_.reset();
  }
  BodyClock& entry = clocks_[static_cast<std::size_t>(body)];
  if (!entry.read || entry.header != s.zone.abbreviation) {
    entry.header = s.zone.abbreviation;
    ReadEvents(body, entry.clock);
    entry.read = true;
  }
  StageClock& clock = entry.clock;
  clock.shown.gmtClockTime = shownGmt;
  clock.shown.searched = true;
  if (stage == Stage::kSun) {
    if (!twilight_) twilight_ = Twilight();
    clock.shown.twilight = *twilight_;
  } else if (&clock != &last) {
    clock.shown.twilight = last.shown.twilight;
  }
  last_ = body;
  return clock;
}

const almanac::BodyDay& CivilClock::Day(int body) {
  // The Sun's with its twilights, for the twilight's duration.
  std::optional<almanac::BodyDay>& day = bodies_[static_cast<std::size_t>(body)];
  if (!day) day = almanac::BodyEvents(*sky_, body, day_, horizon_, TwilightsOf(body));
  return *day;
}

void CivilClock::ReadEvents(int body, StageClock& clock) {
  const almanac::BodyDay& day = Day(body);
  const std::string& header = clocks_[static_cast<std::size_t>(body)].header;
  clock.rise.happens = clock.set.happens = false;
  const auto read = [&](const almanac::Event& e, CivilEvent& event, reports::ShownEvent& shown) {
    const std::int64_t minute = ShownMinute(e.utcSeconds);
    event.happens = true;
    event.utcSeconds = minute * 60;
    event.reading = readings_->At(event.utcSeconds);
    const std::int64_t local = event.reading.LocalMinutes(event.utcSeconds);
    shown.hours = MinutesAsHours(((local % 1440) + 1440) % 1440);
    shown.zone = event.reading.abbreviation == header ? std::string_view{} : event.reading.abbreviation;
    shown.missing = reports::Missing::kNo;
  };
  for (const almanac::Event& e : day.events) {
    if (e.kind == almanac::EventKind::kRise && !clock.rise.happens) read(e, clock.rise, clock.shown.rise);
    if (e.kind == almanac::EventKind::kSet && !clock.set.happens) read(e, clock.set, clock.shown.set);
  }
  // A body without either is up or down all the day; one without only one of them has
  // it on the day before or after.
  reports::Missing missing = reports::Missing::kNotOnDate;
  clock.kind = ephemeris::RiseSetKind::kNormal;
  if (!clock.rise.happens && !clock.set.happens) {
    for (const almanac::Note& n : day.notes) {
      if (n.kind == almanac::NoteKind::kUpAllDay) {
        missing = reports::Missing::kUpAllDay;
        clock.kind = ephemeris::RiseSetKind::kCircumpolar;
      } else if (n.kind == almanac::NoteKind::kDownAllDay) {
        missing = reports::Missing::kDownAllDay;
        clock.kind = ephemeris::RiseSetKind::kNeverRises;
      }
    }
  }
  for (auto [event, shown] : {std::pair{&clock.rise, &clock.shown.rise}, std::pair{&clock.set, &clock.shown.set}}) {
    if (event->happens) continue;
    *shown = {};
    shown->missing = missing;
  }
}

reports::ShownEvent CivilClock::Twilight() {
  // From the sunset to the end of astronomical twilight, or to the next sunrise when the
  // Sun never sinks that far; none when it does not set, or does not rise again within
  // the day after.
  reports::ShownEvent t;
  const StageClock& sun = clocks_[ephemeris::kSun].clock;
  if (!sun.set.happens) {
    t.missing = sun.shown.set.missing;
    return t;
  }
  const std::int64_t set = sun.set.utcSeconds / 60;
  const auto after = [&](const almanac::BodyDay& day, double from) -> std::optional<std::int64_t> {
    for (const almanac::Event& e : day.events) {
      if (e.utcSeconds < from) continue;
      if (e.kind == almanac::TwilightDusk(almanac::Twilight::kAstronomical) || e.kind == almanac::EventKind::kRise)
        return ShownMinute(e.utcSeconds);
    }
    return std::nullopt;
  };
  // Mostly within the date, whose search has the twilights; a dusk after midnight (or
  // a night the Sun stays above -18 degrees) takes the search on into the next day.
  std::optional<std::int64_t> end = after(Day(ephemeris::kSun), static_cast<double>(sun.set.utcSeconds));
  if (!end) {
    const almanac::Window window{day_.end, day_.end + kSecondsPerDay};
    nextSun_.emplace(window, almanac::BodyEvents(*sky_, ephemeris::kSun, window, horizon_, kDuskDepth));
    end = after(nextSun_->second, day_.end);
  }
  if (!end) {
    t.missing = reports::Missing::kNotOnDate;
    return t;
  }
  t.hours = MinutesAsHours(*end - set);
  return t;
}

}  // namespace sky::mainflow
