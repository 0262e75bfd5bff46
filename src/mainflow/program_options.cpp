// The zone options of the interactive program.
#include "mainflow/program_options.h"

#include "civil/zone.h"
#include "mainflow/observation.h"
#include "text/text.h"

namespace sky::mainflow {

namespace {

std::string Fitted(const std::string& option, std::string text) {
  if (text.size() > static_cast<std::size_t>(kZoneNameWidth))
    throw UsageError(option + " " + text + ": longer than the form's zone field of " + std::to_string(kZoneNameWidth) +
                     " columns");
  return text;
}

}  // namespace

std::string TzZoneText(std::string_view name, Face face) {
  const std::string option = Spelled("tz", face);
  try {
    return Fitted(option, civil::Zone::Named(name).label());
  } catch (const civil::ZoneError& e) {
    throw UsageError(option + ": " + e.what());
  }
}

std::string UtcOffsetZoneText(std::string_view offset, Face face) {
  const std::string option = Spelled("utc-offset", face);
  std::string text(offset);
  if (!text.empty() && text.front() != '+' && text.front() != '-') text.insert(0, 1, '+');
  try {
    civil::Zone::FixedOffset(text);
  } catch (const civil::ZoneError& e) {
    throw UsageError(option + ": " + e.what());
  }
  return Fitted(option, text);
}

double ElevationMetres(const std::string& text, Face face) {
  const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(text) > 9000)
    throw UsageError(Spelled("elevation", face) + " " + text::Quoted(text) +
                     " must be a whole number of metres from 0 to 9000");
  return std::stoi(text);
}

PlaceTexts PlaceOption(std::string_view name) {
  try {
    return PlaceNamed(name);
  } catch (const civil::ZoneError& e) {
    throw UsageError(std::string("--place: ") + e.what());
  }
}

std::string StartingZoneText(const ProgramOptions& options, const ObservationTexts& stored) {
  if (!options.zoneText.empty()) return options.zoneText;
  if (options.place) return options.place->zone;
  if (!options.now) return "";
  // A zone the extended form saved is the user's choice; a numbered zone is the classic
  // form's, and says nothing of where the user is.
  const auto first = stored.zoneText.find_first_not_of(' ');
  if (first != std::string::npos && !(stored.zoneText[first] >= '0' && stored.zoneText[first] <= '9')) return "";
  try {
    const civil::Zone own =
        options.localZone.empty() ? civil::Zone::SystemLocal() : civil::Zone::Named(options.localZone);
    // Only a zone that has a place of its own: else the clock would be the user's and the
    // place the data file's, of another zone.
    if (own.kind() != civil::Zone::Kind::kNamed || !PrincipalPlace(own.label())) return "";
    return TzZoneText(own.label());
  } catch (const std::runtime_error&) {
    return "";  // no zone of the database to go by: the data file's stays
  }
}

std::string ApplyStartingPlace(ObservationTexts& texts, const ObservationTexts& stored, const ProgramOptions& options) {
  if (options.place) {
    PutPlace(texts, *options.place);
    return PlaceHint(*options.place);
  }
  if (options.placeGiven || SameZone(stored.zoneText, texts.zoneText)) return "";
  const auto place = PrincipalPlace(texts.zoneText);
  if (!place) return "";
  PutPlace(texts, *place);
  return PlaceHint(*place);
}

}  // namespace sky::mainflow
