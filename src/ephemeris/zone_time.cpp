// ConvertToZoneTime: local mean times of rising and setting into the zone's clock time.
//
// Given:   the pass's zone, longitude; riseSet riseMeanTime,
//          setMeanTime (hours).
// Returns: riseSet riseZoneTime, setZoneTime (hours, single).
// Notes:   Adds the offset of the observer from the zone meridian and the daylight hour;
//          nothing is wrapped here (each caller raises a negative result by 24).
#include "ephemeris/ephemeris.h"

namespace sky::ephemeris {

void ConvertToZoneTime(State& s) {
  RiseSetWork& w = s.riseSet;

  // The zone's meridian and daylight hour.
  const PassZone& zone = s.zone;
  const double meridianOffset =
      (static_cast<double>(s.observation.longitude) - static_cast<double>(zone.meridian)) / 15;
  const double daylight = static_cast<double>(zone.daylightHour);

  // Offset from the meridian, plus the mean time, plus the daylight hour (singles).
  w.riseZoneTime = static_cast<float>(meridianOffset + static_cast<double>(w.riseMeanTime) + daylight);
  w.setZoneTime = static_cast<float>(meridianOffset + static_cast<double>(w.setMeanTime) + daylight);
}

}  // namespace sky::ephemeris
