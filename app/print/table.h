// The almanac table of the batch tool: what a person reads at a glance. Per observation
// one heading line (local date, clock time, zone, place) and one line per body the
// option shows: right ascension and declination, altitude and azimuth, rising and
// setting in the zone's clock time, distance, magnitude and phase, each line at most 80
// columns. The column heads come once, before the first observation.
#pragma once

#include <string>

#include "ephemeris/state.h"
#include "mainflow/dispatch.h"
#include "reports/pages.h"

namespace sky::print {

inline constexpr int kTableWidth = 80;

// The line of column heads, with its line end.
std::string TableColumnHeads();

// The observation's heading line, once its time base has run.
void AppendTableHeading(const ephemeris::State& s, std::string& out);

// The line of the body whose block has just run (the Sun, the Moon, or the geocentric
// stage of the current planet); nothing for the heliocentric stage. On a civil clock
// (`civil`, a zone given by name or offset) a rising or setting read on another clock
// than the heading's is marked with a star, and that clock's abbreviation is added to
// `otherZones` for the note under the observation.
//
// With `searched` the rising and setting are those given there (the almanac's search of
// the observation's local day) in place of the pass's own.
struct SearchedRiseSet {
  std::string rise = "--", set = "--";  // the clock time, "--" when the day has none
  std::string riseZone, setZone;        // the clock's abbreviation where it is not the heading's
  const char* none = nullptr;           // "up all day" or "down all day" when neither happens
};
void AppendTableRow(const ephemeris::State& s, mainflow::Stage stage, std::string& out, bool civil = false,
                    const reports::EventZones& events = {}, std::string* otherZones = nullptr,
                    const SearchedRiseSet* searched = nullptr);

// The note under an observation whose lines mark times on other clocks; nothing when
// none is marked.
void AppendTableNote(const std::string& otherZones, std::string& out);

}  // namespace sky::print
