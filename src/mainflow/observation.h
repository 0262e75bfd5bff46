// The observation as the form holds it: seven field texts, their place on the form,
// their ranges, and their conversion to numbers. Shared by the interactive program and
// the batch tool, so that both accept exactly the same texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "civil/numbered_zones.h"
#include "civil/zone.h"
#include "ephemeris/state.h"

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
  // The zone field only: it also takes an offset with its sign or a zone name of the
  // system's database, which then has no numeric range.
  bool zoneNames;
  // The value as people write it (FieldValue): a time "8:30" and minutes below 60, a
  // latitude "33.9S", a longitude "13.4E".
  bool asWritten;
};

inline constexpr int kFieldColumn = 39;

// The seven fields with their places, cursor columns and ranges. The checks and the
// editor take a table of them, so that a wider range is another table, not other code.
using FieldTable = std::array<FieldSpec, kFieldCount>;

inline constexpr int kYearField = 4;

inline constexpr FieldTable kFields{{
    {"zoneText", "zone", 13, 1, 39, 39, civil::kFirstZone, civil::kLastZone, false, false},
    {"timeText", "time", 14, 5, 39, 43, 0, 24, false, false},
    {"dayText", "day", 15, 2, 39, 40, 1, 31, false, false},
    {"monthText", "month", 16, 2, 39, 40, 1, 12, false, false},
    {"yearText", "year", 17, 5, 41, 42, 1900, 1999, false, false},
    {"latitudeText", "latitude", 18, 5, 39, 43, -90, 90, false, false},
    {"longitudeText", "longitude", 19, 6, 39, 44, -180, 180, false, false},
}};

inline constexpr int kZoneField = 0;
inline constexpr int kTimeField = 1;
inline constexpr int kLatitudeField = 5;
inline constexpr int kLongitudeField = 6;
// The longest zone name in common use, America/Argentina/ComodRivadavia.
inline constexpr int kZoneNameWidth = 32;

// The extended observation: years 1600 to 2400 on the Gregorian calendar, and the cursor
// may reach all four digits of the year (the classic form reaches only the last two,
// which cannot turn 1994 into 2026); the zone may be an offset or a zone name; place and
// time are read as people write them, latitude and longitude with two decimals and a
// sign or a hemisphere ("-34.93", "151.21E").
inline constexpr FieldTable ExtendedFields() {
  FieldTable t = kFields;
  for (FieldSpec& f : t) f.asWritten = true;
  t[kLatitudeField].width = 6;
  t[kLatitudeField].lastColumn = kFieldColumn + 6 - 1;
  t[kLongitudeField].width = 7;
  t[kLongitudeField].lastColumn = kFieldColumn + 7 - 1;
  t[kYearField].firstColumn = 39;
  t[kYearField].low = 1600;
  t[kYearField].high = 2400;
  t[kZoneField].width = kZoneNameWidth;
  t[kZoneField].lastColumn = kFieldColumn + kZoneNameWidth - 1;
  t[kZoneField].zoneNames = true;
  return t;
}
inline constexpr FieldTable kExtendedFields = ExtendedFields();

// The number a text begins with: leading blanks skipped, an optional sign, digits with
// an optional decimal point; it stops at the first character that cannot continue the
// number, and a text that does not begin with a number is 0 ("40.4N" is 40.4).
double ConvertNumber(std::string_view text);

// The number of field text i as `fields` reads it: ConvertNumber, or where the table reads
// values as people write them, a time with a colon ("8:30" is 8.30), a latitude with N or
// S after it ("33.9S" is -33.9) and a longitude with W or E (west positive: "13.4E" is
// -13.4), in either case.
double FieldValue(const ObservationTexts& texts, int i, const FieldTable& fields = kFields);

// Whether the text, blanks around it aside, is all number as the table reads field i:
// a sign, digits and a point with digits, and nothing after them but, where the table
// reads values as people write them, a time's colon for its point and a latitude's or
// longitude's hemisphere letter. "52x", "5e1" and "x" are not ("x" would read as 0).
bool ReadsWhole(std::string_view text, int i, const FieldTable& fields = kFields);

// Where the table reads values as people write them, a time's minutes (its two
// decimals) must be below 60; true when they are, or the table takes any.
bool MinutesBelow60(const ObservationTexts& texts, const FieldTable& fields = kFields);

// Index (0..6) of the first field whose number lies outside its range, or -1. A zone
// field that takes names is valid when it names a zone (ZoneOfField); a time whose
// minutes must be below 60 is valid only then. Where the table reads values as people
// write them, a text must also read whole (ReadsWhole).
int FirstInvalidField(const ObservationTexts& texts, const FieldTable& fields = kFields);

// Whether texts the classic form refuses are an observation the extended form saved:
// every field passes the extended form's checks, and the zone is a name or an offset or
// the year lies outside 1900 to 1999, which only that form writes. A "13.4E" beside a
// numbered zone and a year of the century is not enough: the classic form refuses it.
bool WrittenByExtendedForm(const ObservationTexts& texts);
// The part of that judgement that needs no zone database: the zone begins with a letter
// or a sign, or the year lies in 1600 to 2400 outside 1900 to 1999. The web page asks it
// before the database is laid out, to know whether to lay it out.
bool LooksSavedByExtendedForm(const ObservationTexts& texts);

// The zone the zone field's text selects. A number is the numbered zone it rounds to,
// as the time base rounds it (the checks keep it within 1..9); where the table takes
// names, a text that begins with a sign is an offset and one that begins with a letter a
// zone name (civil::Zone::FromText). Throws civil::ZoneError for a text that selects no
// zone.
civil::Zone ZoneOfField(std::string_view zoneText, const FieldTable& fields = kFields);

// The local wall-clock minute of the date and time texts (minutes from 1 January 1900,
// 0:00, see civil/calendar.h); empty when the texts are not whole numbers (a fractional
// day, month or year, a time with more than two decimals), which no instant has. Minutes
// 60 to 99 and days past the month's end are carried the way the calculation itself
// counts them (9.75 is 10:15; 31/2/1990 is 3/3/1990).
std::optional<std::int64_t> LocalMinutesOf(const ObservationTexts& texts, const FieldTable& fields = kFields);

// Prepares a pass: the seven texts as numbers (as `fields` reads them), each stored in
// its own precision, and the pass's zone from `zone` as it reads at the instant
// `utcSeconds` (seconds from 1900, UTC). A numbered zone reads as its table entry at
// every instant.
void ParseObservation(const ObservationTexts& texts, const civil::Zone& zone, std::int64_t utcSeconds,
                      ephemeris::State& state, const FieldTable& fields = kFields);
// The same with the zone's reading at that instant already taken.
void ParseObservation(const ObservationTexts& texts, const civil::Zone& zone, const civil::Reading& reading,
                      ephemeris::State& state, const FieldTable& fields = kFields);
// The same at the instant of the texts' own date and time in `zone` (for a time the
// clocks pass twice, its first occurrence). Throws civil::ZoneError when a zone whose
// offset changes is given texts that name no instant, or a time the clocks skip.
void ParseObservation(const ObservationTexts& texts, const civil::Zone& zone, ephemeris::State& state,
                      const FieldTable& fields = kFields);

// The pass's zone values of a reading: hours to GMT, the standard meridian and the
// daylight hour as the zone table gives them for EST and EDT, and its abbreviation.
ephemeris::PassZone PassZoneOf(const civil::Reading& reading);

}  // namespace sky::mainflow
