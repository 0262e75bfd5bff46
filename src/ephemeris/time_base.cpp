// ComputeTimeBase: the time base of a pass, from the observation's local date, clock
// time, zone and longitude.
//
// Given:   the pass's zone, localTime (hh.mm), day, month, year,
//          longitude.
// Returns: observation dayOfMonth and day (now the GMT day with its fraction);
//          timeBase localDay, gmtClockTime, julianDay, julianDay0h, centuriesT,
//          centuriesT0h, greenwichSiderealTime, localSiderealTime, degreesPerRadian.
// Notes:   No calendar carry is made: the GMT day may run past the month's end and the
//          Julian Day sum absorbs it. The minutes are the two decimals of localTime taken
//          as they stand, 60..99 included. A zone whose hours to GMT are not whole
//          (given by name or offset; the numbered ones all are) has its GMT clock time
//          carried in hours and coded back to hh.mm.
#include "ephemeris/angles.h"
#include "ephemeris/ephemeris.h"

namespace sky::ephemeris {

using angles::Int;

void ComputeTimeBase(State& s) {
  Observation& o = s.observation;
  TimeBase& t = s.timeBase;

  // Every angle conversion of the pass divides or multiplies by this single.
  t.degreesPerRadian = angles::kDegreesPerRadian;

  // The day as entered, fraction dropped towards zero.
  o.dayOfMonth = static_cast<float>(angles::Fix(o.day));

  // Local day: hours over 24 plus the decimals taken as minutes over 1440 (single).
  const double hours = Int(o.localTime);
  t.localDay = static_cast<float>(o.day + hours / 24 + ((o.localTime - hours) * 100) / 1440);

  // GMT day: the zone's hours as a single fraction of a day; the clock time unwrapped.
  const PassZone& zone = s.zone;
  const float dayFraction = static_cast<float>(static_cast<double>(zone.hoursToGmt) / 24);
  o.day = static_cast<double>(t.localDay) + static_cast<double>(dayFraction);
  const double hoursToGmt = static_cast<double>(zone.hoursToGmt);
  if (hoursToGmt == Int(hoursToGmt)) {
    t.gmtClockTime = static_cast<float>(o.localTime + hoursToGmt);
  } else {
    // A zone off the whole hour (+5:45, or a local mean time) cannot be added to the
    // hh.mm coding: the sum is formed in hours and coded back, the way the rising and
    // setting steps read it (INT plus the decimals over 0.6).
    const double gmtHours = hours + ((o.localTime - hours) * 100) / 60 + hoursToGmt;
    const double gmtWhole = Int(gmtHours);
    t.gmtClockTime = static_cast<float>(gmtWhole + (gmtHours - gmtWhole) * 0.6);
  }

  // January and February count as months 13 and 14 of the year before (singles).
  float y = o.year;
  float m = o.month;
  if (!(o.month > 2)) {
    y = static_cast<float>(static_cast<double>(o.year) - 1);
    m = static_cast<float>(static_cast<double>(o.month) + 12);
  }

  // Gregorian term B (0 before the reform of October 1582).
  double b = 0;
  const bool julianCalendar =
      o.year < 1582 || (o.year == 1582 && o.month < 10) || (o.year == 1582 && o.month == 10 && o.day < 15);
  if (!julianCalendar) {
    const double a = Int(static_cast<double>(y) / 100);
    b = 2 - a + Int(a / 4);
  }

  // Julian Day of the instant and of 0h of the GMT date, summed in this order.
  const double yearDays = Int(365.25 * static_cast<double>(y));
  const double monthDays = Int(static_cast<double>(m) * static_cast<double>(30.6001f) + static_cast<double>(30.6001f));
  t.julianDay = yearDays + monthDays + o.day + 1720994.5 + b;
  t.julianDay0h = yearDays + monthDays + Int(o.day) + 1720994.5 + b;

  // Julian centuries from 1900 January 0.5.
  t.centuriesT = (t.julianDay - 2415020) / 36525;
  t.centuriesT0h = (t.julianDay0h - 2415020) / 36525;

  // Greenwich sidereal time at 0h, in revolutions, then hours.
  const double t0 = t.centuriesT0h;
  const double revolutions = t0 * 100.0021359 + 0.276919398 + t0 * t0 * static_cast<double>(1.075E-6f);
  t.greenwichSiderealTime = (revolutions - Int(revolutions)) * 24;

  // Sidereal time elapsed since 0h; one correction above 24 (exactly 24 stays).
  t.greenwichSiderealTime = (o.day - Int(o.day)) * 24.065709792 + t.greenwichSiderealTime;
  if (t.greenwichSiderealTime > 24) t.greenwichSiderealTime = t.greenwichSiderealTime - 24;

  // Local sidereal time (single), each adjustment at most once.
  t.localSiderealTime = static_cast<float>(-static_cast<double>(o.longitude) / 15 + t.greenwichSiderealTime);
  if (t.localSiderealTime > 24) t.localSiderealTime = static_cast<float>(static_cast<double>(t.localSiderealTime) - 24);
  if (t.localSiderealTime < 0) t.localSiderealTime = static_cast<float>(static_cast<double>(t.localSiderealTime) + 24);
}

}  // namespace sky::ephemeris
