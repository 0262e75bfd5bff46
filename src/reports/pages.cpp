// The result pages, line by line. Every line starts at column 2 of the current row and
// ends with a line end, which erases nothing: the library screen the caller drew stays
// visible around the printed text.
#include "reports/pages.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reports/texts.h"

namespace sky::reports {
namespace {

using console::Display;
using ephemeris::State;

void AtColumn2(Display& d) { d.Locate(d.cursorRow(), 2); }

void Line(Display& d, std::string_view text) {
  AtColumn2(d);
  d.Print(text);
  d.LineEnd();
}

void EmptyLine(Display& d) { d.LineEnd(); }

// The current planet's table index; an index outside Mercury..Pluto raises
// std::out_of_range.
std::size_t Planet(const State& s) {
  const int slot = ephemeris::PlanetSlot(s.planets);
  if (slot < 1 || slot > 8) throw std::out_of_range("planet index");
  return static_cast<std::size_t>(slot);
}

std::string Hours(const TwoPartText& t, std::string_view hr, std::string_view min) {
  return t.first + std::string(hr) + t.minutes + std::string(min);
}

}  // namespace

const std::string& ZoneAbbreviation(const State& s) {
  const double zone = std::nearbyint(s.observation.zoneNumber);
  if (!(zone >= 0 && zone < ephemeris::kBodyCount)) throw std::out_of_range("zone number");
  return s.observation.zoneName[static_cast<std::size_t>(zone)];
}

void PrintPageHeader(const State& s, Display& d, int startRow) {
  const ephemeris::Observation& o = s.observation;
  if (startRow == 2) {
    d.Locate(2, 2);
    d.LineEnd();
  } else {
    d.Locate(startRow, 2);
  }
  Line(d, "      Astronomical Data for " + NumberText(o.dayOfMonth) + "/" + NumberText(o.month) +
              "/" + NumberText(o.year) + " at " + ClockText(o.localTime) + " " +
              ZoneAbbreviation(s) + " Lat= " + NumberText(o.latitude) +
              " Long= " + NumberText(o.longitude));
  EmptyLine(d);
}

void WaitForContinue(console::Console& console, int row) {
  Display& d = console.display();
  d.Locate(row, 2);
  d.Print(kContinuePrompt);
  console::ReadLine(console, console::ColumnsLeftOnRow(console.display()));
}

void PrintSunPage(const State& s, Display& d) {
  const ephemeris::TimeBase& t = s.timeBase;
  const ephemeris::SunResults& sun = s.sun;
  const std::string zone = " " + ZoneAbbreviation(s);
  PrintPageHeader(s, d, 2);
  Line(d, "                               Data for the Sun");
  EmptyLine(d);
  Line(d, "                      Julian Day Number = " + Picture7_5(t.julianDay));
  EmptyLine(d);
  Line(d, "                    Greenwich Mean Time = " +
              Hours(GmtClockForm(t.gmtClockTime), " hr ", " min "));
  Line(d, "                Greenwich Sidereal Time = " +
              Hours(HoursForm(t.greenwichSiderealTime), " hr ", " min") + zone);
  Line(d, "                    Local Sidereal Time = " +
              Hours(HoursForm(t.localSiderealTime), " hr ", " min") + zone);
  Line(d, "              Equation of Time, Minutes = " + Picture3_5(sun.equationOfTime));
  Line(d, "                    Geometric Longitude = " + Picture3_5(sun.sunLongitude));
  Line(d, "                        Right Ascension = " +
              Hours(RightAscensionForm(sun.sunRightAscension, sun.sunRaMinutes), " hr  ", " min"));
  Line(d, "                            Declination = " +
              Hours(DeclinationForm(sun.sunDeclination, sun.sunDecMinutes), " deg ", " min"));
  Line(d, "                          Altitude, Deg = " + Picture3_5(sun.sunAltitude));
  Line(d, "                           Azimuth, Deg = " + Picture3_5(sun.sunAzimuth));
  Line(d, "                  Angular Size, Degrees = " + Picture3_5(sun.sunAngularSize));
  Line(d, "          Sunrise for Date and Location = " +
              Hours(HoursForm(s.riseSet.riseZoneTime), " hr ", " min") + zone);
  Line(d, "           Sunset for Date and Location = " +
              Hours(HoursForm(s.riseSet.setZoneTime), " hr ", " min") + zone);
  Line(d, "                   Duration of Twilight = " +
              Hours(HoursForm(sun.twilightDuration), " hr ", " min") + zone);
  Line(d, "                   Earth's Eccentricity = " + Picture3_5(sun.earthEccentricity));
  Line(d, "                   Sun/Earth Radius, AU = " + Picture3_5(sun.sunDistance));
  // The last line fills row 24 and keeps no line end, so the display does not scroll.
  AtColumn2(d);
  d.Print("         Earth's Heliocentric Longitude = " + Picture3_5(sun.earthHelioLongitude));
}

void ShowSunPage(const State& s, console::Console& console) {
  PrintSunPage(s, console.display());
  // Row 24 holds the last line, so the prompt takes the bottom row.
  console.display().SetCursorVisible(false);
  WaitForContinue(console, 25);
}

void PrintMoonPage(const State& s, Display& d) {
  const ephemeris::MoonResults& m = s.moon;
  PrintPageHeader(s, d, 3);
  Line(d, "                              Data for the Moon");
  EmptyLine(d);
  Line(d, "                   Geocentric Longitude = " + Picture3_5(m.moonLongitude));
  Line(d, "                    Geocentric Latitude = " + Picture3_5(m.moonLatitude));
  Line(d, "                       Moon's Age, Days = " + Picture3_5(m.moonAge));
  EmptyLine(d);
  Line(d, "                        Right Ascension = " +
              Hours(RightAscensionForm(m.moonRightAscension, m.moonRaMinutes), " hr  ", " min "));
  Line(d, "                            Declination = " +
              Hours(DeclinationForm(m.moonDeclination, m.moonDecMinutes), " deg ", " min "));
  Line(d, "         Moonrise for Date and Location = " +
              Hours(HoursForm(s.riseSet.riseZoneTime), " hr  ", " min "));
  Line(d, "          Moonset for Date and Location = " +
              Hours(HoursForm(s.riseSet.setZoneTime), " hr  ", " min "));
  EmptyLine(d);
  Line(d, "                          Altitude, Deg = " + Picture3_5(m.moonAltitude));
  Line(d, "                           Azimuth, Deg = " + Picture3_5(m.moonAzimuth));
  // The distance is formed and kept in single precision, as the Moon block keeps it.
  const float distanceKm = m.moonDistanceAU * 149600000.0f;
  Line(d, "                Earth/Moon Distance, KM = " + Picture6_2(distanceKm));
  Line(d, "                        Moon's Parallax = " + Picture3_5(m.moonParallax));
  Line(d, "           Phase (Illuminated Fraction) = " + Picture3_5(m.moonPhase));
  Line(d, "                  Angular Diameter, Deg = " + Picture3_5(m.moonAngularDiameter));
  Line(d, "     Elongation from Sun, Deg (W=+,E=-) =" + Picture4_5(m.moonSunElongation));
  Line(d, "       Longitude of Ascending Node, Deg =" + Picture4_5(m.moonAscendingNode));
}

void ShowMoonPage(const State& s, console::Console& console) {
  PrintMoonPage(s, console.display());
  WaitForContinue(console, 24);
}

void PrintHeliocentricPage(const State& s, Display& d) {
  const ephemeris::PlanetResults& p = s.planets;
  const std::size_t i = Planet(s);
  PrintPageHeader(s, d, 2);
  Line(d, "                  Heliocentric Data for " + s.elements.bodyName[i]);
  EmptyLine(d);
  Line(d, "             Heliocentric Distance, AU  = " + Picture3_5(p.radiusVector[i]));
  EmptyLine(d);
  Line(d, "                  Orbital Eccentricity  = " + Picture3_5(p.eccentricity[i]));
  Line(d, "                   Orbital Inclination  = " + Picture3_5(p.inclination[i]));
  Line(d, "           Longitude of Ascending Node  = " + Picture3_5(p.ascendingNode[i]));
  EmptyLine(d);
  Line(d, "                          Mean Anomaly  = " + Picture3_5(p.meanAnomaly[i]));
  Line(d, "                     Eccentric Anomaly  = " + Picture3_5(p.eccentricAnomaly[i]));
  Line(d, "                          True Anomaly  = " + Picture3_5(p.trueAnomaly[i]));
  EmptyLine(d);
  Line(d, "                Heliocentric Longitude  = " + Picture3_5(p.helioLongitude[i]));
  Line(d, "                 Heliocentric Latitude  = " + Picture3_5(p.helioLatitude[i]));
}

void ShowHeliocentricPage(const State& s, console::Console& console) {
  PrintHeliocentricPage(s, console.display());
  WaitForContinue(console, 24);
}

void PrintGeocentricPage(const State& s, Display& d) {
  const ephemeris::PlanetResults& p = s.planets;
  const std::size_t i = Planet(s);
  PrintPageHeader(s, d, 2);
  Line(d, "                    Geocentric Data for " + s.elements.bodyName[i]);
  EmptyLine(d);
  Line(d, "               Geocentric Distance, AU  = " + Picture3_5(p.geoDistance[i]));
  Line(d, "                  Geocentric Longitude  = " + Picture3_5(p.geoLongitude[i]));
  Line(d, "                  Geocentric Latitude   = " + Picture3_5(p.geoLatitude[i]));
  EmptyLine(d);
  Line(d, "                       Right Ascension  = " +
              Hours(RightAscensionForm(p.rightAscension[i], p.raMinutes[i]), " hr  ", " min "));
  Line(d, "                           Declination  = " +
              Hours(GeocentricDeclinationForm(p.declination[i], p.decMinutes[i]), " deg ",
                    " min "));
  Line(d, "            Rise for Date and Location  = " +
              Hours(HoursForm(s.riseSet.riseZoneTime), " hr  ", " min "));
  Line(d, "             Set for Date and Location  = " +
              Hours(HoursForm(s.riseSet.setZoneTime), " hr  ", " min "));
  EmptyLine(d);
  Line(d, "                          Azimuth, Deg  = " + Picture3_5(p.azimuth[i]));
  Line(d, "                         Altitude, Deg  = " + Picture3_5(p.altitude[i]));
  Line(d, "             Angular Size, Arc Seconds  = " + Picture3_5(p.angularSize[i]));
  Line(d, "          Phase (Fraction Illuminated)  = " + Picture3_5(p.phase[i]));
  Line(d, "       Elongation, Degrees (W=+, E=- )  =" + Picture4_5(p.elongation[i]));
  Line(d, "                  Brightness Magnitude  = " + Picture3_5(p.magnitude[i]));
}

void ShowGeocentricPage(const State& s, console::Console& console) {
  PrintGeocentricPage(s, console.display());
  WaitForContinue(console, 24);
}

}  // namespace sky::reports
