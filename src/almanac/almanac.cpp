// The almanac's searches: transits by Newton steps on the hour angle, risings, settings
// and twilights by regula falsi between transits, the Moon's phases by Newton steps on
// the Moon's elongation in longitude.
#include "almanac/almanac.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ephemeris/state.h"

namespace sky::almanac {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kMinutesPerDay = 1440;
// A search stops when its bracket or its step is below these.
constexpr double kRootToleranceSeconds = 0.5;
constexpr double kStepToleranceSeconds = 0.05;
constexpr int kMaxSteps = 60;

// Mean rates of the hour angle, degrees per second: the Sun a solar day, the Moon about
// 50 minutes longer, the planets close to a sidereal day. Newton steps divide by these,
// so they need only be near.
constexpr double kSunHourRate = 360.0 / kSecondsPerDay;
constexpr double kMoonHourRate = 347.81 / kSecondsPerDay;
constexpr double kPlanetHourRate = 360.9856 / kSecondsPerDay;
// The Moon's mean motion from the Sun, degrees per second.
constexpr double kMoonSynodicRate = 360.0 / (29.530589 * kSecondsPerDay);

double Wrap180(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
double Wrap360(double d) {
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360;
  return d;
}

double HourRate(int body) {
  if (body == ephemeris::kSun) return kSunHourRate;
  if (body == ephemeris::kMoon) return kMoonHourRate;
  return kPlanetHourRate;
}

// Illinois regula falsi on [a, b], where f(a) and f(b) lie on opposite sides of zero
// (f(a) < 0 <= f(b) or the reverse).
template <typename F>
double Root(const F& f, double a, double fa, double b, double fb) {
  int side = 0;
  double c = a;
  double previous = b;
  for (int i = 0; i < kMaxSteps && b - a > kRootToleranceSeconds; ++i) {
    c = (fa * b - fb * a) / (fa - fb);
    if (!(c > a && c < b)) c = (a + b) / 2;
    const double fc = f(c);
    if ((fc < 0) == (fb < 0)) {
      b = c;
      fb = fc;
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      a = c;
      fa = fc;
      if (side == +1) fb /= 2;
      side = +1;
    }
    if (std::abs(c - previous) < kStepToleranceSeconds) break;
    // Close enough when the line through the bracket puts the root within the tolerance.
    if (std::abs(fc) * (b - a) < kRootToleranceSeconds * std::abs(fb - fa)) break;
    previous = c;
  }
  return c;
}

// Every instant in [begin, end) at which the body's hour angle is `target` degrees.
std::vector<double> HourAngleCrossings(Sky& sky, int body, double target, const Window& w) {
  std::vector<double> times;
  const double rate = HourRate(body);
  double t = w.begin + Wrap360(target - sky.At(body, w.begin).hourAngle) / rate;
  for (;;) {
    for (int i = 0; i < kMaxSteps; ++i) {
      const double step = Wrap180(target - sky.At(body, t).hourAngle) / rate;
      t += step;
      if (std::abs(step) < kStepToleranceSeconds) break;
    }
    if (t >= w.end) break;
    if (t >= w.begin && (times.empty() || t - times.back() > 3600)) times.push_back(t);
    t += 360 / rate;
  }
  return times;
}

// How far above its horizon a body is, degrees: positive when up.
double AboveRiseSetHorizon(int body, const Position& p, Horizon horizon) {
  if (horizon == Horizon::kCentre) return p.altitude;
  if (body == ephemeris::kSun) return p.altitude + p.semidiameter + kRefractionDegrees;
  if (body == ephemeris::kMoon) return p.topocentricAltitude + p.semidiameter + kRefractionDegrees;
  return p.altitude + kRefractionDegrees;
}

struct Level {
  double altitude;  // NaN: the rise-and-set horizon
  EventKind up, down;
  const char* absent;  // the note when neither happens; null: decided by the altitude
};

std::int64_t WindowBoundary(const civil::Zone& zone, std::int64_t localMinutes) {
  // A midnight (or noon) the clocks skip: the day begins at the first minute there is.
  for (int tries = 0; tries < 24 * 60; ++tries) {
    try {
      return zone.InstantOf(localMinutes + tries);
    } catch (const civil::ZoneError&) {}
  }
  return zone.InstantOf(localMinutes);
}

}  // namespace

const char* EventKindName(EventKind kind) {
  switch (kind) {
    case EventKind::kRise: return "rise";
    case EventKind::kTransit: return "transit";
    case EventKind::kSet: return "set";
    case EventKind::kCivilDawn: return "civilDawn";
    case EventKind::kCivilDusk: return "civilDusk";
    case EventKind::kNauticalDawn: return "nauticalDawn";
    case EventKind::kNauticalDusk: return "nauticalDusk";
    case EventKind::kAstronomicalDawn: return "astronomicalDawn";
    case EventKind::kAstronomicalDusk: return "astronomicalDusk";
  }
  return "";
}

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::kNew: return "new";
    case Phase::kFirstQuarter: return "first quarter";
    case Phase::kFull: return "full";
    case Phase::kLastQuarter: return "last quarter";
  }
  return "";
}

const std::vector<int>& AlmanacBodies() {
  static const std::vector<int> kBodies = [] {
    std::vector<int> bodies = {ephemeris::kSun, ephemeris::kMoon};
    for (int p = ephemeris::kFirstPlanet; p <= ephemeris::kLastPlanet; ++p) bodies.push_back(p);
    return bodies;
  }();
  return kBodies;
}

std::string BodyName(int body) {
  static const ephemeris::BodyTable<std::string> kNames = [] {
    ephemeris::BodyTable<std::string> names{};
    const char* planets[] = {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
    for (int p = ephemeris::kFirstPlanet; p <= ephemeris::kLastPlanet; ++p)
      names[static_cast<std::size_t>(p)] = planets[p - ephemeris::kFirstPlanet];
    names[ephemeris::kSun] = "Sun";
    names[ephemeris::kMoon] = "Moon";
    return names;
  }();
  return kNames[static_cast<std::size_t>(body)];
}

double ShownAltitude(const Position& p, Horizon horizon) {
  return horizon == Horizon::kAlmanac ? p.topocentricAltitude : p.altitude;
}

Window LocalWindow(const civil::Zone& zone, const civil::CivilDate& date, bool night) {
  const std::int64_t midnight =
      civil::DaysFrom1900(date.year, date.month, date.day) * static_cast<std::int64_t>(kMinutesPerDay);
  const std::int64_t start = midnight + (night ? 720 : 0);
  return {static_cast<double>(WindowBoundary(zone, start)),
          static_cast<double>(WindowBoundary(zone, start + static_cast<std::int64_t>(kMinutesPerDay)))};
}

double PhaseInstant(Sky& sky, Phase phase, double from, bool before) {
  const double angle = 90.0 * static_cast<int>(phase);
  const auto offset = [&](double t) {
    const Position moon = sky.At(ephemeris::kMoon, t);
    return Wrap180(moon.eclipticLongitude - moon.sunLongitude - angle);
  };
  const double d0 = offset(from);
  double t = before ? from - Wrap360(d0) / kMoonSynodicRate : from + Wrap360(-d0) / kMoonSynodicRate;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kMaxSteps; ++i) {
      // Newton with the slope over ten minutes: the Moon's rate varies by a quarter.
      const double d = offset(t);
      const double slope = Wrap180(offset(t + 600) - d) / 600;
      const double step = -d / (slope > 0 ? slope : kMoonSynodicRate);
      t += step;
      if (std::abs(step) < kStepToleranceSeconds) break;
    }
    if (before ? t <= from : t > from) break;
    t += (before ? -1 : 1) * 360 / kMoonSynodicRate;
  }
  return t;
}

BodyDay BodyEvents(Sky& sky, int body, const Window& window, Horizon horizon, bool twilights) {
  BodyDay day;
  const double kNoLevel = std::nan("");
  // The knots: the window's ends and the body's upper and lower transits.
  const std::vector<double> upper = HourAngleCrossings(sky, body, 0, window);
  const std::vector<double> lower = HourAngleCrossings(sky, body, 180, window);
  std::vector<double> knots = {window.begin};
  knots.insert(knots.end(), upper.begin(), upper.end());
  knots.insert(knots.end(), lower.begin(), lower.end());
  std::sort(knots.begin() + 1, knots.end());
  knots.push_back(window.end);
  std::vector<Position> atKnot;
  atKnot.reserve(knots.size());
  for (const double t : knots) atKnot.push_back(sky.At(body, t));

  for (const double t : upper) {
    const Position p = sky.At(body, t);
    day.events.push_back({body, EventKind::kTransit, t, ShownAltitude(p, horizon), p.azimuth});
  }

  std::vector<Level> levels = {{kNoLevel, EventKind::kRise, EventKind::kSet, nullptr}};
  if (body == ephemeris::kSun && twilights) {
    levels.push_back({kCivilTwilight, EventKind::kCivilDawn, EventKind::kCivilDusk, "no civil twilight"});
    levels.push_back({kNauticalTwilight, EventKind::kNauticalDawn, EventKind::kNauticalDusk, "no nautical twilight"});
    levels.push_back({kAstronomicalTwilight, EventKind::kAstronomicalDawn, EventKind::kAstronomicalDusk,
                      "no astronomical twilight"});
  }
  for (const Level& level : levels) {
    const bool riseSet = std::isnan(level.altitude);
    const auto above = [&](const Position& p) {
      return riseSet ? AboveRiseSetHorizon(body, p, horizon) : p.altitude - level.altitude;
    };
    const auto f = [&](double t) { return above(sky.At(body, t)); };
    bool any = false;
    bool allUp = true;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      const double fa = above(atKnot[k]);
      const double fb = above(atKnot[k + 1]);
      if (fa < 0) allUp = false;
      if ((fa < 0) == (fb < 0) || knots[k + 1] <= knots[k]) continue;
      const double t = Root(f, knots[k], fa, knots[k + 1], fb);
      const Position p = sky.At(body, t);
      day.events.push_back({body, fa < 0 ? level.up : level.down, t, ShownAltitude(p, horizon), p.azimuth});
      any = true;
    }
    if (above(atKnot.back()) < 0) allUp = false;
    if (any) continue;
    if (level.absent) day.notes.push_back({body, level.absent});
    else day.notes.push_back({body, allUp ? "up all day" : "down all day"});
  }
  std::stable_sort(day.events.begin(), day.events.end(),
                   [](const Event& x, const Event& y) { return x.utcSeconds < y.utcSeconds; });
  return day;
}

Almanac ComputeAlmanac(const Window& window, const Place& place, Horizon horizon, double reference) {
  Almanac a;
  a.window = window;
  a.place = place;
  a.horizon = horizon;
  Sky sky(place);

  for (const int body : AlmanacBodies()) {
    BodyDay day = BodyEvents(sky, body, window, horizon, true);
    a.events.insert(a.events.end(), day.events.begin(), day.events.end());
    a.notes.insert(a.notes.end(), day.notes.begin(), day.notes.end());
  }
  std::stable_sort(a.events.begin(), a.events.end(),
                   [](const Event& x, const Event& y) { return x.utcSeconds < y.utcSeconds; });

  // The Moon.
  MoonSummary& m = a.moon;
  const Position moon = sky.At(ephemeris::kMoon, reference);
  m.illuminated = moon.illuminated;
  m.age = (reference - PhaseInstant(sky, Phase::kNew, reference, true)) / kSecondsPerDay;
  for (const Phase phase : {Phase::kNew, Phase::kFirstQuarter, Phase::kFull, Phase::kLastQuarter})
    m.next.push_back({phase, PhaseInstant(sky, phase, window.begin)});
  std::sort(m.next.begin(), m.next.end(),
            [](const PhaseTime& x, const PhaseTime& y) { return x.utcSeconds < y.utcSeconds; });
  for (const PhaseTime& p : m.next)
    if (p.utcSeconds < window.end && m.phaseName.empty()) m.phaseName = PhaseName(p.phase);
  if (m.phaseName.empty()) {
    const double elongation = Wrap360(moon.eclipticLongitude - moon.sunLongitude);
    m.phaseName = elongation < 90    ? "waxing crescent"
                  : elongation < 180 ? "waxing gibbous"
                  : elongation < 270 ? "waning gibbous"
                                     : "waning crescent";
  }
  return a;
}

}  // namespace sky::almanac
