// The almanac of an observation: the local day of its date in its zone, at its place,
// with the Moon's phase at its instant. The batch tool's --almanac and the web page's
// chart compute it here, so that the same texts give the same almanac in both.
#pragma once

#include <cstdint>
#include <string>

#include "almanac/almanac.h"
#include "almanac/almanac_text.h"
#include "civil/calendar.h"
#include "civil/zone.h"
#include "mainflow/observation.h"

namespace sky::mainflow {

struct AlmanacSettings {
  almanac::Horizon horizon = almanac::Horizon::kAlmanac;
  bool night = false;    // the window runs from the date's local noon to the next noon
  double elevation = 0;  // the observer's height, metres
};

struct ObservationAlmanac {
  almanac::Almanac almanac;
  almanac::Heading heading;  // its zone is a copy of the one given
};

// The calendar date the texts' day, month and year fields name (as whole numbers).
civil::CivilDate DateOfTexts(const ObservationTexts& texts);

// The almanac of `texts` (read as `fields` reads them) in `zone`; `utcSeconds` is the
// observation's instant, which the Moon's phase is for when the texts name a whole
// minute (texts of fractional minutes name no instant, and take the window's start).
ObservationAlmanac AlmanacOfObservation(const ObservationTexts& texts, const civil::Zone& zone, std::int64_t utcSeconds,
                                        const AlmanacSettings& settings, const FieldTable& fields);

// The SVG chart of an accepted observation's day on the almanac's horizon, its zone the
// one its zone field names and its instant the one its date and time name there, as
// the batch tool takes them from the same texts (with the extended fields, which
// --almanac reads), for an observer `elevation` metres above the sea. Throws
// civil::ZoneError for texts that name no zone or no instant.
std::string ObservationChart(const ObservationTexts& texts, double elevation);

// The same day's almanac as its table (--almanac --format table): the chart's events as
// text, for the web page's readers. Throws as ObservationChart does.
std::string ObservationEvents(const ObservationTexts& texts, double elevation);

}  // namespace sky::mainflow
