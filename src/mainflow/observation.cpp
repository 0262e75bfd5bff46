// The field texts of the observation: access by field, numeric conversion, ranges.
#include "mainflow/observation.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "civil/calendar.h"
#include "text/text.h"

namespace sky::mainflow {

std::string& ObservationTexts::field(int i) {
  return const_cast<std::string&>(static_cast<const ObservationTexts&>(*this).field(i));
}

const std::string& ObservationTexts::field(int i) const {
  switch (i) {
    case 0: return zoneText;
    case 1: return timeText;
    case 2: return dayText;
    case 3: return monthText;
    case 4: return yearText;
    case 5: return latitudeText;
    case 6: return longitudeText;
    default: throw std::out_of_range("observation field index");
  }
}

double ConvertNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
  }
  if (!digits) return 0;
  // The correctly rounded double of the prefix we have isolated (sign, digits, point,
  // digits: nothing strtod would read differently from from_chars, which not every C++
  // library has for doubles). A value too large to hold is the infinity, one too small
  // the underflowed value.
  const std::string number(text.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

namespace {

// A zone text that is an offset, a name or a zone file's path rather than a number: its
// first character after blanks is a sign, a letter or a slash.
bool ZoneByName(std::string_view text) {
  const std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  const char c = text[i];
  return c == '+' || c == '-' || c == '/' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool NamesAZone(std::string_view text, const FieldTable& fields) {
  try {
    ZoneOfField(text, fields);
    return true;
  } catch (const civil::ZoneError&) {
    return false;
  }
}

// A number that must be whole to within rounding noise; its value as an integer.
std::optional<std::int64_t> Whole(double v) {
  const double r = std::nearbyint(v);
  if (!(std::fabs(v - r) <= 1e-6)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

}  // namespace

double FieldValue(const ObservationTexts& texts, int i, const FieldTable& fields) {
  const std::string& text = texts.field(i);
  if (!fields[static_cast<std::size_t>(i)].asWritten) return ConvertNumber(text);
  if (i == kTimeField) {
    std::string clock = text;
    if (const auto colon = clock.find(':'); colon != std::string::npos) clock[colon] = '.';
    return ConvertNumber(clock);
  }
  if (i == kLatitudeField || i == kLongitudeField) {
    std::string_view t = text;
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty()) return 0;
    const char c = static_cast<char>(t.back() & ~0x20);  // upper case
    const char positive = i == kLatitudeField ? 'N' : 'W';
    const char negative = i == kLatitudeField ? 'S' : 'E';
    if (c == positive || c == negative) {
      const double v = ConvertNumber(t.substr(0, t.size() - 1));
      return c == negative ? -v : v;
    }
  }
  return ConvertNumber(text);
}

bool ReadsWhole(std::string_view text, int i, const FieldTable& fields) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  const bool asWritten = fields[static_cast<std::size_t>(i)].asWritten;
  if (asWritten && (i == kLatitudeField || i == kLongitudeField)) {
    const char c = static_cast<char>(text.back() & ~0x20);  // upper case
    if (i == kLatitudeField ? (c == 'N' || c == 'S') : (c == 'W' || c == 'E')) text.remove_suffix(1);
  }
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool digits = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, digits = true;
  if (at < text.size() && (text[at] == '.' || (asWritten && i == kTimeField && text[at] == ':'))) {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, digits = true;
  }
  return digits && at == text.size();
}

bool MinutesBelow60(const ObservationTexts& texts, const FieldTable& fields) {
  if (!fields[kTimeField].asWritten) return true;
  const double time = FieldValue(texts, kTimeField, fields);
  const double hours = std::floor(time);
  // Two decimals stored in binary: 8.59 is a little under or over 59 hundredths.
  return (time - hours) * 100 < 59.5;
}

int FirstInvalidField(const ObservationTexts& texts, const FieldTable& fields) {
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldSpec& f = fields[static_cast<std::size_t>(i)];
    if (f.zoneNames && ZoneByName(texts.field(i))) {
      if (!NamesAZone(texts.field(i), fields)) return i;
      continue;
    }
    if (f.asWritten && !ReadsWhole(texts.field(i), i, fields)) return i;
    const double v = FieldValue(texts, i, fields);
    if (v < f.low || v > f.high) return i;
    // A text the classic reading would take for another value ("13.4E" as 13.4 west,
    // "8:30" as 8.00) is refused rather than computed for a place or time not meant.
    if (!f.asWritten && FieldValue(texts, i, kExtendedFields) != v) return i;
    if (i == kTimeField && !MinutesBelow60(texts, fields)) return i;
  }
  return -1;
}

bool LooksSavedByExtendedForm(const ObservationTexts& texts) {
  const double year = ConvertNumber(texts.yearText);
  const bool extendedYear = (year < kFields[kYearField].low || year > kFields[kYearField].high) &&
                            year >= kExtendedFields[kYearField].low && year <= kExtendedFields[kYearField].high;
  return ZoneByName(texts.zoneText) || extendedYear;
}

bool WrittenByExtendedForm(const ObservationTexts& texts) {
  return LooksSavedByExtendedForm(texts) && FirstInvalidField(texts, kExtendedFields) < 0;
}

civil::Zone ZoneOfField(std::string_view zoneText, const FieldTable& fields) {
  if (fields[kZoneField].zoneNames && ZoneByName(zoneText)) return civil::Zone::FromText(zoneText);
  // The zone number as the time base rounds it to its table entry.
  const double number = std::nearbyint(static_cast<double>(static_cast<float>(ConvertNumber(zoneText))));
  if (!(number >= civil::kFirstZone && number <= civil::kLastZone))
    throw civil::ZoneError("zone " + text::Quoted(zoneText) + " is not one of the numbered zones 1 to 9");
  return civil::Zone::Numbered(static_cast<int>(number));
}

std::optional<std::int64_t> LocalMinutesOf(const ObservationTexts& texts, const FieldTable& fields) {
  const auto day = Whole(ConvertNumber(texts.dayText));
  const auto month = Whole(ConvertNumber(texts.monthText));
  const auto year = Whole(ConvertNumber(texts.yearText));
  const double time = FieldValue(texts, kTimeField, fields);
  const double hours = std::floor(time);
  const auto minutes = Whole((time - hours) * 100);
  if (!day || !month || !year || !minutes || *month < 1 || *month > 12) return std::nullopt;
  const std::int64_t days =
      civil::DaysFrom1900(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day));
  return days * 1440 + static_cast<std::int64_t>(hours) * 60 + *minutes;
}

ephemeris::PassZone PassZoneOf(const civil::Reading& r) {
  ephemeris::PassZone z;
  const double offset = static_cast<double>(r.offsetSeconds) / 3600;
  const double save = static_cast<double>(r.saveSeconds) / 3600;
  // From 0, so that GMT is +0 as its table entry is, not -0.
  z.hoursToGmt = static_cast<float>(0 - offset);
  z.daylightHour = static_cast<float>(save);
  // The standard time's meridian, west positive: 15 degrees for every hour behind UTC.
  z.meridian = static_cast<float>((save - offset) * 15);
  z.abbreviation = r.abbreviation;
  return z;
}

void ParseObservation(const ObservationTexts& texts, const civil::Zone& zone, std::int64_t utcSeconds,
                      ephemeris::State& s, const FieldTable& fields) {
  ParseObservation(texts, zone, zone.At(utcSeconds), s, fields);
}

void ParseObservation(const ObservationTexts& texts, const civil::Zone& zone, const civil::Reading& reading,
                      ephemeris::State& s, const FieldTable& fields) {
  ephemeris::Observation& o = s.observation;
  // The number as typed (the table entry is its rounded value); no number for a zone
  // given by name or offset.
  o.zoneNumber = zone.kind() == civil::Zone::Kind::kNumbered ? static_cast<float>(ConvertNumber(texts.zoneText)) : 0.0f;
  o.localTime = FieldValue(texts, kTimeField, fields);
  o.day = ConvertNumber(texts.dayText);
  o.month = static_cast<float>(ConvertNumber(texts.monthText));
  o.year = static_cast<float>(ConvertNumber(texts.yearText));
  o.latitude = static_cast<float>(FieldValue(texts, kLatitudeField, fields));
  o.longitude = static_cast<float>(FieldValue(texts, kLongitudeField, fields));
  s.zone = PassZoneOf(reading);
}

void ParseObservation(const ObservationTexts& texts, const civil::Zone& zone, ephemeris::State& s,
                      const FieldTable& fields) {
  std::int64_t utcSeconds = 0;  // a zone of one offset reads the same at any instant
  if (zone.kind() == civil::Zone::Kind::kNamed) {
    const auto local = LocalMinutesOf(texts, fields);
    if (!local)
      throw civil::ZoneError("in " + zone.label() +
                             " the observation needs a whole day, month and year and a time in whole minutes");
    utcSeconds = zone.InstantOf(*local);
  }
  ParseObservation(texts, zone, utcSeconds, s, fields);
}

}  // namespace sky::mainflow
