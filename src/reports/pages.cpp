// The result pages, line by line. Every line starts at column 2 of the current row and
// ends with a line end, which erases nothing: the library screen the caller drew stays
// visible around the printed text.
#include "reports/pages.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reports/texts.h"

namespace sky::reports {
namespace {

using console::Display;
using ephemeris::State;

void AtColumn2(Display& d) { d.Locate(d.cursorRow(), 2); }

// Prints the pieces as their concatenation, gathered on the stack: a page line is one
// print however many pieces it has, and no string is built for it.
void PrintPieces(Display& d, std::initializer_list<std::string_view> pieces) {
  // Room for two full screen rows. The buffer is not cleared, so only its first n characters may
  // be printed.
  std::array<char, 2 * console::kColumns> line;
  std::size_t n = 0;
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;  // an absent tail has no data to copy
    // What has been gathered is printed before the piece that does not fit, which keeps the pieces
    // in order. A piece larger than the whole buffer is then printed directly, with n back at 0
    // for the pieces after it.
    if (n + piece.size() > line.size()) {
      // Longer than any page line: printed as it comes.
      d.Print({line.data(), n});
      n = 0;
      if (piece.size() > line.size()) {
        d.Print(piece);
        continue;
      }
    }
    // The copy stays within the buffer: either the piece fitted behind the n characters already
    // there, or n was just reset to 0 and the piece alone fits.
    std::memcpy(line.data() + n, piece.data(), piece.size());
    n += piece.size();
  }
  d.Print({line.data(), n});
}

// The pieces are only viewed, not copied into strings. Temporaries such as the result of
// NumberText live until the caller's whole statement ends, so their views hold through the print;
// a view kept beyond this call would dangle.
template <typename... Pieces>
void Line(Display& d, const Pieces&... pieces) {
  AtColumn2(d);
  PrintPieces(d, {std::string_view(pieces)...});
  d.LineEnd();
}

// A label and a two-part value: the first part and its unit, the minutes and theirs, and
// what follows (the zone on some lines).
void PartsLine(Display& d, std::string_view label, const TwoPartText& t, std::string_view unit,
               std::string_view minutesUnit, std::string_view tail = {}) {
  // An empty tail adds nothing, as PrintPieces skips empty pieces.
  Line(d, label, t.first, unit, t.minutes, minutesUnit, tail);
}

void EmptyLine(Display& d) { d.LineEnd(); }

// What a page says of an event the date does not have, after the line's "= ".
std::string_view MissingText(Missing m) {
  switch (m) {
    // An event that did take place has no words and yields the empty text; EventLine tests for
    // this case first and prints the time instead.
    case Missing::kNo: break;
    case Missing::kNotOnDate: return "none on this date";
    case Missing::kUpAllDay: return "none: up all day";
    case Missing::kDownAllDay: return "none: down all day";
  }
  return {};
}

// Hours at whole minutes (a searched event, a duration between two) to the nearest
// minute: their float may lie a hair below the minute, which truncation would lose.
TwoPartText NearestMinuteForm(double hours) {
  // Rounding comes before the split into hours and minutes, so a carry reaches the hours: 5.99999
  // hours is 359.9994 minutes, rounds to 360 and gives 6 and 0, never 5 and 60.
  const long minutes = std::lround(hours * 60);
  return {PictureText(static_cast<double>(minutes / 60), 3, 0), TwoDigitMinutes(static_cast<int>(minutes % 60))};
}

// A rising, setting or duration line: its time as the times are shown, or its words.
void EventLine(Display& d, std::string_view label, const ShownEvent& e, bool searched, std::string_view unit,
               std::string_view minutesUnit, std::string_view tail) {
  // The words replace the whole value, so units and zone are left out too: "= none: up all day".
  if (e.missing != Missing::kNo) {
    Line(d, label, MissingText(e.missing));
    return;
  }
  // Only searched times are known to lie on whole minutes; the pass's own times go through
  // HoursForm instead.
  PartsLine(d, label, searched ? NearestMinuteForm(e.hours) : HoursForm(e.hours), unit, minutesUnit, tail);
}

// The current planet's table index; an index outside Mercury..Pluto raises
// std::out_of_range.
std::size_t Planet(const State& s) {
  const int slot = ephemeris::PlanetSlot(s.planets);
  // The range is tested while the slot is still signed; a negative slot cast to std::size_t would
  // become a huge array index.
  if (slot < ephemeris::kFirstPlanet || slot > ephemeris::kLastPlanet) throw std::out_of_range("planet index");
  return static_cast<std::size_t>(slot);
}

}  // namespace

// Returns a reference into the state, valid only as long as the state is and changing with it.
const std::string& ZoneAbbreviation(const State& s) { return s.zone.abbreviation; }

// Rise and set are read from the one riseSet block whichever page is printed, so the state must
// still hold the times of that page's own body. The members not assigned here keep their defaults.
ShownTimes PassTimes(const State& s) {
  ShownTimes t;
  t.gmtClockTime = s.timeBase.gmtClockTime;
  t.rise.hours = s.riseSet.riseZoneTime;
  t.set.hours = s.riseSet.setZoneTime;
  t.twilight.hours = s.sun.twilightDuration;
  return t;
}

// Both start rows in use put the heading on row 3: from row 2 a line end steps down to it, from
// row 3 it is printed at once. A blank row follows, so the page's own lines begin at row 5. The
// prompt rows of the Show procedures depend on this count.
void PrintPageHeader(const State& s, Display& d, int startRow) {
  const ephemeris::Observation& o = s.observation;
  if (startRow == 2) {
    d.Locate(2, 2);
    d.LineEnd();
  } else {
    d.Locate(startRow, 2);
  }
  Line(d, "      Astronomical Data for ", NumberText(o.dayOfMonth), "/", NumberText(o.month), "/", NumberText(o.year),
       " at ", ClockText(o.localTime), " ", ZoneAbbreviation(s), " Lat= ", NumberText(o.latitude),
       " Long= ", NumberText(o.longitude));
  EmptyLine(d);
}

// Any line entered continues, as the text read is dropped. The input is limited to the columns
// left after the prompt, so typing cannot run onto the next row.
void WaitForContinue(console::Console& console, int row) {
  Display& d = console.display();
  d.Locate(row, 2);
  d.Print(kContinuePrompt);
  console::ReadLine(console, console::ColumnsLeftOnRow(console.display()));
}

// For callers without times of their own: the page shows the rise, set and twilight that the pass
// left in the state.
void PrintSunPage(const State& s, Display& d) { PrintSunPage(s, d, PassTimes(s)); }

void PrintSunPage(const State& s, Display& d, const ShownTimes& times) {
  const ephemeris::TimeBase& t = s.timeBase;
  const ephemeris::SunResults& sun = s.sun;
  // These are strings rather than views because each joins a blank to the abbreviation and must
  // last until its lines are printed. The blank is needed since the units on those lines end in "
  // min" with no space after it.
  const std::string zone = " " + ZoneAbbreviation(s);
  // Rise and set choose their zone separately, so the two lines can show different abbreviations;
  // one that names none falls back to the observation's.
  const std::string riseZone = times.rise.zone.empty() ? zone : " " + std::string(times.rise.zone);
  const std::string setZone = times.set.zone.empty() ? zone : " " + std::string(times.set.zone);
  // The page has no row to spare: with the heading on row 3, its lines run to row 24 exactly. One
  // more line would push the last one off that row and into the prompt's.
  PrintPageHeader(s, d, 2);
  Line(d, "                               Data for the Sun");
  EmptyLine(d);
  Line(d, "                      Julian Day Number = ", Picture7_5(t.julianDay));
  EmptyLine(d);
  PartsLine(d, "                    Greenwich Mean Time = ", GmtClockForm(times.gmtClockTime), " hr ", " min ");
  PartsLine(d, "                Greenwich Sidereal Time = ", HoursForm(t.greenwichSiderealTime), " hr ", " min", zone);
  PartsLine(d, "                    Local Sidereal Time = ", HoursForm(t.localSiderealTime), " hr ", " min", zone);
  Line(d, "              Equation of Time, Minutes = ", Picture3_5(sun.equationOfTime));
  Line(d, "                    Geometric Longitude = ", Picture3_5(sun.sunLongitude));
  // Right ascension and declination come with minutes already worked out, so both parts are handed
  // over; the HoursForm lines above split a single value instead.
  PartsLine(d,
            "                        Right Ascension = ", RightAscensionForm(sun.sunRightAscension, sun.sunRaMinutes),
            " hr  ", " min");
  PartsLine(d, "                            Declination = ", DeclinationForm(sun.sunDeclination, sun.sunDecMinutes),
            " deg ", " min");
  Line(d, "                          Altitude, Deg = ", Picture3_5(sun.sunAltitude));
  Line(d, "                           Azimuth, Deg = ", Picture3_5(sun.sunAzimuth));
  Line(d, "                  Angular Size, Degrees = ", Picture3_5(sun.sunAngularSize));
  EventLine(d, "          Sunrise for Date and Location = ", times.rise, times.searched, " hr ", " min", riseZone);
  EventLine(d, "           Sunset for Date and Location = ", times.set, times.searched, " hr ", " min", setZone);
  EventLine(d, "                   Duration of Twilight = ", times.twilight, times.searched, " hr ", " min", zone);
  Line(d, "                   Earth's Eccentricity = ", Picture3_5(sun.earthEccentricity));
  Line(d, "                   Sun/Earth Radius, AU = ", Picture3_5(sun.sunDistance));
  // The last line fills row 24 and keeps no line end, so the display does not scroll.
  AtColumn2(d);
  PrintPieces(d, {"         Earth's Heliocentric Longitude = ", Picture3_5(sun.earthHelioLongitude)});
}

void ShowSunPage(const State& s, console::Console& console, const ShownTimes& times) {
  PrintSunPage(s, console.display(), times);
  // Row 24 holds the last line, so the prompt takes the bottom row.
  console.display().SetCursorVisible(false);
  // The other pages prompt on row 24, which is taken here.
  WaitForContinue(console, 25);
}

void PrintMoonPage(const State& s, Display& d) { PrintMoonPage(s, d, PassTimes(s)); }

void PrintMoonPage(const State& s, Display& d, const ShownTimes& times) {
  const ephemeris::MoonResults& m = s.moon;
  // Starting at row 3 skips the line end that the other pages print on row 2; the heading lands on
  // the same row.
  PrintPageHeader(s, d, 3);
  Line(d, "                              Data for the Moon");
  EmptyLine(d);
  Line(d, "                   Geocentric Longitude = ", Picture3_5(m.moonLongitude));
  Line(d, "                    Geocentric Latitude = ", Picture3_5(m.moonLatitude));
  Line(d, "                       Moon's Age, Days = ", Picture3_5(m.moonAge));
  EmptyLine(d);
  PartsLine(d, "                        Right Ascension = ", RightAscensionForm(m.moonRightAscension, m.moonRaMinutes),
            " hr  ", " min ");
  PartsLine(d, "                            Declination = ", DeclinationForm(m.moonDeclination, m.moonDecMinutes),
            " deg ", " min ");
  // The zone is passed without a leading blank because the unit here already ends in one, unlike
  // on the Sun page. With no zone given the line simply ends after the minutes; the observation's
  // zone is not filled in.
  EventLine(d, "         Moonrise for Date and Location = ", times.rise, times.searched, " hr  ", " min ",
            times.rise.zone);
  EventLine(d, "          Moonset for Date and Location = ", times.set, times.searched, " hr  ", " min ",
            times.set.zone);
  EmptyLine(d);
  Line(d, "                          Altitude, Deg = ", Picture3_5(m.moonAltitude));
  Line(d, "                           Azimuth, Deg = ", Picture3_5(m.moonAzimuth));
  // The distance is formed and kept in single precision, as the Moon block keeps it.
  const float distanceKm = m.moonDistanceAU * 149600000.0f;
  Line(d, "                Earth/Moon Distance, KM = ", Picture6_2(distanceKm));
  Line(d, "                        Moon's Parallax = ", Picture3_5(m.moonParallax));
  Line(d, "           Phase (Illuminated Fraction) = ", Picture3_5(m.moonPhase));
  Line(d, "                  Angular Diameter, Deg = ", Picture3_5(m.moonAngularDiameter));
  // The labels of the Picture4_5 lines end at the equals sign with no blank after it, unlike the
  // Picture3_5 lines. Changing the picture form of a line means adjusting its label as well to
  // keep the values in their column.
  Line(d, "     Elongation from Sun, Deg (W=+,E=-) =", Picture4_5(m.moonSunElongation));
  Line(d, "       Longitude of Ascending Node, Deg =", Picture4_5(m.moonAscendingNode));
}

void ShowMoonPage(const State& s, console::Console& console, const ShownTimes& times) {
  PrintMoonPage(s, console.display(), times);
  // The page's last line is on row 23, so the prompt on row 24 follows it directly; a line added
  // above would be overwritten by the prompt.
  WaitForContinue(console, 24);
}

void PrintHeliocentricPage(const State& s, Display& d) {
  const ephemeris::PlanetResults& p = s.planets;
  // Found before anything is printed, so a bad planet index throws with the display still
  // untouched. The same index then serves the name and every result array of the page.
  const std::size_t i = Planet(s);
  PrintPageHeader(s, d, 2);
  Line(d, "                  Heliocentric Data for ", s.elements.bodyName[i]);
  EmptyLine(d);
  Line(d, "             Heliocentric Distance, AU  = ", Picture3_5(p.radiusVector[i]));
  EmptyLine(d);
  Line(d, "                  Orbital Eccentricity  = ", Picture3_5(p.eccentricity[i]));
  Line(d, "                   Orbital Inclination  = ", Picture3_5(p.inclination[i]));
  Line(d, "           Longitude of Ascending Node  = ", Picture3_5(p.ascendingNode[i]));
  EmptyLine(d);
  Line(d, "                          Mean Anomaly  = ", Picture3_5(p.meanAnomaly[i]));
  Line(d, "                     Eccentric Anomaly  = ", Picture3_5(p.eccentricAnomaly[i]));
  Line(d, "                          True Anomaly  = ", Picture3_5(p.trueAnomaly[i]));
  EmptyLine(d);
  Line(d, "                Heliocentric Longitude  = ", Picture3_5(p.helioLongitude[i]));
  Line(d, "                 Heliocentric Latitude  = ", Picture3_5(p.helioLatitude[i]));
}

// Takes no ShownTimes, as this page has no rise, set or twilight line.
void ShowHeliocentricPage(const State& s, console::Console& console) {
  PrintHeliocentricPage(s, console.display());
  WaitForContinue(console, 24);
}

void PrintGeocentricPage(const State& s, Display& d) { PrintGeocentricPage(s, d, PassTimes(s)); }

void PrintGeocentricPage(const State& s, Display& d, const ShownTimes& times) {
  const ephemeris::PlanetResults& p = s.planets;
  // As on the heliocentric page, the index is checked before the heading is drawn.
  const std::size_t i = Planet(s);
  PrintPageHeader(s, d, 2);
  Line(d, "                    Geocentric Data for ", s.elements.bodyName[i]);
  EmptyLine(d);
  Line(d, "               Geocentric Distance, AU  = ", Picture3_5(p.geoDistance[i]));
  Line(d, "                  Geocentric Longitude  = ", Picture3_5(p.geoLongitude[i]));
  Line(d, "                  Geocentric Latitude   = ", Picture3_5(p.geoLatitude[i]));
  EmptyLine(d);
  PartsLine(d, "                       Right Ascension  = ", RightAscensionForm(p.rightAscension[i], p.raMinutes[i]),
            " hr  ", " min ");
  // The planets' declination has a form function of its own; the Sun and Moon pages use
  // DeclinationForm.
  PartsLine(d,
            "                           Declination  = ", GeocentricDeclinationForm(p.declination[i], p.decMinutes[i]),
            " deg ", " min ");
  // A planet that does not rise on the date gets the words of MissingText here, while the set line
  // below is decided on its own: one may show a time and the other "none on this date".
  EventLine(d, "            Rise for Date and Location  = ", times.rise, times.searched, " hr  ", " min ",
            times.rise.zone);
  EventLine(d, "             Set for Date and Location  = ", times.set, times.searched, " hr  ", " min ",
            times.set.zone);
  EmptyLine(d);
  Line(d, "                          Azimuth, Deg  = ", Picture3_5(p.azimuth[i]));
  Line(d, "                         Altitude, Deg  = ", Picture3_5(p.altitude[i]));
  Line(d, "             Angular Size, Arc Seconds  = ", Picture3_5(p.angularSize[i]));
  Line(d, "          Phase (Fraction Illuminated)  = ", Picture3_5(p.phase[i]));
  Line(d, "       Elongation, Degrees (W=+, E=- )  =", Picture4_5(p.elongation[i]));
  Line(d, "                  Brightness Magnitude  = ", Picture3_5(p.magnitude[i]));
}

void ShowGeocentricPage(const State& s, console::Console& console, const ShownTimes& times) {
  PrintGeocentricPage(s, console.display(), times);
  // The last line is on row 21, which leaves two rows free above the prompt.
  WaitForContinue(console, 24);
}

}  // namespace sky::reports
