// The place of a zone, and places by name.
#include "mainflow/zone_place.h"

#include <cmath>
#include <cstdio>

#include "civil/zone.h"
#include "text/text.h"

namespace sky::mainflow {

namespace {

// Two decimals (about a kilometre), trailing zeros dropped: "52.5", "-13.37", "0".
std::string Decimal(double v) {
  // The buffer has ample room for a latitude or longitude, the values passed here; the longest,
  // such as "-179.99", takes seven characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // The loop above stops at the decimal point at the latest, so zeros of the whole part survive:
  // "100.00" becomes "100." and then "100".
  if (s.back() == '.') s.pop_back();
  // A small negative value rounds to "-0.00" and is stripped to "-0"; the sign goes, so that the
  // field shows a plain zero.
  if (s == "-0") s = "0";
  return s;
}

// The letter carries the sign, so the number is formed from the absolute value: -13.37 with 'N'
// and 'S' gives "13.37 S". A value that rounds to zero takes the positive letter whatever its
// sign, so -0.004 gives "0 N".
std::string Degrees(double v, char positive, char negative) {
  const std::string magnitude = Decimal(std::fabs(v));
  return magnitude + " " + (magnitude == "0" || v >= 0 ? positive : negative);
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Reads the text by the extended form's rules, whichever form is in use, and turns a ZoneError
// into an empty result; other exceptions pass through.
std::optional<civil::Zone> Resolved(std::string_view text) {
  try {
    return ZoneOfField(text, kExtendedFields);
  } catch (const civil::ZoneError&) {
    return std::nullopt;
  }
}

}  // namespace

PlaceTexts TextsOfPlace(const civil::Place& place) {
  PlaceTexts t;
  t.zone = place.zone;
  t.name = place.name;
  t.latitudeText = Decimal(place.latitude);
  t.longitudeText = Decimal(-place.longitude);  // the fields count west positive
  // The readable form takes the longitude unnegated, east positive: 139.74 is "-139.74" in the
  // field but "139.74 E" here.
  t.degrees = Degrees(place.latitude, 'N', 'S') + " " + Degrees(place.longitude, 'E', 'W');
  return t;
}

std::string PlaceNote(const PlaceTexts& place) {
  return "the place is " + place.name + ", " + place.degrees + ", the principal place of " + place.zone +
         " in the zone database";
}

std::string PlaceHint(const PlaceTexts& place) {
  return "Place: " + place.name + ", " + place.degrees + ", the zone's principal place";
}

std::optional<PlaceTexts> PrincipalPlace(std::string_view zoneText) {
  const auto zone = Resolved(zoneText);
  // Checked before the table is loaded, so a numbered zone or an offset costs no table read.
  if (!zone || zone->kind() != civil::Zone::Kind::kNamed) return std::nullopt;
  try {
    const civil::PlaceTable table = civil::PlaceTable::Load();
    // The row is turned into strings of its own while the table is still in scope; the pointer
    // must not outlive it.
    if (const civil::Place* p = civil::PlaceOfZone(table, zone->label())) return TextsOfPlace(*p);
  } catch (const civil::ZoneError&) {
    // No table: no place to take; the stored or given place stands.
  }
  return std::nullopt;
}

PlaceTexts PlaceNamed(std::string_view name) {
  // Unlike PrincipalPlace, this lets a ZoneError from loading the table reach the caller, since
  // the user asked for a place by name.
  const civil::PlaceTable table = civil::PlaceTable::Load();
  if (const civil::Place* p = table.Named(name)) return TextsOfPlace(*p);
  std::string message = text::Quoted(name) + " is not a place of the zone database";
  const auto close = table.CloseNames(name);
  if (close.empty()) {
    message += "; give a zone's city, such as Berlin, New York or Sao Paulo";
  } else {
    message += "; did you mean ";
    // Three names read "A, B or C" and two "A or B". The first name is tested before the last, so
    // a single name gets no " or ".
    for (std::size_t i = 0; i < close.size(); ++i)
      message += (i == 0 ? "" : i + 1 == close.size() ? " or " : ", ") + close[i];
    message += "?";
  }
  throw civil::ZoneError(message);
}

bool SameZone(std::string_view storedZoneText, std::string_view zoneText) {
  const auto a = Resolved(storedZoneText), b = Resolved(zoneText);
  if (!a || !b || a->kind() != b->kind()) return false;
  switch (a->kind()) {
    case civil::Zone::Kind::kNumbered: return a->number() == b->number();
    // A fixed offset is the same at every instant, so comparing at instant 0 is enough.
    case civil::Zone::Kind::kFixedOffset: return a->At(0) == b->At(0);
    case civil::Zone::Kind::kNamed: {
      // Equal names agree without the table, so a zone that has no row there still matches itself.
      if (Trimmed(a->label()) == Trimmed(b->label())) return true;
      // An alias and its zone: the same row of the table, when both have one.
      const auto pa = PrincipalPlace(a->label()), pb = PrincipalPlace(b->label());
      // Both rows must exist: two different names that lack a place do not count as the same zone.
      return pa && pb && pa->zone == pb->zone;
    }
  }
  return false;
}

// Leaves zoneText alone; a caller that wants the place's zone as well has to set it separately.
void PutPlace(ObservationTexts& texts, const PlaceTexts& place) {
  texts.latitudeText = place.latitudeText;
  texts.longitudeText = place.longitudeText;
}

}  // namespace sky::mainflow
