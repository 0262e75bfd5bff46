// The result pages: the common header, the Sun, Moon, heliocentric and geocentric pages.
// Each Print function draws its page over whatever the display holds (the caller shows
// the page's library screen first) and adds no prompt; each Show function prints the
// page and waits for Enter at the continue prompt.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/display.h"
#include "ephemeris/state.h"

namespace sky::reports {

// The continue prompt that ends every page.
inline constexpr const char* kContinuePrompt = "                          <Press Enter to Continue> ";

// The abbreviation of the pass's zone ("EST", "CEST", "+0545").
const std::string& ZoneAbbreviation(const ephemeris::State& s);

// The header block: for startRow 2 an empty line from row 2, for 3 straight to row 3;
// then the header line on row 3 and an empty line, leaving the cursor at row 5,
// column 1.
void PrintPageHeader(const ephemeris::State& s, console::Display& display, int startRow);

// The prompt at `row`, column 2, then a line read with echo; Enter ends it.
void WaitForContinue(console::Console& console, int row);

// An event a page shows: a rising, a setting, or the twilight's duration.
enum class Missing {
  kNo,          // it happens: `hours` holds its time
  kNotOnDate,   // not on the observation's date (the Moon's rising, about once a month)
  kUpAllDay,    // the body neither rises nor sets on the date: it is up all day
  kDownAllDay,  // or down all day
};
struct ShownEvent {
  float hours = 0;  // a clock time or a duration, in hours
  // The abbreviation of the clock it is read on where that differs from the header's (the
  // clocks change between the observation and the event); empty for the header's own.
  std::string_view zone;
  Missing missing = Missing::kNo;
};

// The clock times a page shows of the block that has just run. `searched`: the events of
// the local date found by search, at whole minutes, shown to the nearest minute; else
// the pass's own values, shown as the pages truncate them.
struct ShownTimes {
  float gmtClockTime = 0;  // hh.mm coding
  ShownEvent rise;
  ShownEvent set;
  ShownEvent twilight;  // the Sun's only
  bool searched = false;
};

// The pass's own values, as the numbered zones show them.
ShownTimes PassTimes(const ephemeris::State& s);

// Sun page: rows 3 to 24, the last line without a line end. Its prompt stands on row 25
// with the cursor switched off. The Sun page shows the zone after its times; the Moon
// and planet pages show only a differing one, after the minutes. Without `times`, the
// pass's own (PassTimes).
void PrintSunPage(const ephemeris::State& s, console::Display& display, const ShownTimes& times);
void PrintSunPage(const ephemeris::State& s, console::Display& display);
void ShowSunPage(const ephemeris::State& s, console::Console& console, const ShownTimes& times);

// Moon page: rows 3 to 23; prompt on row 24.
void PrintMoonPage(const ephemeris::State& s, console::Display& display, const ShownTimes& times);
void PrintMoonPage(const ephemeris::State& s, console::Display& display);
void ShowMoonPage(const ephemeris::State& s, console::Console& console, const ShownTimes& times);

// Heliocentric page of planet `s.planets.planetIndex`: rows 3 to 18; prompt on row 24.
void PrintHeliocentricPage(const ephemeris::State& s, console::Display& display);
void ShowHeliocentricPage(const ephemeris::State& s, console::Console& console);

// Geocentric page of planet `s.planets.planetIndex`: rows 3 to 21; prompt on row 24.
void PrintGeocentricPage(const ephemeris::State& s, console::Display& display, const ShownTimes& times);
void PrintGeocentricPage(const ephemeris::State& s, console::Display& display);
void ShowGeocentricPage(const ephemeris::State& s, console::Console& console, const ShownTimes& times);

}  // namespace sky::reports
