/*
 * Holds a single static table of options and the functions that read it. Each row carries a bit
 * mask of the faces that take it, its help texts, and a member pointer saying which field of
 * GivenOptions it fills. ReadCommandLine walks the arguments, looks each long name up with
 * FindOption and stores through the row's pointer, so parsing needs no branch for any particular
 * option. OptionsOf filters the same rows by the same mask, which keeps what is listed for a face
 * in step with what it accepts. The table is constant and no function keeps state between calls.
 */
#include "mainflow/command_line.h"

#include "text/error.h"
#include "text/text.h"

namespace sky::mainflow {
namespace {

// These masks combine the one-bit values of Face, so a row serves a face when the bitwise AND is
// not zero: kCommandLines is 1 | 2 = 3, and 3 & kAddressFace (4) gives 0, which keeps --help and
// --version out of the address.
constexpr unsigned kCommandLines = kPrintFace | kSkymerionFace;
constexpr unsigned kEveryFace = kPrintFace | kSkymerionFace | kAddressFace;
constexpr unsigned kPrintAndAddress = kPrintFace | kAddressFace;
using G = GivenOptions;

// clang-format off
const OptionSpec kOptions[] = {
    {"zone", "N", kPrintAndAddress, &G::zone, nullptr, {}, {}, {}},
    {"time", "hh.mm", kPrintAndAddress, &G::time, nullptr, {},
     {"local clock time, 0 to 24 [5]; 9.05 is 9:05"}, {}},
    {"date", "D/M/YYYY", kPrintAndAddress, &G::date, nullptr, {},
     {"day 1 to 31 [2], month 1 to 12 [2],", "year 1900 to 1999 [5]"}, {}},
    {"lat", "DEG", kPrintAndAddress, &G::lat, nullptr, {},
     {"latitude, -90 to 90, north positive [5]"}, {}},
    {"long", "DEG", kPrintAndAddress, &G::lon, nullptr, {},
     {"longitude, -180 to 180, west positive [6]"}, {}},
    {"extended", {}, kEveryFace, nullptr, &G::extended, {},
     {"accept the years 1600 to 2400 (Gregorian calendar);",
      "see docs/accuracy.md for how far to trust them; also",
      "8:30, 33.9S, 13.4E, two decimals of --lat and --long",
      "and a zone name or offset in the zone field"},
     "accept the years 1600 to 2400 (Gregorian calendar) in the\n"
     "form, a zone name or offset in its zone field, 8:30,\n"
     "33.9S and 13.4E; Alt-N fills in the current date and time"},
    {"tz", "NAME", kEveryFace, &G::tz, nullptr, {},
     {"a time zone of the system's database (Europe/Berlin,",
      "America/New_York, UTC) in place of --zone: the time",
      "is its wall-clock time with the daylight saving in",
      "force then; a time the clocks skip is an error, one",
      "they pass twice is its first (daylight) occurrence"},
     "start the form in this time zone of the system's database\n"
     "(Europe/Berlin, America/New_York, UTC); implies\n"
     "--extended"},
    {"utc-offset", "+H[.MM]", kEveryFace, &G::utcOffset, nullptr, {},
     {"a fixed offset from UTC, east positive, no daylight",
      "saving (+1, -3.30, +5.45), in place of --zone"},
     "start the form at this fixed offset from UTC, east\n"
     "positive (+1, -3.30, +5.45); implies --extended"},
    {"now", {}, kEveryFace, nullptr, &G::now, {},
     {"the current date and time, in --tz, --utc-offset,",
      "--zone or else the system's zone; not with --until,",
      "--time or --date",
      "(--tz, --utc-offset and --now imply --extended)"},
     "start the form with the current date and time; implies\n"
     "--extended"},
    {"place", "NAME", kEveryFace, &G::place, nullptr, {},
     {"a place of the zone database by its city (Berlin,",
      "\"new york\", Sao_Paulo): its latitude and longitude, and",
      "its zone unless --zone, --tz or --utc-offset gives one;",
      "implies --extended. A zone given without --lat and",
      "--long (or with a file saved in another zone) takes",
      "the zone's principal place in the same way"},
     "start the form at this place of the zone database, by its\n"
     "city (Berlin, \"new york\", Sao_Paulo), in its zone unless\n"
     "--tz or --utc-offset gives one; implies --extended"},
    {"observation", "FILE", kPrintFace, &G::observation, nullptr, {},
     {"read the observation from FILE instead of ./skdata"}, {}},
    {"option", "K", kPrintFace, &G::option, nullptr, {}, {}, {}},
    {"format", "F", kPrintFace, &G::format, nullptr, {},
     {"pages (default), csv or json, or table (an almanac);",
      "with --almanac table (default), csv, json, svg,",
      "calendar (a line a day) or ics (iCalendar)"}, {}},
    {"until", "D/M/YYYY[,hh.mm]", kPrintFace, &G::until, nullptr, {},
     {"make a series: from the observation to this instant,",
      "inclusive (a date alone means through 23.59 of that",
      "day); it must not lie past 31/12/1999,23.59 (with",
      "--extended 31/12/2400,23.59) nor before the start"}, {}},
    {"every", "MINUTES", kPrintFace, &G::every, nullptr, {},
     {"step of the series in minutes of local clock time,",
      "1 to 52596000 (default 60); needs --until; in a",
      "--tz zone the minutes are elapsed time, so an hourly",
      "day has 23 or 25 steps when the clocks change"}, {}},
    {"jobs", "N", kPrintFace, &G::jobs, nullptr, {},
     {"worker threads, 1 to 1024 (default: all cores); more",
      "than the cores are taken as the cores, and fewer run",
      "when the system cannot start them; the output is the",
      "same for every N"}, {}},
    {"almanac", {}, kPrintFace, nullptr, &G::almanac, {},
     {"the events of the observation's local day (00:00 to",
      "24:00 on the zone's clock, 23 or 25 hours when the",
      "clocks change) instead of the pages: every rise,",
      "transit and set of the Sun, the Moon and Mercury to",
      "Pluto, the Sun's civil, nautical and astronomical",
      "dawn and dusk (centre at -6, -12, -18 degrees), and",
      "the Moon's phase; implies --extended; takes every zone",
      "option; --format table (default), csv, json, svg,",
      "calendar or ics"}, {}},
    {"horizon", "H", kPrintFace, &G::horizon, nullptr, {},
     {"with --almanac, and for the rising and setting of",
      "--tz, --utc-offset and --now: almanac (default: the",
      "upper limb with 34' of refraction, the Moon seen from",
      "the surface) or centre (the centre at true altitude 0,",
      "as the numbered zones' single estimate)"}, {}},
    {"night", {}, kPrintFace, nullptr, &G::night, {},
     {"with --almanac: the night's events, from local noon of",
      "the date to the next noon, in every format"}, {}},
    {"bodies", "LIST", kPrintFace, &G::bodies, nullptr, {},
     {"with --almanac --format svg: the bodies to draw, by",
      "name, comma-separated (Moon,Venus,Jupiter); default",
      "the Sun, the Moon, Mercury, Venus, Mars, Jupiter and",
      "Saturn; the Sun is always drawn"}, {}},
    {"elevation", "METRES", kEveryFace, &G::elevation, nullptr, {},
     {"with --almanac: the observer's height above the sea,",
      "0 to 9000 (default 0): risings and settings on the",
      "horizon lowered by its dip (1.76' times the square",
      "root of the metres), the Moon seen from that height"},
     "the observer's height above the sea, 0 to 9000 metres\n"
     "(default 0), for the extended form's almanac (option 15):\n"
     "risings and settings on the horizon lowered by its dip"},
    {"home", {}, kSkymerionFace, nullptr, &G::home, {}, {},
     "run in the folder $XDG_DATA_HOME/skymerion, by default\n"
     "~/.local/share/skymerion, made on first use from the\n"
     "installed screen library and skdata; an skdata there is\n"
     "never replaced"},
    {"help", {}, kCommandLines, nullptr, &G::help, "-h",
     {"show this help and exit"}, "show this help and exit"},
    {"version", {}, kCommandLines, nullptr, &G::version, {},
     {"show the version and exit"}, "show the version and exit"},
};
// clang-format on

}  // namespace

// Copies the matching rows in table order, so moving a row in kOptions moves it in the result. The
// copies are shallow: their string views and help lists still refer to the table's static data,
// which outlives the returned vector.
std::vector<OptionSpec> OptionsOf(Face face) {
  std::vector<OptionSpec> options;
  for (const OptionSpec& o : kOptions)
    if (o.faces & face) options.push_back(o);
  return options;
}

// The match is exact and case-sensitive, with no abbreviations. A name that exists but belongs to
// another face gives null just like an unknown one: "home" asked for with kPrintFace tests 2 & 1 =
// 0. The pointer leads into the static table, so it stays valid and must not be freed.
const OptionSpec* FindOption(std::string_view name, Face face) {
  for (const OptionSpec& o : kOptions)
    if ((o.faces & face) && o.name == name) return &o;
  return nullptr;
}

// The face is compared for equality, not tested as a bit, so this expects one single face; a
// combined mask would get the dashes.
std::string Spelled(std::string_view name, Face face) { return (face == kAddressFace ? "" : "--") + std::string(name); }

// Works left to right and throws at the first argument it cannot take, so the caller gets either a
// complete result or none. An option that was not given stays nullopt or false.
GivenOptions ReadCommandLine(std::span<const std::string_view> args, Face face) {
  GivenOptions given;
  // The body also advances i when an option takes its value from the following argument.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Anything too short to be "--" plus a name comes here as well: "-h", a bare "--", an empty
    // argument and plain words. Only a short name can match from here on.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      const OptionSpec* o = nullptr;
      // The test for an empty shortName matters: without it an empty argument would equal the rows
      // that have no short name, and the store below could go through a null member pointer.
      for (const OptionSpec& row : kOptions)
        if ((row.faces & face) && !row.shortName.empty() && row.shortName == arg) o = &row;
      if (!o) throw UsageError("unexpected argument " + text::Quoted(arg) + " (see --help)");
      // Written without a check of flag, so a row with a short name must be a flag row.
      given.*o->flag = true;
      continue;
    }
    std::string_view name = arg.substr(2);
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--place=a=b" gives the name "place" and the value "a=b".
    // "--tz=" gives an empty value that is present, which is different from no value and does not
    // take the next argument.
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    // Looked up only after the split, since the table holds bare names. "--=x" leaves an empty
    // name, which matches no row and is refused.
    const OptionSpec* o = FindOption(name, face);
    if (!o) throw UsageError("unknown option " + text::Quoted(arg) + " (see --help)");
    const std::string spelled = Spelled(o->name, face);
    // Each row sets exactly one of flag and text, so a non-null flag marks an option without a
    // value, and past this block text can be used unchecked.
    if (o->flag) {
      if (value) throw UsageError(spelled + " takes no value");
      given.*o->flag = true;
      continue;
    }
    // The next argument is taken whatever it looks like, which lets "--lat -33.9" work although
    // the value begins with a dash. By the same rule "--tz --now" stores "--now" as the zone and
    // does not set the flag.
    if (!value) {
      if (i + 1 >= args.size()) throw UsageError(spelled + " needs a value (" + std::string(o->value) + ")");
      // The increment steps over the value, so that the loop does not read it again as an option.
      value = std::string(args[++i]);
    }
    given.*o->text = std::move(value);
  }
  // Options that exclude each other are not compared here: "--now --time 9.05" returns with both
  // members set.
  return given;
}

}  // namespace sky::mainflow
