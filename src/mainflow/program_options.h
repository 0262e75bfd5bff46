// The choices the interactive program is started with, as its command line gives them.
// Without any of them the program is the default one, byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mainflow/command_line.h"
#include "mainflow/extended_form.h"
#include "mainflow/zone_place.h"
#include "text/error.h"

namespace sky::mainflow {

struct ProgramOptions {
  // --extended: years 1600 to 2400, and a zone field taking names and offsets.
  bool extended = false;
  // --tz NAME or --utc-offset ±H[.MM]: the zone field's text at start, in place of the data
  // file's (see StartingZoneText). Empty: the data file's.
  std::string zoneText;
  // --now: the date and time fields at start hold the current minute in the starting zone
  // (zoneText, else the data file's zone).
  bool now = false;
  // --elevation METRES: the observer's height for the almanac (option 15).
  double elevation = 0;
  // Where now comes from, for --now and the form's Alt-N.
  NowSource clock = std::chrono::system_clock::now;
  // --place NAME: the latitude and longitude at start (and its zone in zoneText unless
  // --tz or --utc-offset gave one).
  std::optional<PlaceTexts> place;
  // The place at start was given with the zone (the web page's address gave its latitude
  // or longitude): no principal place is taken for the zone.
  bool placeGiven = false;
  // The user's own zone, for --now over a data file of a numbered zone: a name of the
  // zone database; empty for the system's (civil::Zone::SystemLocal). Tests fix it.
  std::string localZone;

  // --tz, --utc-offset, --now and --place imply --extended.
  bool Extended() const { return extended || !zoneText.empty() || now || place.has_value(); }
};

// The zone field's text at the start of a run over the data file's `stored` texts:
// --tz's or --utc-offset's (or --place's); for --now alone, the data file's zone when it
// is a name or an offset, else (a numbered zone of the classic form) the user's own zone
// when it is a name of the database. Empty: the data file's zone stays.
std::string StartingZoneText(const ProgramOptions& options, const ObservationTexts& stored);

// The place at start, put into `texts` (which hold the starting zone over the data
// file's `stored` texts): --place's, else, where the zone is not the one the data file
// was saved in, the zone's principal place. Returns the form's hint that says so, or ""
// when the data file's place stands.
std::string ApplyStartingPlace(ObservationTexts& texts, const ObservationTexts& stored, const ProgramOptions& options);

// The note on the form when the classic program opens the extended form for a data
// file that form saved.
inline constexpr const char* kExtendedFormNote =
    "This observation was saved by the extended form: it opens in that form.";

// A --place that names no place; one line naming up to three close names.
PlaceTexts PlaceOption(std::string_view name);

// The metres of `--elevation METRES`: a whole number from 0 to 9000. Throws UsageError
// naming the option as `face` spells it for any other text.
double ElevationMetres(const std::string& text, Face face = kSkymerionFace);

// The zone text for ProgramOptions::zoneText of `--tz NAME` (a name of the system's zone
// database, as given) or `--utc-offset ±H[.MM]` (east positive; given its sign, so that
// "5" stays an offset and is not taken for zone 5). Throws UsageError, one line naming
// the option as `face` spells it, for a text that is no such zone or is wider than the
// form's zone field.
std::string TzZoneText(std::string_view name, Face face = kSkymerionFace);
std::string UtcOffsetZoneText(std::string_view offset, Face face = kSkymerionFace);

}  // namespace sky::mainflow
