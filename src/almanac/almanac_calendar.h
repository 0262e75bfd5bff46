// The almanac of many days at a glance: a month calendar of one line a day, and the
// same days' events as an iCalendar file (RFC 5545) for a calendar program.
#pragma once

#include <string>

#include "almanac/almanac.h"
#include "almanac/almanac_text.h"

namespace sky::almanac {

// The calendar's heading: the zone, the place, the horizon and the column heads.
std::string CalendarHeading(const Almanac& first, const Heading& h);
// One day's line, at most 80 columns: the date, sunrise and sunset, civil and
// astronomical dawn and dusk, moonrise and moonset, the principal phase of the day and
// its time, and the clock's abbreviation where it is not the previous line's. `clock`
// is the previous line's clock, and becomes this one's.
std::string CalendarLine(const Almanac& a, const Heading& h, std::string& clock);
// What the cells' words and marks mean.
std::string CalendarLegend();

// The calendar's start and end lines, and one day's events between them: sunrise,
// sunset, the twilights, moonrise, moonset and the principal phases that fall within
// the day, each a VEVENT at its UTC instant with a UID made of what it is, where and
// when (the same days give the same file), the zone's clock and name in its summary.
std::string IcsBegin();
std::string IcsEvents(const Almanac& a, const Heading& h);
std::string IcsEnd();

}  // namespace sky::almanac
