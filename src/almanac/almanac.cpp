// The almanac's searches: transits by Newton steps on the hour angle, risings, settings
// and twilights by regula falsi between transits, the Moon's phases by Newton steps on
// the Moon's elongation in longitude.
#include "almanac/almanac.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include "ephemeris/state.h"
#include "text/text.h"

namespace sky::almanac {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kMinutesPerDay = 1440;
// A search stops when its bracket or its step is below these. The positions tell
// instants apart only to about 0.16 s (the sidereal time and the hour angles are
// singles), so a step below a quarter of a second is noise, and a Newton search that
// asked for less would wander between neighbouring values to its step limit.
constexpr double kRootToleranceSeconds = 0.5;
constexpr double kStepToleranceSeconds = 0.25;
// Below this a Newton step that does not shrink has reached that noise.
constexpr double kNoProgressSeconds = 5;
constexpr int kMaxSteps = 60;

// Mean rates of the hour angle, degrees per second: the Sun a solar day, the Moon about
// 50 minutes longer, the planets close to a sidereal day. Newton steps divide by these,
// so they need only be near.
constexpr double kSunHourRate = 360.0 / kSecondsPerDay;
constexpr double kMoonHourRate = 347.81 / kSecondsPerDay;
constexpr double kPlanetHourRate = 360.9856 / kSecondsPerDay;
// The Moon's mean motion from the Sun, degrees per second.
constexpr double kMoonSynodicRate = 360.0 / (29.530589 * kSecondsPerDay);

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

// A first guess of a crossing from the mean rate lies within this of the crossing: the
// hour angle's rate over a day differs from the mean by at most 2.5% for the Moon (its
// transits come 38 to 66 minutes later each day), less for the planets and the Sun, so
// a guess for at most 25 hours ahead is off by under 40 minutes.
constexpr double kGuessMarginSeconds = 2 * 3600;
// The measured rate is taken over steps at least this long: below it the single
// precision hour angle makes it noisy.
constexpr double kShortestRateStep = 10;

struct Crossing {
  double t;
  Position p;  // the body at t
};

// Every instant in [begin, end) at which the body's hour angle is `target` degrees, in
// time order, appended to `found`; `atBegin` is the body at the window's start. Newton
// steps at the body's rate, the mean rate first and then the rate measured over the last
// step (a secant), which converges in three or four positions.
void HourAngleCrossings(Sky& sky, int body, double target, const Window& w, const Position& atBegin,
                        std::vector<Crossing>& found) {
  const std::size_t first = found.size();
  const double meanRate = HourRate(body);
  double rate = meanRate;
  double t = w.begin + Wrap360(target - atBegin.hourAngle) / rate;
  // A guess past the end by more than its margin leads to no crossing within the window.
  while (t < w.end + kGuessMarginSeconds) {
    Position p = sky.At(body, t);
    double previous = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kMaxSteps; ++i) {
      const double step = text::Wrap180(target - p.hourAngle) / rate;
      // A crossing that lies past the end even at a rate a quarter off is not the window's.
      if (t + step >= w.end && t + step * 1.25 >= w.end) return;
      if (std::abs(step) < kStepToleranceSeconds || (std::abs(step) < kNoProgressSeconds && std::abs(step) >= previous))
        break;
      previous = std::abs(step);
      const Position next = sky.At(body, t + step);
      if (std::abs(step) >= kShortestRateStep) {
        const double measured = text::Wrap180(next.hourAngle - p.hourAngle) / step;
        if (measured > meanRate / 2 && measured < meanRate * 2) rate = measured;
      }
      t += step;
      p = next;
    }
    if (t >= w.end) break;
    if (t >= w.begin && (found.size() == first || t - found.back().t > 3600)) found.push_back({t, p});
    t += 360 / rate;
  }
}

// How far above its horizon a body is, degrees: positive when up.
double AboveRiseSetHorizon(int body, const Position& p, Horizon horizon, double dip) {
  if (horizon == Horizon::kCentre) return p.altitude + dip;
  if (body == ephemeris::kSun) return p.altitude + p.semidiameter + kRefractionDegrees + dip;
  if (body == ephemeris::kMoon) return p.topocentricAltitude + p.semidiameter + kRefractionDegrees + dip;
  return p.altitude + kRefractionDegrees + dip;
}

struct Level {
  double altitude;  // NaN: the rise-and-set horizon
  EventKind up, down;
  std::optional<Twilight> twilight;
};

std::int64_t WindowBoundary(const civil::Zone& zone, std::int64_t localMinutes) {
  // A midnight (or noon) the clocks skip: the day begins at the first minute there is,
  // which is a day later where the clocks skipped a whole date (Apia's 30/12/2011).
  for (int tries = 0; tries < 3 * 24 * 60; ++tries) {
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

double TwilightLimit(Twilight twilight) {
  switch (twilight) {
    case Twilight::kCivil: return kCivilTwilight;
    case Twilight::kNautical: return kNauticalTwilight;
    case Twilight::kAstronomical: return kAstronomicalTwilight;
  }
  return 0;
}

const char* TwilightName(Twilight twilight) {
  switch (twilight) {
    case Twilight::kCivil: return "civil";
    case Twilight::kNautical: return "nautical";
    case Twilight::kAstronomical: return "astronomical";
  }
  return "";
}

EventKind TwilightDawn(Twilight twilight) {
  switch (twilight) {
    case Twilight::kCivil: return EventKind::kCivilDawn;
    case Twilight::kNautical: return EventKind::kNauticalDawn;
    case Twilight::kAstronomical: return EventKind::kAstronomicalDawn;
  }
  return EventKind::kCivilDawn;
}

EventKind TwilightDusk(Twilight twilight) {
  switch (twilight) {
    case Twilight::kCivil: return EventKind::kCivilDusk;
    case Twilight::kNautical: return EventKind::kNauticalDusk;
    case Twilight::kAstronomical: return EventKind::kAstronomicalDusk;
  }
  return EventKind::kCivilDusk;
}

const char* NoteText(const Note& note) {
  switch (note.kind) {
    case NoteKind::kUpAllDay: return "up all day";
    case NoteKind::kDownAllDay: return "down all day";
    case NoteKind::kLastsAllNight: return "lasts all night";
    case NoteKind::kSunStaysBelow:
      switch (note.twilight) {
        case Twilight::kCivil: return "the Sun stays below \u22126\u00b0";
        case Twilight::kNautical: return "the Sun stays below \u221212\u00b0";
        case Twilight::kAstronomical: return "the Sun stays below \u221218\u00b0";
      }
  }
  return "";
}

const char* NoteKindName(NoteKind kind) {
  switch (kind) {
    case NoteKind::kUpAllDay: return "upAllDay";
    case NoteKind::kDownAllDay: return "downAllDay";
    case NoteKind::kLastsAllNight: return "lastsAllNight";
    case NoteKind::kSunStaysBelow: return "sunStaysBelow";
  }
  return "";
}

double HorizonDip(double metres) { return metres > 0 ? 1.76 / 60 * std::sqrt(metres) : 0; }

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
    return text::Wrap180(moon.eclipticLongitude - moon.sunLongitude - angle);
  };
  const double d0 = offset(from);
  double t = before ? from - Wrap360(d0) / kMoonSynodicRate : from + Wrap360(-d0) / kMoonSynodicRate;
  for (int round = 0; round < 3; ++round) {
    // Newton at the mean rate, then with the rate over the last step (a secant): the
    // Moon's rate varies by a quarter.
    double d = offset(t);
    double rate = kMoonSynodicRate;
    double previous = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kMaxSteps; ++i) {
      const double step = -d / rate;
      if (std::abs(step) < kStepToleranceSeconds || (std::abs(step) < kNoProgressSeconds && std::abs(step) >= previous))
        break;
      previous = std::abs(step);
      const double next = offset(t + step);
      if (std::abs(step) >= kShortestRateStep) {
        const double measured = text::Wrap180(next - d) / step;
        if (measured > kMoonSynodicRate / 2 && measured < kMoonSynodicRate * 2) rate = measured;
      }
      t += step;
      d = next;
    }
    if (before ? t <= from : t > from) break;
    t += (before ? -1 : 1) * 360 / kMoonSynodicRate;
  }
  return t;
}

BodyDay BodyEvents(Sky& sky, int body, const Window& window, Horizon horizon, std::span<const Twilight> twilights) {
  BodyDay day;
  const double kNoLevel = std::nan("");
  const double dip = HorizonDip(sky.place().elevation);
  // The knots: the window's ends and the body's upper and lower transits, each with the
  // body there, in one buffer (a day has a few; the searches run for every body of every
  // date of a series).
  const Position atBegin = sky.AtBoundary(body, window.begin);
  std::vector<Crossing> knots;
  knots.reserve(8);
  knots.push_back({window.begin, atBegin});
  HourAngleCrossings(sky, body, 0, window, atBegin, knots);
  const std::size_t upperEnd = knots.size();
  HourAngleCrossings(sky, body, 180, window, atBegin, knots);
  for (std::size_t k = 1; k < upperEnd; ++k) {
    const Crossing& c = knots[k];
    day.events.push_back({body, EventKind::kTransit, c.t, ShownAltitude(c.p, horizon), c.p.azimuth});
  }
  std::sort(knots.begin() + 1, knots.end(), [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
  knots.push_back({window.end, sky.AtBoundary(body, window.end)});

  // The extremes lie at the knots: between transits the altitude only rises or falls.
  day.lowest = day.highest = knots.front().p.altitude;
  for (const Crossing& k : knots) {
    day.lowest = std::min(day.lowest, k.p.altitude);
    day.highest = std::max(day.highest, k.p.altitude);
  }

  std::array<Level, 1 + std::size(kTwilights)> levels{};
  std::size_t levelCount = 0;
  levels[levelCount++] = {kNoLevel, EventKind::kRise, EventKind::kSet, std::nullopt};
  if (body == ephemeris::kSun)
    for (const Twilight t : twilights) levels[levelCount++] = {TwilightLimit(t), TwilightDawn(t), TwilightDusk(t), t};
  for (std::size_t l = 0; l < levelCount; ++l) {
    const Level& level = levels[l];
    const bool riseSet = std::isnan(level.altitude);
    const auto above = [&](const Position& p) {
      return riseSet ? AboveRiseSetHorizon(body, p, horizon, dip) : p.altitude - level.altitude;
    };
    // The search reads only altitudes; its last position is the event's, which then
    // takes its azimuth.
    double lastT = std::nan("");
    Position last;
    const auto f = [&](double t) {
      last = sky.AltitudeAt(body, t);
      lastT = t;
      return above(last);
    };
    bool any = false;
    bool allUp = true;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      const double fa = above(knots[k].p);
      const double fb = above(knots[k + 1].p);
      if (fa < 0) allUp = false;
      if ((fa < 0) == (fb < 0) || knots[k + 1].t <= knots[k].t) continue;
      const double t = Root(f, knots[k].t, fa, knots[k + 1].t, fb);
      const Position p = t == lastT ? sky.WithAzimuth(body, t, last) : sky.At(body, t);
      day.events.push_back({body, fa < 0 ? level.up : level.down, t, ShownAltitude(p, horizon), p.azimuth});
      any = true;
    }
    if (above(knots.back().p) < 0) allUp = false;
    if (any) continue;
    if (level.twilight)
      day.notes.push_back({body, allUp ? NoteKind::kLastsAllNight : NoteKind::kSunStaysBelow, *level.twilight});
    else day.notes.push_back({body, allUp ? NoteKind::kUpAllDay : NoteKind::kDownAllDay});
  }
  // By time, the earlier found first among equal instants (a stable sort; the few events
  // of a day need no buffer for it).
  std::vector<Event>& events = day.events;
  for (std::size_t i = 1; i < events.size(); ++i) {
    const Event e = events[i];
    std::size_t j = i;
    for (; j > 0 && e.utcSeconds < events[j - 1].utcSeconds; --j) events[j] = events[j - 1];
    events[j] = e;
  }
  return day;
}

Almanac ComputeAlmanac(const Window& window, const Place& place, Horizon horizon, double reference) {
  Almanac a;
  a.window = window;
  a.place = place;
  a.horizon = horizon;
  Sky sky(place);

  for (const int body : AlmanacBodies()) {
    BodyDay day = BodyEvents(sky, body, window, horizon, kTwilights);
    if (body == ephemeris::kSun) a.sun = {day.lowest, day.highest};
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
