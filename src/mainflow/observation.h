// The observation as the form holds it: seven field texts, their place on the form,
// their ranges, and their conversion to numbers. Shared by the interactive program and
// the batch tool, so that both accept exactly the same texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ephemeris/state.h"
#include "ephemeris/zone_names.h"

namespace sky::mainflow {

inline constexpr int kFieldCount = 7;

// The seven field texts, in field order (also the line order of the data file).
struct ObservationTexts {
  std::string zoneText;
  std::string timeText;
  std::string dayText;
  std::string monthText;
  std::string yearText;
  std::string latitudeText;
  std::string longitudeText;

  // Field i, 0..6 in field order.
  std::string& field(int i);
  const std::string& field(int i) const;
  friend bool operator==(const ObservationTexts&, const ObservationTexts&) = default;
};

struct FieldSpec {
  const char* name;   // the field text's name, e.g. "zoneText"
  const char* label;  // what a user calls it, e.g. "zone"
  int row;            // form row; every field starts at column 39
  int width;          // columns read back from the screen
  int firstColumn;    // columns the cursor may take
  int lastColumn;
  double low;  // accepted range, inclusive
  double high;
};

inline constexpr int kFieldColumn = 39;

// The seven fields with their places, cursor columns and ranges. The checks and the
// editor take a table of them, so that a wider range is another table, not other code.
using FieldTable = std::array<FieldSpec, kFieldCount>;

inline constexpr int kYearField = 4;

inline constexpr FieldTable kFields{{
    {"zoneText", "zone", 13, 1, 39, 39, ephemeris::kFirstZone, ephemeris::kLastZone},
    {"timeText", "time", 14, 5, 39, 43, 0, 24},
    {"dayText", "day", 15, 2, 39, 40, 1, 31},
    {"monthText", "month", 16, 2, 39, 40, 1, 12},
    {"yearText", "year", 17, 5, 41, 42, 1900, 1999},
    {"latitudeText", "latitude", 18, 5, 39, 43, -90, 90},
    {"longitudeText", "longitude", 19, 6, 39, 44, -180, 180},
}};

// The extended observation: years 1600 to 2400 on the Gregorian calendar, and the cursor
// may reach all four digits of the year (the default form reaches only the last two,
// which cannot turn 1994 into 2026).
inline constexpr FieldTable ExtendedFields() {
  FieldTable t = kFields;
  t[kYearField].firstColumn = 39;
  t[kYearField].low = 1600;
  t[kYearField].high = 2400;
  return t;
}
inline constexpr FieldTable kExtendedFields = ExtendedFields();

// The number a text begins with: leading blanks skipped, an optional sign, digits with
// an optional decimal point; it stops at the first character that cannot continue the
// number, and a text that does not begin with a number is 0 ("40.4N" is 40.4).
double ConvertNumber(std::string_view text);

// Index (0..6) of the first field whose number lies outside its range, or -1.
int FirstInvalidField(const ObservationTexts& texts, const FieldTable& fields = kFields);

// The seven texts as numbers, each stored in its own precision.
void ParseObservation(const ObservationTexts& texts, ephemeris::Observation& observation);

}  // namespace sky::mainflow
