// ΔT by the Espenak–Meeus polynomials, one per stretch of years.
#include "almanac/delta_t.h"

#include <cmath>
#include <cstdint>

#include "civil/calendar.h"

namespace sky::almanac {

// Turns an instant into its ΔT in two steps: DecimalYear makes a fractional year of the UTC
// seconds, and DeltaTSeconds evaluates the polynomial of the stretch that year falls in. The
// stretches are tested in ascending order, so a test needs only its upper bound, and the bound
// itself belongs to the next stretch. DecimalYear keeps the last calendar year per thread, so
// threads share nothing.
double DeltaTSeconds(double y) {
  if (y < 1700) {
    const double t = y - 1600;
    return 120 - 0.9808 * t - 0.01532 * t * t + t * t * t / 7129;
  }
  if (y < 1800) {
    const double t = y - 1700;
    return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000)));
  }
  if (y < 1860) {
    const double t = y - 1800;
    return 13.72 +
           t * (-0.332447 +
                t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 + t * (0.0000121272 +
                                                                          t * (-0.0000001699 + t * 0.000000000875))))));
  }
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174))));
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
  }
  if (y < 1961) {
    // The origin lies inside the stretch, so t runs from -9 to just under 11.
    const double t = y - 1950;
    return 29.07 + t * (0.407 + t * (-1.0 / 233 + t / 2547));
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + t * (1.067 + t * (-1.0 / 260 - t / 718));
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + t * (0.32217 + t * 0.005589);
  }
  const double u = (y - 1820) / 100;
  // The linear term shrinks to 0 at 2150, where the plain parabola takes over without a step; at
  // 2050 this gives 93.0, as the polynomial before it does.
  if (y < 2150) return -20 + 32 * u * u - 0.5628 * (2150 - y);
  return -20 + 32 * u * u;
}

double DecimalYear(double utcSeconds) {
  constexpr double kSecondsPerDay = 86400;
  const auto days = static_cast<std::int64_t>(std::floor(utcSeconds / kSecondsPerDay));
  // The year of the day asked last: a search asks about the same day many times.
  struct Year {
    std::int64_t firstDay = 0, endDay = 0;  // [firstDay, endDay) is the year
    int year = 0;
  };
  // Starts as the empty range [0, 0), which holds no day, so the first call fills it.
  thread_local Year y;
  if (days < y.firstDay || days >= y.endDay) {
    y.year = civil::DateOf(days).year;
    y.firstDay = civil::DaysFrom1900(y.year, 1, 1);
    y.endDay = civil::DaysFrom1900(y.year + 1, 1, 1);
  }
  const auto first = static_cast<double>(y.firstDay);
  const double length = static_cast<double>(y.endDay) - first;
  // 2 July 1900, 0:00 is day 182 of 365, giving 1900.4986.
  return y.year + (utcSeconds / kSecondsPerDay - first) / length;
}

}  // namespace sky::almanac
