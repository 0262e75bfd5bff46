// ΔT, the difference TT − UT: how far the Earth's turning clock (UT, which the
// observation's time and the sidereal time are on) lags the even time the orbits run on
// (dynamical time, which the formulas' centuries count). From the polynomials Espenak
// and Meeus fitted to the historical record and its extrapolation (Five Millennium
// Canon of Solar Eclipses, 2006), taken here from 1600 to 2400, the years the extended
// form accepts; outside them the nearest end's polynomial is continued.
#pragma once

namespace sky::almanac {

// Seconds of ΔT at the decimal year (2026.5 is the middle of 2026).
double DeltaTSeconds(double year);

// The decimal year of an instant in seconds from 1 January 1900, 0:00 UTC.
double DecimalYear(double utcSeconds);

}  // namespace sky::almanac
