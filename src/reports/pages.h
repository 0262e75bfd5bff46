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

// The abbreviations of the clocks a page's rising and setting are read on, where those
// differ from the header's (the clocks change between the observation and the event);
// empty for the header's own. The Sun page shows the zone after its times anyway; the
// Moon and planet pages show only a differing one, after the minutes.
struct EventZones {
  std::string_view rise;
  std::string_view set;
};

// Sun page: rows 3 to 24, the last line without a line end. Its prompt stands on row 25
// with the cursor switched off.
void PrintSunPage(const ephemeris::State& s, console::Display& display, const EventZones& events = {});
void ShowSunPage(const ephemeris::State& s, console::Console& console);

// Moon page: rows 3 to 23; prompt on row 24.
void PrintMoonPage(const ephemeris::State& s, console::Display& display, const EventZones& events = {});
void ShowMoonPage(const ephemeris::State& s, console::Console& console);

// Heliocentric page of planet `s.planets.planetIndex`: rows 3 to 18; prompt on row 24.
void PrintHeliocentricPage(const ephemeris::State& s, console::Display& display);
void ShowHeliocentricPage(const ephemeris::State& s, console::Console& console);

// Geocentric page of planet `s.planets.planetIndex`: rows 3 to 21; prompt on row 24.
void PrintGeocentricPage(const ephemeris::State& s, console::Display& display, const EventZones& events = {});
void ShowGeocentricPage(const ephemeris::State& s, console::Console& console);

}  // namespace sky::reports
