// The almanac of a local day: every rise, upper transit and set of the Sun, the Moon and
// the planets Mercury to Pluto, the Sun's civil, nautical and astronomical twilight, and
// the Moon's phase, all found by root search on the ephemeris's own positions (sky.h).
//
// The search: the day is cut at the body's upper and lower transits (zeros of the hour
// angle, found by Newton steps at the body's mean rate), between which the altitude of a
// body of slowly changing declination only rises or only falls; each piece whose ends
// lie on opposite sides of a horizon holds one crossing, refined by regula falsi
// (Illinois) to well under a second. Two crossings can never cancel in one bracket, as
// they could between fixed samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "almanac/sky.h"
#include "civil/calendar.h"
#include "civil/zone.h"

namespace sky::almanac {

// The horizon risings and settings are taken on.
enum class Horizon {
  // The upper limb on the horizon with 34' of refraction: the Sun's and the Moon's
  // centre at -(34' + semidiameter), the Moon's altitude topocentric; planets' centre
  // at -34'. What almanacs print.
  kAlmanac,
  // The centre at true (geocentric) altitude 0: the pages' own definition.
  kCentre,
};

inline constexpr double kRefractionDegrees = 34.0 / 60;
// How far the horizon seen from `metres` above the ground lies below the true one,
// degrees: the almanac's dip of 1.76' per square root of the height in metres
// (refraction included). Risings and settings are taken on the horizon lowered by it.
double HorizonDip(double metres);
inline constexpr double kCivilTwilight = -6;
inline constexpr double kNauticalTwilight = -12;
inline constexpr double kAstronomicalTwilight = -18;

enum class EventKind {
  kRise,
  kTransit,
  kSet,
  kCivilDawn,
  kCivilDusk,
  kNauticalDawn,
  kNauticalDusk,
  kAstronomicalDawn,
  kAstronomicalDusk,
};
// "rise", "transit", "set", "civilDawn", ...: the names the JSON and CSV use.
const char* EventKindName(EventKind kind);

struct Event {
  int body = 0;  // ephemeris::kSun, kMoon, kMercury .. kPluto
  EventKind kind = EventKind::kRise;
  double utcSeconds = 0;
  double altitude = 0;  // degrees, the centre on the horizon's altitude scale
  double azimuth = 0;   // degrees from north through east
};

// The three twilights, by the depth of the Sun's centre below the horizon.
enum class Twilight { kCivil, kNautical, kAstronomical };
inline constexpr Twilight kTwilights[] = {Twilight::kCivil, Twilight::kNautical, Twilight::kAstronomical};
// -6, -12, -18 degrees.
double TwilightLimit(Twilight twilight);
// "civil", "nautical", "astronomical".
const char* TwilightName(Twilight twilight);
// The twilight's dawn and dusk.
EventKind TwilightDawn(Twilight twilight);
EventKind TwilightDusk(Twilight twilight);

// What a window without an event says instead. A body that neither rises nor sets is up
// or down all day; a twilight without dawn or dusk either lasts all night (the Sun
// never sinks below its limit) or never comes (the Sun never climbs to its limit).
enum class NoteKind { kUpAllDay, kDownAllDay, kLastsAllNight, kSunStaysBelow };

struct Note {
  int body = 0;
  NoteKind kind = NoteKind::kUpAllDay;
  Twilight twilight = Twilight::kCivil;  // which twilight, for the last two kinds
  friend bool operator==(const Note&, const Note&) = default;
};
// The note's words, the one place they are written: "up all day", "down all day",
// "lasts all night", "the Sun stays below −6°" (−12°, −18°).
const char* NoteText(const Note& note);
// "upAllDay", "downAllDay", "lastsAllNight", "sunStaysBelow": the names the JSON uses.
const char* NoteKindName(NoteKind kind);
// A twilight note is about the Sun's depth, not the body's horizon.
inline bool IsTwilightNote(const Note& note) {
  return note.kind == NoteKind::kLastsAllNight || note.kind == NoteKind::kSunStaysBelow;
}

enum class Phase { kNew, kFirstQuarter, kFull, kLastQuarter };
// "new", "first quarter", "full", "last quarter".
const char* PhaseName(Phase phase);

struct PhaseTime {
  Phase phase = Phase::kNew;
  double utcSeconds = 0;
};

struct MoonSummary {
  // A principal phase's name when that phase falls within the window, else the name of
  // the interval the Moon is in at the reference instant ("waxing crescent", ...).
  std::string phaseName;
  double illuminated = 0;       // at the reference instant
  double age = 0;               // days since the last new Moon, at the reference instant
  std::vector<PhaseTime> next;  // the next new, first quarter, full and last quarter, in time order
};

// The stretch of time an almanac covers, UTC seconds.
struct Window {
  double begin = 0;
  double end = 0;
};

// The local day of `date` on the zone's clock: from its midnight to the next (23 or 25
// hours on the days the clocks change; a midnight the clocks skip starts the day at the
// first minute that exists). With night, from the date's local noon to the next noon.
Window LocalWindow(const civil::Zone& zone, const civil::CivilDate& date, bool night);

// The bodies in the almanac's order: the Sun, the Moon, Mercury .. Pluto.
const std::vector<int>& AlmanacBodies();
// "Sun", "Moon", "Mercury", ...
std::string BodyName(int body);

// The altitude the chart and the transits show: the centre, topocentric for the Moon
// with the almanac horizon, geocentric (as the pages) with the centre horizon.
double ShownAltitude(const Position& p, Horizon horizon);

// The Sun's lowest and highest altitude in the window, degrees, the centre (geocentric):
// the depth that decides the twilights.
struct SunRange {
  double lowest = 0;
  double highest = 0;
};

struct Almanac {
  Window window;
  Place place;
  Horizon horizon = Horizon::kAlmanac;
  std::vector<Event> events;  // by time
  std::vector<Note> notes;
  SunRange sun;
  MoonSummary moon;
};

// One body's events in the window, by time, and its notes; of the Sun's twilights only
// those in `twilights` (a search that reads only the end of the night skips the rest).
struct BodyDay {
  std::vector<Event> events;
  std::vector<Note> notes;
  double lowest = 0, highest = 0;  // the body's altitude (geocentric centre) at its extremes
};
BodyDay BodyEvents(Sky& sky, int body, const Window& window, Horizon horizon, std::span<const Twilight> twilights);

// The almanac of the window; `reference` is the instant the Moon's illuminated fraction,
// age and interval name are for (the observation's).
Almanac ComputeAlmanac(const Window& window, const Place& place, Horizon horizon, double reference);

// The first instant after `from` at which the Moon's ecliptic longitude exceeds the
// Sun's by the phase's angle (0, 90, 180, 270 degrees); backwards when `before`.
double PhaseInstant(Sky& sky, Phase phase, double from, bool before = false);

}  // namespace sky::almanac
