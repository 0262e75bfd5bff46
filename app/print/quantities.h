// The named quantities the data formats write: for each, its name in the code, whether
// it is held in single precision, and how to read it from the state (planet quantities
// at the planet's table index). The lists follow the order in which each block leaves
// its values.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "ephemeris/state.h"
#include "reports/pages.h"

namespace sky::print {

// The quantities whose value is a clock time or a duration the pages show: written as
// the clock route gives them (mainflow/civil_clock.h), never from the state directly.
enum class ClockValue { kNone, kGmtClockTime, kRiseZoneTime, kSetZoneTime, kTwilightDuration };

struct Quantity {
  const char* name;
  bool single;  // a float quantity; written as the shortest text of the float
  double (*value)(const ephemeris::State& s, std::size_t planet);
  ClockValue clock = ClockValue::kNone;
};

// The quantity's value as it is written: a clock value from `shown` (NaN for an event
// the date does not have), anything else from the state.
double WrittenValue(const Quantity& q, const ephemeris::State& s, std::size_t planet, const reports::ShownTimes& shown);

// Every value of each block, in the order the JSON blocks list them. The heliocentric
// and geocentric lists leave out the planet's index and name, which the writer puts first.
std::span<const Quantity> TimeBaseQuantities();
std::span<const Quantity> SunQuantities();
std::span<const Quantity> MoonQuantities();
std::span<const Quantity> RiseSetQuantities();  // riseZoneTime, setZoneTime, riseMeanTime, setMeanTime
std::span<const Quantity> HeliocentricQuantities();
std::span<const Quantity> GeocentricQuantities();

// What the pages show, as CSV column groups.
std::span<const Quantity> TimeBaseColumns();  // shown with the Sun, written on every row
std::span<const Quantity> ZoneTimeColumns();  // riseZoneTime, setZoneTime: every body
std::span<const Quantity> SunColumns();
std::span<const Quantity> MoonColumns();
std::span<const Quantity> HeliocentricColumns();
std::span<const Quantity> GeocentricColumns();

// How the last rising-and-setting step came out, as the data formats name it.
std::string_view RiseSetName(ephemeris::RiseSetKind kind);

}  // namespace sky::print
