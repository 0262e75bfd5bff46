// Parsing and checking the command line.
#include "cli.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "civil/calendar.h"
#include "civil/zone.h"
#include "cli_texts.h"
#include "mainflow/command_line.h"
#include "mainflow/datafile.h"
#include "mainflow/dispatch.h"
#include "mainflow/zone_place.h"
#include "text/text.h"

namespace sky::print {
namespace {

using mainflow::FieldTable;
using mainflow::kFields;
using mainflow::kYearField;
using mainflow::ObservationTexts;
namespace option = mainflow::option;

// The accepted range of field i, as the messages state it: the form's range and, for
// some fields, what the number means.
std::string RangeText(int i, const mainflow::FieldTable& fields = kFields) {
  const auto& f = fields[static_cast<std::size_t>(i)];
  static const std::string kNotes[mainflow::kFieldCount] = {
      " (" + Joined(ZoneEntries(), ", ") + ")",
      " (hh.mm)",
      "",
      "",
      "",
      " (degrees, north positive)",
      " (degrees, west positive)",
  };
  std::string text = WholeText(f.low) + " to " + WholeText(f.high) + kNotes[i];
  if (f.zoneNames) text += ", an offset such as +5.45 or a zone name such as Europe/Berlin";
  if (f.asWritten && i == mainflow::kTimeField) text += ", or hh:mm, minutes below 60";
  if (f.asWritten && i == mainflow::kLatitudeField) text += ", or 33.9S";
  if (f.asWritten && i == mainflow::kLongitudeField) text += ", or 13.4E";
  return text;
}

// The years of the field table, "1900 to 1999" or "1600 to 2400".
std::string YearRangeText(const FieldTable& fields) { return RangeText(kYearField, fields); }

struct FieldSource {
  std::string from[mainflow::kFieldCount];  // where each text came from
  bool typed[mainflow::kFieldCount] = {};   // given on the command line, not read from a file
};

[[noreturn]] void FieldError(int i, const std::string& text, const std::string& from, std::string_view problem,
                             const FieldTable& fields = kFields, std::string_view after = {}) {
  const auto& f = fields[static_cast<std::size_t>(i)];
  throw UsageError(std::string(f.label) + " " + text::Quoted(text) + " (from " + text::Unquoted(from) + ") " +
                   std::string(problem) + "; the " + f.label + " must be " + RangeText(i, fields) + std::string(after));
}

// Blanks after the text are the empty cells of the form's field, not part of the text.
void TrimTrailingBlanks(std::string& text) {
  const auto end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

void CheckFields(const ObservationTexts& texts, const FieldSource& source, const FieldTable& fields) {
  for (int i = 0; i < mainflow::kFieldCount; ++i) {
    const std::string& text = texts.field(i);
    const auto& f = fields[static_cast<std::size_t>(i)];
    // The classic form reads "13.4E" as 13.4 and "8:30" as 8; rather than take a value
    // other than the one meant, a text that only the extended reading understands is
    // refused, with the way to have it read.
    const bool readOtherwise = !f.asWritten && mainflow::FieldValue(texts, i, mainflow::kExtendedFields) !=
                                                   mainflow::FieldValue(texts, i, fields);
    const std::string giveInstead = i == mainflow::kTimeField ? "hh.mm" : "a signed number (north and west positive)";
    if (readOtherwise && !source.typed[i])
      throw UsageError(std::string(f.label) + " " + text::Quoted(text) + " (from " + text::Unquoted(source.from[i]) +
                       ") is read this way only with --extended (or --tz, --utc-offset, --now); here give " +
                       giveInstead);
    // A file's texts are taken as the form takes them (cut to the field, any bytes);
    // what is typed here must be what could be typed into the form.
    if (!source.typed[i]) continue;
    for (const char c : text) {
      if (c < 32 || c > 126) FieldError(i, text, source.from[i], "holds a character the form cannot take", fields);
    }
    if (text.size() > static_cast<std::size_t>(f.width))
      FieldError(i, text, source.from[i],
                 "is longer than the form's field of " + std::to_string(f.width) +
                     (f.width == 1 ? " character" : " characters"),
                 fields);
    if (readOtherwise)
      throw UsageError(source.from[i] + " " + text::Quoted(text) +
                       " is read this way only with --extended (or --tz, --utc-offset, --now); here give " +
                       giveInstead);
  }
  const int bad = mainflow::FirstInvalidField(texts, fields);
  if (bad == mainflow::kTimeField && !mainflow::MinutesBelow60(texts, fields)) {
    const std::string& text = texts.field(bad);
    if (source.typed[bad]) throw UsageError(source.from[bad] + " " + text + ": minutes must be below 60");
    FieldError(bad, text, source.from[bad], "has minutes of 60 or more; minutes must be below 60", fields);
  }
  if (bad == mainflow::kZoneField && fields[bad].zoneNames) {
    try {
      mainflow::ZoneOfField(texts.zoneText, fields);
    } catch (const civil::ZoneError& e) {
      FieldError(bad, texts.zoneText, source.from[bad], std::string("names no zone (") + e.what() + ")", fields);
    }
  }
  // The interactive program's extended form saves years and zones the classic form
  // refuses; such a file is not damaged, only read in the wrong mode.
  const bool savedExtended = bad >= 0 && !source.typed[bad] && &fields == &kFields;
  if (bad >= 0)
    FieldError(bad, texts.field(bad), source.from[bad],
               (fields[bad].asWritten ? mainflow::ReadsWhole(texts.field(bad), bad, fields)
                                      : text::BeginsWithNumber(texts.field(bad)))
                   ? "is out of range"
                   : "is not a number",
               fields, savedExtended ? "; a file saved by skymerion --extended is read with --extended" : "");
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t v = 0;
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string DateTimeText(const ObservationTexts& t) {
  return t.dayText + "/" + t.monthText + "/" + t.yearText + " " + t.timeText;
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A zone made from an option's text; its message, prefixed, is the usage error.
template <class Make>
auto Given(std::string_view prefix, Make make) {
  try {
    return make();
  } catch (const civil::ZoneError& e) {
    throw UsageError(std::string(prefix) + e.what());
  }
}

void CheckFields(const ObservationTexts& texts, const FieldSource& source, const FieldTable& fields);

// The zone the zone field selects; a text that selects none fails the form's checks.
civil::Zone FieldZone(const ObservationTexts& texts, const FieldSource& source, const FieldTable& fields) {
  try {
    return mainflow::ZoneOfField(texts.zoneText, fields);
  } catch (const civil::ZoneError& e) {
    CheckFields(texts, source, fields);
    throw UsageError(e.what());
  }
}

// The texts cut to the fields' widths, as the form reads them back after showing them;
// with the default fields exactly mainflow::AsTheFormReadsThem.
ObservationTexts AsTheFieldsReadThem(ObservationTexts texts, const FieldTable& fields) {
  if (&fields == &kFields) return mainflow::AsTheFormReadsThem(std::move(texts));
  for (int i = 0; i < mainflow::kFieldCount; ++i) {
    std::string& text = texts.field(i);
    const auto width = static_cast<std::size_t>(fields[static_cast<std::size_t>(i)].width);
    if (text.size() > width) text.resize(width);
  }
  return texts;
}

using RawOptions = mainflow::GivenOptions;

// The zone given on the command line in place of the zone field, and the option that
// gave it; none when the zone field's own number (or name) is the zone.
struct ZoneOption {
  std::optional<civil::Zone> zone;
  const char* option = "";
};

ZoneOption ZoneOfOptions(const RawOptions& raw, const CommandLineDefaults& defaults) {
  if ((raw.zone ? 1 : 0) + (raw.tz ? 1 : 0) + (raw.utcOffset ? 1 : 0) > 1)
    throw UsageError("give only one of --zone, --tz and --utc-offset");
  if (raw.now && raw.until)
    throw UsageError("--now cannot start a series (--until): a series starts at a given date and time");
  if (raw.now && (raw.time || raw.date)) throw UsageError("--now gives the date and time; leave out --time and --date");
  if (raw.place && (raw.lat || raw.lon))
    throw UsageError("--place gives the latitude and longitude; leave out --lat and --long");
  if (raw.tz) return {Given("--tz ", [&] { return civil::Zone::Named(*raw.tz); }), "--tz"};
  if (raw.utcOffset)
    return {Given("--utc-offset ", [&] { return civil::Zone::FixedOffset(*raw.utcOffset); }), "--utc-offset"};
  if (raw.place && !raw.zone)
    return {Given("--place ", [&] { return civil::Zone::Named(mainflow::PlaceNamed(*raw.place).zone); }), "--place"};
  if (raw.now && !raw.zone)
    return {Given("--now: ",
                  [&] {
                    return defaults.localZone.empty() ? civil::Zone::SystemLocal()
                                                      : civil::Zone::Named(defaults.localZone);
                  }),
            "--now"};
  return {};
}

// The observation's texts as the options and the data file give them, and where each
// came from.
struct GivenTexts {
  ObservationTexts texts;
  FieldSource source;
  bool given[mainflow::kFieldCount] = {};
  bool fromFile = false;
  std::string path;          // the data file read, if any
  std::string fileZoneText;  // its zone field

  void Set(int i, std::string text, const char* option) {
    TrimTrailingBlanks(text);
    texts.field(i) = std::move(text);
    source.from[i] = option;
    source.typed[i] = true;
    given[i] = true;
  }
};

void ReadDataFile(GivenTexts& g, const RawOptions& raw, bool zoneGiven, const FieldTable& fields,
                  const CommandLineDefaults& defaults) {
  // ./skdata is only needed for the fields no option gives.
  const bool allFieldsGiven =
      (raw.zone || zoneGiven) && (raw.time || raw.now) && (raw.date || raw.now) && ((raw.lat && raw.lon) || raw.place);
  if (raw.observation) {
    g.path = *raw.observation;
  } else if (!allFieldsGiven && FileExists(defaults.dataFile)) {
    g.path = defaults.dataFile;
  }
  if (g.path.empty()) {
    if (raw.observation) throw UsageError("no observation: --observation needs a file name");
    return;
  }
  try {
    g.texts = AsTheFieldsReadThem(mainflow::ReadObservationFile(g.path), fields);
  } catch (const mainflow::DataFileError& e) {
    std::string why = e.what();
    const std::string shown = mainflow::ShownPath(g.path);
    if (const auto at = why.find(shown); at != std::string::npos) why.replace(at, shown.size(), text::Unquoted(g.path));
    throw UsageError("no observation: " + why);
  }
  for (int i = 0; i < mainflow::kFieldCount; ++i) {
    TrimTrailingBlanks(g.texts.field(i));
    g.source.from[i] = g.path;
  }
  g.fromFile = true;
  g.fileZoneText = g.texts.zoneText;
}

void SetFieldOptions(GivenTexts& g, const RawOptions& raw) {
  if (raw.zone) g.Set(0, *raw.zone, "--zone");
  if (raw.time) g.Set(1, *raw.time, "--time");
  if (raw.date) {
    const std::string& date = *raw.date;
    const auto a = date.find('/');
    const auto b = a == std::string::npos ? a : date.find('/', a + 1);
    if (b == std::string::npos || date.find('/', b + 1) != std::string::npos)
      throw UsageError("--date " + text::Quoted(date) + " is not of the form D/M/YYYY");
    g.Set(2, date.substr(0, a), "--date");
    g.Set(3, date.substr(a + 1, b - a - 1), "--date");
    g.Set(4, date.substr(b + 1), "--date");
  }
  if (raw.lat) g.Set(5, *raw.lat, "--lat");
  if (raw.lon) g.Set(6, *raw.lon, "--long");
}

// --now: the current minute on the zone's clock, as the date and time fields.
std::int64_t SetNow(GivenTexts& g, std::optional<civil::Zone>& zone, const FieldTable& fields,
                    const CommandLineDefaults& defaults) {
  const std::int64_t seconds = civil::SecondsFrom1900(defaults.clock());
  const std::int64_t nowUtc = seconds - ((seconds % 60) + 60) % 60;
  if (!zone) zone = FieldZone(g.texts, g.source, fields);
  const ObservationTexts at = TextsAt(g.texts, zone->At(nowUtc).LocalMinutes(nowUtc));
  g.Set(1, at.timeText, "--now");
  g.Set(2, at.dayText, "--now");
  g.Set(3, at.monthText, "--now");
  g.Set(4, at.yearText, "--now");
  return nowUtc;
}

bool ZoneGiven(const RawOptions& raw) { return raw.zone || raw.tz || raw.utcOffset || raw.now || raw.place; }

// The place of --place, or where a zone comes from the command line without a place, and
// no file or one saved in another zone gives it, the zone's principal place; the note
// says which place that is.
void SetPlace(GivenTexts& g, const RawOptions& raw, std::vector<std::string>& notes) {
  if (raw.place) {
    const mainflow::PlaceTexts place = Given("--place ", [&] { return mainflow::PlaceNamed(*raw.place); });
    g.Set(mainflow::kLatitudeField, place.latitudeText, "--place");
    g.Set(mainflow::kLongitudeField, place.longitudeText, "--place");
    return;
  }
  if (!ZoneGiven(raw) || raw.lat || raw.lon || !g.given[0]) return;
  if (g.fromFile && mainflow::SameZone(g.fileZoneText, g.texts.zoneText)) return;
  const auto place = mainflow::PrincipalPlace(g.texts.zoneText);
  if (!place) return;
  g.Set(mainflow::kLatitudeField, place->latitudeText, "the zone's place");
  g.Set(mainflow::kLongitudeField, place->longitudeText, "the zone's place");
  notes.push_back(mainflow::PlaceNote(*place) +
                  (g.fromFile ? " (" + text::Unquoted(g.path) + " holds a place of another zone)" : "") +
                  "; --lat and --long, or --place, give another");
}

// A place saved with the data file belongs to the file's zone: a zone from the command
// line takes a place from the command line too, or the zone's own (SetPlace).
void CheckPlaceOfZone(const GivenTexts& g, const RawOptions& raw) {
  if (!ZoneGiven(raw) || !g.fromFile || (g.given[mainflow::kLatitudeField] && g.given[mainflow::kLongitudeField]) ||
      mainflow::SameZone(g.fileZoneText, g.texts.zoneText))
    return;
  const char* option = raw.tz ? "--tz" : raw.utcOffset ? "--utc-offset" : raw.zone ? "--zone" : "--now";
  throw UsageError(std::string(option) + " " + text::Quoted(g.texts.zoneText) + " is not the zone " +
                   text::Quoted(g.fileZoneText) + " that " + text::Unquoted(g.path) +
                   " was saved in; give its place with --lat and --long");
}

// The option, as the options screen reads it.
void ReadOption(const RawOptions& raw, OutputSettings& out) {
  if (!raw.option) {
    mainflow::ApplyChoice(option::kAllOutput, out.dispatch);
    return;
  }
  std::string text = *raw.option;
  TrimTrailingBlanks(text);
  const double choice = mainflow::ConvertNumber(text);
  // Tested on the option as stored, a single, as the options screen tests it.
  const float stored = static_cast<float>(choice);
  if (text.empty() || stored < option::kFirst || stored > kLastToolChoice) {
    std::vector<std::string> choices;
    for (int c = option::kFirst; c < option::kFirstSinglePlanet; ++c)
      choices.push_back(std::to_string(c) + " " + mainflow::ChoiceSubject(c));
    choices.push_back(std::to_string(option::kFirstSinglePlanet) + " to " + std::to_string(option::kLastSinglePlanet) +
                      " " + mainflow::ChoiceSubject(option::kFirstSinglePlanet) + " to " +
                      mainflow::ChoiceSubject(option::kLastSinglePlanet));
    throw UsageError("--option " + text::Quoted(text) + " is out of range; the option must be " +
                     std::to_string(option::kFirst) + " to " + std::to_string(kLastToolChoice) + " (" +
                     Joined(choices, ", ") + ")");
  }
  mainflow::ApplyChoice(choice, out.dispatch);
  out.optionText = text;
}

// Higher than any mountain: a height past it is a slip of the keyboard.
constexpr std::int64_t kMaxElevation = 9000;

// --almanac and what goes with it; the almanac's format is read here, the pages' below.
// A zone mode (`civil`) searches its risings and settings on the horizon too.
void ReadAlmanac(const RawOptions& raw, PrintRequest& request, bool civil) {
  if ((raw.night || raw.elevation || raw.bodies) && !raw.almanac)
    throw UsageError("--night, --elevation and --bodies go with --almanac");
  if (raw.horizon && !raw.almanac && !civil)
    throw UsageError("--horizon goes with --almanac or a zone given by --tz, --utc-offset or name");
  if (raw.horizon && *raw.horizon == "centre") request.output.horizon = almanac::Horizon::kCentre;
  else if (raw.horizon && *raw.horizon != "almanac")
    throw UsageError("--horizon " + text::Quoted(*raw.horizon) + " must be almanac or centre");
  if (!raw.almanac) return;
  AlmanacRequest& a = request.almanac;
  a.on = true;
  a.night = raw.night;
  if (raw.elevation) {
    const auto metres = WholeNumber(*raw.elevation);
    if (!metres || *metres < 0 || *metres > kMaxElevation)
      throw UsageError("--elevation " + text::Quoted(*raw.elevation) + " must be a whole number of metres from 0 to " +
                       std::to_string(kMaxElevation));
    a.elevation = static_cast<double>(*metres);
  }
  a.horizon = request.output.horizon;
  const std::string format = raw.format.value_or("table");
  if (format == "table") a.format = AlmanacFormat::kTable;
  else if (format == "csv") a.format = AlmanacFormat::kCsv;
  else if (format == "json") a.format = AlmanacFormat::kJson;
  else if (format == "svg") a.format = AlmanacFormat::kSvg;
  else if (format == "calendar") a.format = AlmanacFormat::kCalendar;
  else if (format == "ics") a.format = AlmanacFormat::kIcs;
  else
    throw UsageError("--format " + text::Quoted(format) +
                     " with --almanac must be table, csv, json, svg, calendar or ics");
  if (a.format == AlmanacFormat::kSvg && raw.until) throw UsageError("--format svg draws one day; leave out --until");
  if (raw.bodies && a.format != AlmanacFormat::kSvg) throw UsageError("--bodies goes with --format svg");
  if (raw.bodies) {
    try {
      a.bodies = almanac::ChartBodiesFromText(*raw.bodies);
    } catch (const std::invalid_argument& e) {
      throw UsageError(
          "--bodies " + text::Quoted(*raw.bodies) + ": " + text::Quoted(e.what()) +
          " is not a body; give Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune or Pluto");
    }
  }
}

void ReadFormat(const RawOptions& raw, OutputSettings& out) {
  if (!raw.format || raw.almanac) return;
  if (*raw.format == "svg") throw UsageError("--format svg is the almanac's chart; it needs --almanac");
  if (*raw.format == "pages") out.format = Format::kPages;
  else if (*raw.format == "csv") out.format = Format::kCsv;
  else if (*raw.format == "json") out.format = Format::kJson;
  else if (*raw.format == "table") out.format = Format::kTable;
  else throw UsageError("--format " + text::Quoted(*raw.format) + " must be pages, csv or json, or table");
}

unsigned ReadJobs(const RawOptions& raw, const CommandLineDefaults& defaults) {
  if (!raw.jobs) return defaults.jobs == 0 ? 1 : defaults.jobs;
  const auto n = WholeNumber(*raw.jobs);
  if (!n || *n < 1 || *n > kMaxJobs)
    throw UsageError("--jobs " + text::Quoted(*raw.jobs) + " must be a whole number from 1 to " +
                     std::to_string(kMaxJobs));
  return static_cast<unsigned>(*n);
}

// The start's instant: --now's, else the texts' local time in the zone (which a zone of
// one offset needs only for a series).
void SetStart(Series& series, const std::optional<std::int64_t>& nowUtc, const FieldTable& fields) {
  const auto local = mainflow::LocalMinutesOf(series.start, fields);
  if (nowUtc) {
    series.startUtcSeconds = *nowUtc;
  } else if (local) {
    series.startUtcSeconds = Given("", [&] { return series.zone.InstantOf(*local); });
  } else if (series.zone.kind() != civil::Zone::Kind::kNumbered) {
    throw UsageError(
        "in a given zone the observation needs a whole day, month and year and "
        "a time in whole minutes; " +
        text::Quoted(DateTimeText(series.start)) + " is not");
  }
}

// --until and --every: the number of steps from the start to the end instant.
void ReadSeries(const RawOptions& raw, Series& series, OutputSettings& out, const FieldTable& fields) {
  const ObservationTexts& texts = series.start;
  if (raw.every) {
    if (!raw.until) throw UsageError("--every needs --until (the end of the series)");
    const auto n = WholeNumber(*raw.every);
    if (!n || *n < 1 || *n > kMaxEvery)
      throw UsageError("--every " + text::Quoted(*raw.every) + " must be a whole number of minutes from 1 to " +
                       std::to_string(kMaxEvery));
    series.stepMinutes = *n;
  }
  if (!raw.until) return;
  out.series = true;
  if (!mainflow::LocalMinutesOf(texts, fields))
    throw UsageError(
        "a series starts from a whole day, month and year and a time in whole "
        "minutes; the start " +
        text::Quoted(DateTimeText(texts)) + " is not");
  const auto end = ParseUntil(*raw.until);
  const int firstYear = static_cast<int>(fields[kYearField].low);
  const int lastYear = static_cast<int>(fields[kYearField].high);
  if (!end)
    throw UsageError("--until " + text::Quoted(*raw.until) +
                     " must be a date D/M/YYYY or D/M/YYYY,hh.mm (a real calendar date, "
                     "years " +
                     YearRangeText(fields) + ", a clock time 0.00 to 24.00)");
  if (end->year > lastYear || end->minutes >= civil::DaysFrom1900(lastYear + 1, 1, 1) * 1440)
    throw UsageError("--until " + text::Quoted(*raw.until) + " is past " + std::to_string(lastYear) +
                     "; a series must end by 31/12/" + std::to_string(lastYear) + ",23.59");
  // The year is the one field of the end that has a range of its own: say so as
  // --date says it, not that the end comes before the start.
  if (end->year < firstYear) {
    const std::string& until = *raw.until;
    const std::string date = until.substr(0, until.find(','));
    FieldError(kYearField, date.substr(date.rfind('/') + 1), "--until", "is out of range", fields);
  }
  // The series runs in elapsed time between the two instants.
  const std::int64_t first = series.startUtcSeconds;
  const std::int64_t last = Given("", [&] { return series.zone.InstantOf(end->minutes); });
  if (last < first)
    throw UsageError("--until " + text::Quoted(*raw.until) + " is before the start of the series, " +
                     DateTimeText(texts));
  series.count = static_cast<std::uint64_t>((last - first) / (series.stepMinutes * 60)) + 1;
}

}  // namespace

PrintRequest ParseCommandLine(const std::vector<std::string_view>& args, const CommandLineDefaults& defaults) {
  const RawOptions raw = mainflow::ReadCommandLine(args, mainflow::kPrintFace);
  PrintRequest request;
  request.help = raw.help;
  request.version = raw.version;
  if (raw.help || raw.version) return request;

  // A named zone, a fixed offset and --now take the extended years; the zone replaces
  // the zone number.
  ZoneOption given = ZoneOfOptions(raw, defaults);
  std::optional<civil::Zone>& zone = given.zone;
  const bool extended = raw.extended || raw.tz || raw.utcOffset || raw.now || raw.almanac || raw.place;
  const FieldTable& fields = extended ? mainflow::kExtendedFields : kFields;

  // The observation: a data file, then the field options over it.
  GivenTexts g;
  ReadDataFile(g, raw, zone.has_value(), fields, defaults);
  SetFieldOptions(g, raw);
  if (zone) g.Set(0, zone->label(), given.option);
  SetPlace(g, raw, request.notes);
  std::optional<std::int64_t> nowUtc;
  if (raw.now) nowUtc = SetNow(g, zone, fields, defaults);
  if (!g.fromFile) {
    for (int i = 0; i < mainflow::kFieldCount; ++i) {
      if (!g.given[i])
        throw UsageError("no observation: " + defaults.dataFile +
                         " does not exist; give --observation FILE or all of --zone, --time, "
                         "--date, --lat and --long");
    }
  }
  CheckFields(g.texts, g.source, fields);
  if (!zone) zone = FieldZone(g.texts, g.source, fields);
  CheckPlaceOfZone(g, raw);

  OutputSettings& out = request.output;
  out.fields = fields;
  ReadOption(raw, out);
  ReadAlmanac(raw, request, zone->kind() != civil::Zone::Kind::kNumbered);
  ReadFormat(raw, out);
  request.jobs = ReadJobs(raw, defaults);

  Series& series = request.series;
  series.start = g.texts;
  series.count = 1;
  series.zone = *zone;
  SetStart(series, nowUtc, fields);
  ReadSeries(raw, series, out, fields);
  return request;
}

}  // namespace sky::print
