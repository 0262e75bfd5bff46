// The place of today's sky: a zone given without a place stands for its principal place
// in the zone database (civil/places.h), and --place NAME (the address's place=) names
// one. Shared by the interactive program, the batch tool and the web page, so that all
// three take the same place for the same zone and say so in the same words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "civil/places.h"
#include "mainflow/observation.h"

namespace sky::mainflow {

// A place as the latitude and longitude fields hold it (north and west positive, at most
// two decimals: "35.65", "-139.74"), and as people read it ("35.65 N 139.74 E").
struct PlaceTexts {
  std::string zone;  // the place's zone, "Asia/Tokyo"
  std::string name;  // "Tokyo"
  std::string latitudeText;
  std::string longitudeText;
  std::string degrees;  // "35.65 N 139.74 E"
};
PlaceTexts TextsOfPlace(const civil::Place& place);

// The one line that says which place was taken for a zone, without the program's name:
// "the place is Tokyo, 35.65 N 139.74 E, the principal place of Asia/Tokyo in the zone
// database". The form's row has a shorter one that fits its 75 columns.
std::string PlaceNote(const PlaceTexts& place);
std::string PlaceHint(const PlaceTexts& place);

// The principal place of a zone text of the zone field: for a database name (its link's
// zone for an alias), the table's row; nothing for a number, an offset, a name the table
// lacks (UTC) or when the table cannot be read.
std::optional<PlaceTexts> PrincipalPlace(std::string_view zoneText);

// The place --place NAME names. Throws civil::ZoneError with one line that names up to
// three close names when the table has none of that name, or says why the table cannot
// be read.
PlaceTexts PlaceNamed(std::string_view name);

// Whether a place saved with the zone `storedZoneText` is a place of the zone `zoneText`:
// the two texts name the same zone. Database names must be the same name (the same
// zone under an alias counts too), numbered zones the same number, offsets the same
// offset; a number and a name never agree, as zone 2 (EST) says nothing of which of the
// many zones on Eastern time the place is in. A text that names no zone agrees with none.
bool SameZone(std::string_view storedZoneText, std::string_view zoneText);

// The texts with the place's latitude and longitude in their fields.
void PutPlace(ObservationTexts& texts, const PlaceTexts& place);

}  // namespace sky::mainflow
