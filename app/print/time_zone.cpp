// The batch tool's zones over the civil-time room.
#include "time_zone.h"

#include "cli.h"

namespace sky::print {
namespace {

// Runs `make` and turns a ZoneError into a UsageError whose message begins with the option's name.
// Exceptions of other types pass through unchanged.
template <class Make>
GivenTimeZone Given(const char* option, Make make) {
  try {
    return make();
  } catch (const civil::ZoneError& e) {
    throw UsageError(std::string(option) + " " + e.what());
  }
}

}  // namespace

GivenTimeZone GivenTimeZone::Named(const std::string& name) {
  // The private constructor is called inside the lambda because a lambda written in a member
  // function shares the class's access; Given itself could not call it.
  return Given("--tz", [&] { return GivenTimeZone(civil::Zone::Named(name)); });
}

GivenTimeZone GivenTimeZone::FixedOffset(std::string_view text) {
  return Given("--utc-offset", [&] { return GivenTimeZone(civil::Zone::FixedOffset(text)); });
}

GivenTimeZone GivenTimeZone::SystemLocal() {
  try {
    return GivenTimeZone(civil::Zone::SystemLocal());
  } catch (const civil::ZoneError& e) {
    throw UsageError(std::string("--now: ") + e.what());
  }
}

ZoneReading GivenTimeZone::At(std::int64_t utcSeconds) const {
  const civil::Reading c = zone_.At(utcSeconds);
  ZoneReading r;
  r.offsetSeconds = c.offsetSeconds;
  r.saveSeconds = c.saveSeconds;
  r.abbreviation = c.abbreviation;
  r.localMinutes = c.LocalMinutes(utcSeconds);
  return r;
}

std::int64_t GivenTimeZone::InstantOf(std::int64_t localMinutes) const {
  try {
    return zone_.InstantOf(localMinutes);
  } catch (const civil::ZoneError& e) {
    // No option name is put in front here: the object keeps its zone but not which option it came
    // from.
    throw UsageError(e.what());
  }
}

std::int64_t SecondsFrom1900(std::chrono::system_clock::time_point t) { return civil::SecondsFrom1900(t); }

ephemeris::GivenZone ZoneValues(const ZoneReading& r) {
  ephemeris::GivenZone z;
  // New York in summer has offsetSeconds -14400 and saveSeconds 3600, so offset is -4 and save 1:
  // hoursToGmt 4, daylightHour 1, meridian (1 + 4) * 15 = 75. In winter, with -18000 and 0,
  // hoursToGmt is 5 and the meridian is again 75, since the daylight part is taken out of it.
  const double offset = static_cast<double>(r.offsetSeconds) / 3600;
  const double save = static_cast<double>(r.saveSeconds) / 3600;
  z.hoursToGmt = static_cast<float>(-offset);
  z.daylightHour = static_cast<float>(save);
  // The standard time's meridian, west positive: 15 degrees for every hour behind UTC.
  z.meridian = static_cast<float>((save - offset) * 15);
  z.abbreviation = r.abbreviation;
  return z;
}

}  // namespace sky::print
