// skymerion-print --help: the usage, every option of the tool's share of the option
// table, and the formats it writes.
#include <algorithm>

#include "cli.h"
#include "cli_texts.h"
#include "mainflow/command_line.h"
#include "mainflow/observation.h"

namespace sky::print {
namespace {

namespace option = mainflow::option;

// The help's option list: each option in the first kHelpIndent columns, its text in
// lines of at most kHelpWidth columns.
constexpr std::size_t kHelpIndent = 23;
// The limit counts the whole line, indent included, so 79 - 23 = 56 columns are left for text.
// Only HelpEntry applies it; the lines TableEntry copies from the option table and the two fixed
// texts below must already be short enough.
constexpr std::size_t kHelpWidth = 79;

// Splits at blanks only, and a run of blanks counts as one, so no word is empty and an empty or
// blank text gives an empty list. The words are copies, which lets callers pass a string built on
// the spot.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while ((i = text.find_first_not_of(' ', i)) != std::string_view::npos) {
    // The last word has no blank after it, so find returns npos and min brings that down to the
    // text's length. The next search then starts at the end, finds nothing and ends the loop.
    const std::size_t end = std::min(text.find(' ', i), text.size());
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// One entry of the option list: the option, then the pieces of its text filled into
// lines, later lines indented under the first. A piece is never broken across lines
// (a zone or a choice stays with its number); a piece "\n" ends the line.
std::string HelpEntry(std::string_view option, const std::vector<std::string>& pieces) {
  // The option has to be shorter than the indent: with its two leading blanks it may fill at most
  // 22 of the 23 columns. At 23 it would touch the text, and beyond that the resize would cut it
  // off. "  --option K" takes 12, so 11 blanks follow.
  std::string out = "  " + std::string(option);
  out.resize(kHelpIndent, ' ');
  // Offset in out where the current line begins. It starts at 0, so the first line's width
  // includes the option as well as the padding.
  std::size_t lineStart = 0;
  bool lineEmpty = true;
  for (const std::string& piece : pieces) {
    // The 1 is the blank that would go before the piece. With 70 columns used, a piece of 8 makes
    // 79 and stays, while one of 9 makes 80 and starts a new line. The lineEmpty test keeps a
    // piece longer than 56 from leaving an empty line behind it: it is written on a line of its
    // own and runs past the limit.
    if (piece == "\n" || (!lineEmpty && out.size() - lineStart + 1 + piece.size() > kHelpWidth)) {
      out += '\n';
      // Taken after the line feed and before the indent, so that the 23 blanks count towards the
      // new line's width and the line feed does not.
      lineStart = out.size();
      out.append(kHelpIndent, ' ');
      lineEmpty = true;
      // A forced break is used up here. A piece that merely did not fit goes on and becomes the
      // first on the new line.
      if (piece == "\n") continue;
    }
    if (!lineEmpty) out += ' ';
    out += piece;
    lineEmpty = false;
  }
  out += '\n';
  return out;
}

// Pieces of a list: a comma after each but the last.
void AppendList(std::vector<std::string>& pieces, const std::vector<std::string>& entries) {
  // The comma becomes part of the piece, so it counts in the width and can't begin a line. Entries
  // "a" and "b" are added as "a," and "b", after whatever pieces already holds.
  for (std::size_t i = 0; i < entries.size(); ++i) pieces.push_back(entries[i] + (i + 1 < entries.size() ? "," : ""));
}

std::string ZoneHelp() {
  // Takes the zone to be the first row of the field table. The range and width shown come from
  // that row, so the help follows a change to the limits, but reordering the table would put
  // another field's numbers here.
  const auto& zone = mainflow::kFields[0];
  std::vector<std::string> pieces = Words("time zone, " + WholeText(zone.low) + " to " + WholeText(zone.high) + " [" +
                                          std::to_string(zone.width) + "]:");
  // The introduction went in word by word and may break at any blank. Each zone entry goes in
  // whole, so blanks inside it are no place to break.
  AppendList(pieces, ZoneEntries());
  return HelpEntry("--zone N", pieces);
}

std::string OptionHelp() {
  std::vector<std::string> pieces =
      Words("what to compute and show, " + std::to_string(option::kFirst) + " to " + std::to_string(kLastToolChoice) +
            " (default " + std::to_string(option::kAllOutput) + "):");
  // Ends the introduction's line, so the first choice starts on a line of its own.
  pieces.emplace_back("\n");
  // The single planets read as one list, "5 Mercury, ..., 12 Pluto only".
  std::vector<std::string> choices;
  for (int c = option::kFirst; c <= kLastToolChoice; ++c) {
    // The upper bound is exclusive on purpose: the last single planet takes the full label, which
    // closes the list with "only" for all of them. So 5 gives "5 Mercury" from ChoiceSubject and
    // 12 gives "12 Pluto only" from ChoiceLabel. Choices outside the planets' range also take
    // their full label.
    const bool listed = c >= option::kFirstSinglePlanet && c < option::kLastSinglePlanet;
    choices.push_back(std::to_string(c) + " " + (listed ? mainflow::ChoiceSubject(c) : mainflow::ChoiceLabel(c)));
  }
  AppendList(pieces, choices);
  return HelpEntry("--option K", pieces);
}

// One entry of the option list as the table gives its lines.
std::string TableEntry(const mainflow::OptionSpec& o) {
  std::string out = "  --" + std::string(o.name);
  if (!o.value.empty()) out += " " + std::string(o.value);
  // An option that reaches the text column gets a line to itself, and its text starts on the next.
  // The test includes equality because an option of exactly 23 columns would leave no blank before
  // the text; one of 22 still has one.
  if (out.size() >= kHelpIndent) {
    out += '\n';
    out.append(kHelpIndent, ' ');
  } else {
    out.resize(kHelpIndent, ' ');
  }
  bool first = true;
  // The lines are written as the table breaks them, with no refilling. The first continues the
  // option's line or the indent already written, and later ones bring their own line feed and
  // indent. An option without lines still gets its name and a closing line feed.
  for (const std::string_view line : o.printHelp) {
    if (!first) out += '\n' + std::string(kHelpIndent, ' ');
    out += line;
    first = false;
  }
  out += '\n';
  return out;
}

// Printed exactly as typed. The text starts right after the opening parenthesis, so the help has
// no blank line at its top, and the empty line at the end sets it apart from the option list.
constexpr std::string_view kHelpHead = R"(Usage: skymerion-print [OPTION]...
Compute the Skymerion I pages and values of one observation, or of a series of
observations, and write them to standard output as pages, CSV, JSON or an
almanac table.

The observation is read from --observation FILE, else from ./skdata when it
exists (seven lines: zone, time, day, month, year, latitude, longitude); each
field option below replaces one field, and with all five of them no file is
needed or read. Every value is checked as the input form checks it: the number
the text begins with must lie in the field's range, and the text must fit the
form's field (its width is given in brackets).

)";

// The line break after the opening parenthesis is part of the text and gives the blank line
// between the last option and "Formats:". The column and key names are typed out here by hand, so
// a change to what a format writes has to be repeated in this text.
constexpr std::string_view kHelpFormats = R"(
Formats:
  pages  every page the option shows, in order, each as the 25 rows of the
         80-column screen (trailing blanks removed); pages are separated by a
         line holding one form feed.
  csv    a header row, then one row per body shown per observation, with the
         columns date,time,zone,latitude,longitude (the field texts), body
         (Sun, Moon, Mercury ... Pluto), riseSet, then julianDay,gmtClockTime,
         greenwichSiderealTime,localSiderealTime,riseZoneTime,setZoneTime on
         every row; the Sun's equationOfTime,sunLongitude,sunRightAscension,
         sunRaMinutes,sunDeclination,sunDecMinutes,sunAltitude,sunAzimuth,
         sunAngularSize,twilightDuration,earthEccentricity,sunDistance,
         earthHelioLongitude; the Moon's moonLongitude,moonLatitude,moonAge,
         moonRightAscension,moonRaMinutes,moonDeclination,moonDecMinutes,
         moonAltitude,moonAzimuth,moonDistanceAU,moonParallax,moonPhase,
         moonAngularDiameter,moonSunElongation,moonAscendingNode; a planet's
         radiusVector,eccentricity,inclination,ascendingNode,meanAnomaly,
         eccentricAnomaly,trueAnomaly,helioLongitude,helioLatitude,geoDistance,
         geoLongitude,geoLatitude,rightAscension,raMinutes,declination,
         decMinutes,azimuth,altitude,angularSize,phase,elongation,magnitude.
         Cells of another body's columns are empty.
  json   per observation one object: "fields" (the seven field texts),
         "option", "pages" (the pages the option shows) and "blocks" (every
         block that ran, in order: time_base, sun, moon, helio and geo of each
         planet, each with all its values); a series is an array of them.
  table  a line of column heads, then per observation a heading (date,
         time, zone, place) and a line per body shown: right ascension,
         declination, altitude, azimuth, rising and setting in the zone's
         clock time (or "always up" / "never rises"), distance, magnitude
         and phase; a blank line between observations. In a zone given
         by name or offset the rising and setting are the first of each
         within the local date, found by the almanac's search (the centre at
         true altitude 0, to the nearest minute), "--" where the date has no
         such event, "up all day" / "down all day" where it has neither.
Almanac formats (--almanac):
  table  one line per body (rise and azimuth, transit and altitude, set and
         azimuth, or "up all day" / "down all day"), the three twilights
         (dawn and dusk, or "lasts all night" when the Sun never sinks below
         the twilight's limit, or "the Sun stays below −12°" when it never
         climbs to it), the Sun's lowest and highest altitude, the Moon's
         phase and the next principal phases; a time carries its zone
         abbreviation when it differs from the day's first.
  json   per day one object: "date", "zone", "abbreviations" (those in force
         during the window), "latitude", "longitude" (west positive),
         "horizon" (almanac or centre), "window" (day or night), "begin",
         "end"; "events": [{"body", "kind", "local", "utc", "altitude" (a
         transit's, degrees) or "azimuth" (a rise's or set's, degrees)}] by
         time, kind being rise, transit, set, civilDawn, civilDusk,
         nauticalDawn, nauticalDusk, astronomicalDawn or astronomicalDusk;
         "notes": [{"body", "kind", "twilight", "note"}] for what does not
         happen: kind upAllDay or downAllDay ("up all day", "down all day"),
         or for a twilight (civil, nautical, astronomical) without dawn and
         dusk lastsAllNight ("lasts all night") or sunStaysBelow ("the Sun
         stays below −6°", −12°, −18°); "sun": {"lowest", "highest"}, the
         Sun's centre's altitude extremes; "moon": {"phaseName", "illuminated"
         (0 to 1), "age" (days since the last new Moon), "next": [{"phase",
         "local", "utc"}]}. A series (--until) is an array of them.
  csv    a header row date,zone,body,kind,local,utc,altitude,azimuth,note,
         one row per event, one per note (kind note, or civilTwilight,
         nauticalTwilight, astronomicalTwilight) and one per next phase
         (kind newMoon, firstQuarter, fullMoon or lastQuarter).
  calendar  one line a day (with --until and --every 1440, a month at a
         glance): the date, sunrise and sunset, civil and astronomical dawn
         and dusk, moonrise and moonset, the principal phase of the day with
         its time, and the clock where it changes; a time on the clock the
         day changes to is marked *; the same events as the json's.
  ics    an iCalendar file (RFC 5545) of the days' sunrises, sunsets,
         twilights, moonrises, moonsets and principal phases, each a VEVENT
         at its UTC instant (DTSTART), with a UID made of what, where and
         when, and the zone's clock and name in its SUMMARY.
  svg    a chart of the day's (or night's) altitudes, -20 to 90 degrees
         (lower when the Sun stays below -20), on the zone's clock: the Sun's
         curve always and one for each body of --bodies up during the
         window, each in its own colour, a mark and the time at each rise,
         transit and set, the twilights as background shades, the horizon,
         the local hours and midnight, axis titles naming the zone, and a
         legend with the Moon's phase; no two texts overlap.
  "local" is the zone's clock to the minute ("2026-12-21T08:15+01:00"),
  "utc" the instant to the second ("2026-12-21T07:14:46Z"). The phase name
  is a principal phase's (new, first quarter, full, last quarter) when that
  phase falls within the window, else waxing crescent, waxing gibbous,
  waning gibbous or waning crescent by the Moon's elongation at the
  observation's instant, for which "illuminated" and "age" are also given.
With --tz or --utc-offset the zone column or field holds the zone's name or
the offset as given, and a utcOffset column (CSV, after zone) or field (JSON,
after fields) gives the offset used, in hours east of UTC.
riseSet is normal, circumpolar (the body never sets at that place and day) or
neverRises; the rising and setting times of the last two are not real ones.
Numbers are written in full: the shortest text that reads back to the same
single or double precision value; a value that is not a finite number is
written as null in JSON and as nan or inf in CSV.

Exit status: 0 on success, 2 for a bad option or observation (one line on
standard error naming the field and its range), 1 when the output cannot be
written. No file is ever written.
)";

}  // namespace

// The view points into a static string, so it stays valid after the call and callers need not copy
// it.
std::string_view HelpText() {
  // Built on the first call and kept for later ones. The language runs a static local's
  // initializer once, even when several threads make the first call together.
  static const std::string kText = [] {
    std::string text(kHelpHead);
    for (const mainflow::OptionSpec& o : mainflow::OptionsOf(mainflow::kPrintFace))
      text += o.name == "zone" ? ZoneHelp() : o.name == "option" ? OptionHelp() : TableEntry(o);
    return text + std::string(kHelpFormats);
  }();
  return kText;
}

}  // namespace sky::print
