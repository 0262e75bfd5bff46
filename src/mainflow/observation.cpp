// The field texts of the observation: access by field, numeric conversion, ranges.
#include "mainflow/observation.h"

#include <cstdlib>
#include <stdexcept>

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

int FirstInvalidField(const ObservationTexts& texts, const FieldTable& fields) {
  for (int i = 0; i < kFieldCount; ++i) {
    const double v = ConvertNumber(texts.field(i));
    const FieldSpec& f = fields[static_cast<std::size_t>(i)];
    if (v < f.low || v > f.high) return i;
  }
  return -1;
}

void ParseObservation(const ObservationTexts& texts, ephemeris::Observation& o) {
  o.zoneNumber = static_cast<float>(ConvertNumber(texts.zoneText));
  o.localTime = ConvertNumber(texts.timeText);
  o.day = ConvertNumber(texts.dayText);
  o.month = static_cast<float>(ConvertNumber(texts.monthText));
  o.year = static_cast<float>(ConvertNumber(texts.yearText));
  o.latitude = static_cast<float>(ConvertNumber(texts.latitudeText));
  o.longitude = static_cast<float>(ConvertNumber(texts.longitudeText));
}

}  // namespace sky::mainflow
