// The page's address as an observation: the query parameters are named as the
// programs' options (extended, zone, date D/M/YYYY, time hh.mm, lat, long, and tz NAME,
// utc-offset ±H[.MM], now and place NAME, which imply extended, and elevation METRES for the
// almanac), so a calculation can be shared as a link and opened again. Reading checks every given
// text with the form's own checks; writing gives the address of an observation the
// form has accepted, which reads back to the same texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainflow/observation.h"

namespace sky::web {

struct AddressObservation {
  bool extended = false;  // the form takes the years 1600 to 2400, zone names and offsets
  bool now = false;       // the date and time fields start at the current minute
  double elevation = 0;   // the observer's metres above the sea, for the almanac and chart
  // The field texts the address gives, in field order (date gives day, month and year).
  std::array<std::optional<std::string>, mainflow::kFieldCount> fields;
  // One line for each parameter that cannot be used, saying why and what it must be.
  // When any of them concerns a field, no field of the address is used.
  std::vector<std::string> problems;
  bool fieldsRefused = false;

  bool GivesFields() const;
  const mainflow::FieldTable& fieldTable() const { return extended ? mainflow::kExtendedFields : mainflow::kFields; }
};

// Reads a query string ("?zone=8&date=21/12/1999", the "?" optional, "+" and %XX
// decoded). Each field text must be what could be typed into its field (printable,
// no longer than the field), be wholly a number as the field is written ("52,5",
// "5e1" and "52x" are not), and lie in the field's range of the table that `extended`
// chooses. A note's texts are cut to about 60 characters. tz and utc-offset give the zone field's text as the
// interactive program's --tz and --utc-offset do (a tz name must be in the zone
// database), in place of zone; now stands for date and time; elevation is checked as
// --elevation is (a bad one is noted and left at 0).
AddressObservation ReadAddress(std::string_view query);

// Whether the address asks for the extended form (extended, or tz, utc-offset or now,
// which imply it), as ReadAddress decides it. The page asks this before the program
// starts, to know whether to lay out the zone database.
bool ExtendedAddress(std::string_view query);

// The stored texts with the address's fields over them; when the address gives a field
// the stored texts' own fields are not checked here (the form checks them). The
// address is refused, with a problem line, where the result would put a given field out
// of range.
mainflow::ObservationTexts ApplyAddress(AddressObservation& address, mainflow::ObservationTexts stored);

// The query string ("?zone=2&date=19/4/1990&time=9.30&lat=40.4&long=80", "?extended&..."
// first when asked) of the texts, blanks after each text left out; a text the form took
// that is not wholly a number ("40.4N" in the 1900-1999 form) goes as the number the form
// read from it, so that the address reads back. In the extended form
// the zone goes as what its text is: "tz=Europe/Berlin", "utc-offset=%2B5.45" (which
// imply extended) or "extended&zone=2"; an elevation other than 0 follows as
// "&elevation=3640".
std::string AddressOf(const mainflow::ObservationTexts& texts, bool extended, double elevation = 0);

}  // namespace sky::web
