// The almanac table of the batch tool: what a person reads at a glance. Per observation
// one heading line (local date, clock time, zone, place) and one line per body the
// option shows: right ascension and declination, altitude and azimuth, rising and
// setting in the zone's clock time, distance, magnitude and phase, each line at most 80
// columns. The column heads come once, before the first observation.
#pragma once

#include <string>

#include "ephemeris/state.h"
#include "mainflow/civil_clock.h"
#include "mainflow/dispatch.h"

namespace sky::print {

inline constexpr int kTableWidth = 80;

// The line of column heads, with its line end.
std::string TableColumnHeads();

// The observation's heading line, once its time base has run.
void AppendTableHeading(const ephemeris::State& s, std::string& out);

// The line of the body whose block has just run (the Sun, the Moon, or the geocentric
// stage of the current planet); nothing for the heliocentric stage. Its rising and
// setting are `clock`'s. On a civil clock (`civil`, a zone given by name or offset) a
// rising or setting read on another clock than the heading's is marked with a star, and
// that clock's abbreviation is added to `otherZones` for the note under the observation.
void AppendTableRow(const ephemeris::State& s, mainflow::Stage stage, const mainflow::StageClock& clock,
                    std::string& out, bool civil = false, std::string* otherZones = nullptr);

// The note under an observation whose lines mark times on other clocks; nothing when
// none is marked.
void AppendTableNote(const std::string& otherZones, std::string& out);

}  // namespace sky::print
