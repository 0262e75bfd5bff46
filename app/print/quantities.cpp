// The quantity tables. Each entry reads one member of the state through member
// pointers, so the precision written is the precision the member is stored in.
#include "quantities.h"

#include <array>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sky::print {
namespace {

using ephemeris::State;

// The clock values by their names, the names being the state's members.
constexpr ClockValue ClockOf(std::string_view name) {
  // The match is on the exact spelling of the member. If a member is renamed in the state but not
  // here, the code still compiles, and the quantity falls through to kNone and is then read
  // straight from the state instead of from the shown times.
  if (name == "gmtClockTime") return ClockValue::kGmtClockTime;
  if (name == "riseZoneTime") return ClockValue::kRiseZoneTime;
  if (name == "setZoneTime") return ClockValue::kSetZoneTime;
  if (name == "twilightDuration") return ClockValue::kTwilightDuration;
  // The mean times riseMeanTime and setMeanTime end here too, so they keep the state's number even
  // when the zone time beside them is written as NaN.
  return ClockValue::kNone;
}

// Group picks the block of the state and Member the field in it. Both are template arguments, so
// the lambda below captures nothing and can convert to the plain function pointer that Quantity
// holds.
template <auto Group, auto Member>
constexpr Quantity Scalar(const char* name) {
  using T = std::remove_cvref_t<decltype(std::declval<const State&>().*Group.*Member)>;
  // Without remove_cvref_t, T would be a const reference and match neither type. Other member
  // types, such as an integer, are refused here because `single` can tell only two precisions
  // apart.
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  // Widening a float to double is exact but shows extra digits: 0.1f becomes 0.10000000149011612.
  // The flag records that the short text 0.1 is enough. The planet index is ignored here.
  return {name, std::is_same_v<T, float>,
          [](const State& s, std::size_t) { return static_cast<double>(s.*Group.*Member); }, ClockOf(name)};
}

// Member is indexed by planet, so the precision is taken from element 0. The reader does not check
// the index; the caller must pass one inside the table.
template <auto Member>
constexpr Quantity PerPlanet(const char* name) {
  using T = std::remove_cvref_t<decltype((std::declval<const State&>().planets.*Member)[0])>;
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  // The clock field is left at its default, kNone, so planet values come from the state alone.
  return {name, std::is_same_v<T, float>,
          [](const State& s, std::size_t p) { return static_cast<double>((s.planets.*Member)[p]); }};
}

// One token gives both the member pointer and the written name, so the two cannot drift apart.
// Renaming a member therefore also renames it in the output.
#define SKY_OBSERVATION(m) Scalar<&State::observation, &ephemeris::Observation::m>(#m)
#define SKY_TIME(m) Scalar<&State::timeBase, &ephemeris::TimeBase::m>(#m)
#define SKY_RISESET(m) Scalar<&State::riseSet, &ephemeris::RiseSetWork::m>(#m)
#define SKY_SUN(m) Scalar<&State::sun, &ephemeris::SunResults::m>(#m)
#define SKY_MOON(m) Scalar<&State::moon, &ephemeris::MoonResults::m>(#m)
#define SKY_PLANET(m) PerPlanet<&ephemeris::PlanetResults::m>(#m)

// clang-format off
constexpr std::array kTimeBase{
    SKY_OBSERVATION(dayOfMonth), SKY_TIME(localDay),   SKY_OBSERVATION(day),
    SKY_TIME(gmtClockTime),      SKY_TIME(julianDay),  SKY_TIME(julianDay0h),
    SKY_TIME(centuriesT),        SKY_TIME(centuriesT0h), SKY_TIME(greenwichSiderealTime),
    SKY_TIME(localSiderealTime),
};

// The rise and set entries read the state's riseSet block, which the Moon and rise-set tables read
// as well. Nothing in an entry says whose times they are; that depends on the state passed in.
constexpr std::array kSun{
    SKY_SUN(sunMeanLongitude),  SKY_SUN(sunMeanAnomaly),    SKY_SUN(equationOfTime),
    SKY_SUN(earthEccentricity), SKY_SUN(equationOfCentre),  SKY_SUN(sunLongitude),
    SKY_SUN(earthHelioLongitude), SKY_SUN(sunTrueAnomaly),  SKY_SUN(obliquity),
    SKY_SUN(sunRightAscension), SKY_SUN(sunRaMinutes),      SKY_SUN(sunDeclination),
    SKY_SUN(sunDecMinutes),     SKY_SUN(sunHourAngle),      SKY_SUN(sunAltitude),
    SKY_SUN(sunAzimuth),        SKY_SUN(sunAngularSize),    SKY_SUN(sunDistance),
    SKY_RISESET(riseZoneTime),  SKY_RISESET(setZoneTime),   SKY_SUN(twilightDuration),
    SKY_RISESET(riseMeanTime),  SKY_RISESET(setMeanTime),
};

// sunMeanAnomaly is read from the Sun's block, so the same name and value stand in both the Sun's
// and the Moon's list.
constexpr std::array kMoon{
    SKY_MOON(moonNodeArgument),   SKY_MOON(moonMeanLongitude),  SKY_SUN(sunMeanAnomaly),
    SKY_MOON(moonMeanAnomaly),    SKY_MOON(moonMeanElongation), SKY_MOON(moonArgLatitude),
    SKY_MOON(eccentricityFactor), SKY_MOON(moonLongitude),      SKY_MOON(moonLatitude),
    SKY_MOON(ageAngle),           SKY_MOON(moonAge),            SKY_MOON(moonSunElongation),
    SKY_MOON(moonParallax),       SKY_MOON(moonAngularDiameter), SKY_MOON(moonDistanceAU),
    SKY_MOON(moonPhaseAngle),     SKY_MOON(moonPhase),          SKY_MOON(moonRightAscension),
    SKY_MOON(moonRaMinutes),      SKY_MOON(moonDeclination),    SKY_MOON(moonDecMinutes),
    SKY_MOON(moonHourAngle),      SKY_MOON(moonAltitude),       SKY_MOON(moonAzimuth),
    SKY_RISESET(riseZoneTime),    SKY_RISESET(setZoneTime),     SKY_MOON(moonAscendingNode),
    SKY_RISESET(riseMeanTime),    SKY_RISESET(setMeanTime),
};

constexpr std::array kRiseSet{
    SKY_RISESET(riseZoneTime), SKY_RISESET(setZoneTime),
    SKY_RISESET(riseMeanTime), SKY_RISESET(setMeanTime),
};

constexpr std::array kHelio{
    SKY_PLANET(eccentricity),  SKY_PLANET(inclination),      SKY_PLANET(ascendingNode),
    SKY_PLANET(meanLongitude), SKY_PLANET(meanAnomaly),      SKY_PLANET(eccentricAnomaly),
    SKY_PLANET(trueAnomaly),   SKY_PLANET(argOfLatitude),    SKY_PLANET(radiusVector),
    SKY_PLANET(helioLongitude), SKY_PLANET(helioLatitude),
};

constexpr std::array kGeo{
    SKY_PLANET(helioLatitudeRad), SKY_PLANET(geoLongitude), SKY_PLANET(geoDistance),
    SKY_PLANET(geoLatitude),      SKY_PLANET(rightAscension), SKY_PLANET(raMinutes),
    SKY_PLANET(declination),      SKY_PLANET(decMinutes),   SKY_PLANET(hourAngle),
    SKY_PLANET(altitude),         SKY_PLANET(azimuth),      SKY_PLANET(elongation),
    SKY_PLANET(phase),            SKY_PLANET(magnitude),    SKY_PLANET(angularSize),
};
// clang-format on

// The page lines, in page order.
// clang-format off
constexpr std::array kTimeBaseColumns{
    SKY_TIME(julianDay), SKY_TIME(gmtClockTime), SKY_TIME(greenwichSiderealTime),
    SKY_TIME(localSiderealTime),
};
// clang-format on

constexpr std::array kZoneTimeColumns{SKY_RISESET(riseZoneTime), SKY_RISESET(setZoneTime)};

// clang-format off
constexpr std::array kSunColumns{
    SKY_SUN(equationOfTime),    SKY_SUN(sunLongitude),   SKY_SUN(sunRightAscension),
    SKY_SUN(sunRaMinutes),      SKY_SUN(sunDeclination), SKY_SUN(sunDecMinutes),
    SKY_SUN(sunAltitude),       SKY_SUN(sunAzimuth),     SKY_SUN(sunAngularSize),
    SKY_SUN(twilightDuration),  SKY_SUN(earthEccentricity), SKY_SUN(sunDistance),
    SKY_SUN(earthHelioLongitude),
};

constexpr std::array kMoonColumns{
    SKY_MOON(moonLongitude),       SKY_MOON(moonLatitude),      SKY_MOON(moonAge),
    SKY_MOON(moonRightAscension),  SKY_MOON(moonRaMinutes),     SKY_MOON(moonDeclination),
    SKY_MOON(moonDecMinutes),      SKY_MOON(moonAltitude),      SKY_MOON(moonAzimuth),
    SKY_MOON(moonDistanceAU),      SKY_MOON(moonParallax),      SKY_MOON(moonPhase),
    SKY_MOON(moonAngularDiameter), SKY_MOON(moonSunElongation), SKY_MOON(moonAscendingNode),
};

// meanLongitude and argOfLatitude are in kHelio but not here.
constexpr std::array kHelioColumns{
    SKY_PLANET(radiusVector),     SKY_PLANET(eccentricity), SKY_PLANET(inclination),
    SKY_PLANET(ascendingNode),    SKY_PLANET(meanAnomaly),  SKY_PLANET(eccentricAnomaly),
    SKY_PLANET(trueAnomaly),      SKY_PLANET(helioLongitude), SKY_PLANET(helioLatitude),
};

// Azimuth comes before altitude here, while kGeo and the Sun and Moon columns have altitude first,
// so positions cannot be carried over from one table to another.
constexpr std::array kGeoColumns{
    SKY_PLANET(geoDistance), SKY_PLANET(geoLongitude), SKY_PLANET(geoLatitude),
    SKY_PLANET(rightAscension), SKY_PLANET(raMinutes), SKY_PLANET(declination),
    SKY_PLANET(decMinutes),  SKY_PLANET(azimuth),      SKY_PLANET(altitude),
    SKY_PLANET(angularSize), SKY_PLANET(phase),        SKY_PLANET(elongation),
    SKY_PLANET(magnitude),
};
// clang-format on

#undef SKY_OBSERVATION
#undef SKY_TIME
#undef SKY_RISESET
#undef SKY_SUN
#undef SKY_MOON
#undef SKY_PLANET

}  // namespace

// The spans view constant arrays that last as long as the program, so callers may keep them. The
// length comes from the array, and a new entry needs no count changed.
std::span<const Quantity> TimeBaseQuantities() { return kTimeBase; }
std::span<const Quantity> SunQuantities() { return kSun; }
std::span<const Quantity> MoonQuantities() { return kMoon; }
std::span<const Quantity> RiseSetQuantities() { return kRiseSet; }
std::span<const Quantity> HeliocentricQuantities() { return kHelio; }
std::span<const Quantity> GeocentricQuantities() { return kGeo; }

std::span<const Quantity> TimeBaseColumns() { return kTimeBaseColumns; }
std::span<const Quantity> ZoneTimeColumns() { return kZoneTimeColumns; }
std::span<const Quantity> SunColumns() { return kSunColumns; }
std::span<const Quantity> MoonColumns() { return kMoonColumns; }
std::span<const Quantity> HeliocentricColumns() { return kHelioColumns; }
std::span<const Quantity> GeocentricColumns() { return kGeoColumns; }

// `shown` must belong to the same observation and body as `s`, since one row can mix values from
// both.
double WrittenValue(const Quantity& q, const State& s, std::size_t planet, const reports::ShownTimes& shown) {
  // NaN marks a missing event because any ordinary number could be taken for a time: 0 would read
  // as midnight.
  const auto event = [](const reports::ShownEvent& e) {
    return e.missing == reports::Missing::kNo ? static_cast<double>(e.hours) : std::numeric_limits<double>::quiet_NaN();
  };
  // There is no default case, so compilers that warn about unhandled enumerators will point here
  // when a clock value is added.
  switch (q.clock) {
    case ClockValue::kNone: break;
    // Unlike the three events below, this time has no missing state and is passed on as it is.
    case ClockValue::kGmtClockTime: return static_cast<double>(shown.gmtClockTime);
    case ClockValue::kRiseZoneTime: return event(shown.rise);
    case ClockValue::kSetZoneTime: return event(shown.set);
    case ClockValue::kTwilightDuration: return event(shown.twilight);
  }
  return q.value(s, planet);
}

// The views point at string literals and stay valid. The words go into the data formats, so
// changing one changes the output.
std::string_view RiseSetName(ephemeris::RiseSetKind kind) {
  switch (kind) {
    case ephemeris::RiseSetKind::kCircumpolar: return "circumpolar";
    case ephemeris::RiseSetKind::kNeverRises: return "neverRises";
    case ephemeris::RiseSetKind::kNormal: break;
  }
  // Placed after the switch so that every path returns; a kind not listed above would also be
  // written as normal.
  return "normal";
}

}  // namespace sky::print
