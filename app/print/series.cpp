// The stepping of a series of observations.
#include "series.h"

#include <charconv>

#include "civil/calendar.h"

namespace sky::print {
namespace {

// A whole number written as digits only, nothing else.
std::optional<int> Digits(std::string_view text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts a leading minus, so "-5" passes the two checks above with the value -5 and
  // is turned away only here.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return value;
}

void AppendNumber(std::string& out, int v) {
  // Sixteen bytes hold the longest 32-bit int, "-2147483648" with its 11 characters, so to_chars
  // cannot run out of room and ec needs no check.
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  (void)ec;
  out.append(buffer, end);
}

}  // namespace

std::optional<UntilInstant> ParseUntil(std::string_view text) {
  std::string_view date = text;
  std::string_view time;
  const auto comma = text.find(',');
  const bool hasTime = comma != std::string_view::npos;
  if (hasTime) {
    date = text.substr(0, comma);
    time = text.substr(comma + 1);
  }
  const auto slash1 = date.find('/');
  // With no first slash, npos is passed on, so the one test below covers both missing slashes. A
  // third slash stays in the year part, where Digits refuses it.
  const auto slash2 = slash1 == std::string_view::npos ? slash1 : date.find('/', slash1 + 1);
  if (slash2 == std::string_view::npos) return std::nullopt;
  const auto day = Digits(date.substr(0, slash1), 2);
  const auto month = Digits(date.substr(slash1 + 1, slash2 - slash1 - 1), 2);
  const auto year = Digits(date.substr(slash2 + 1), 4);
  // The order matters: DaysInMonth is reached only with a month from 1 to 12.
  if (!day || !month || !year || *month < 1 || *month > 12 || *day < 1 || *day > civil::DaysInMonth(*year, *month))
    return std::nullopt;

  int hours = 23, minutes = 59;  // a date alone takes in the whole day
  if (hasTime) {
    const auto point = time.find('.');
    // Without a point, npos makes substr take the whole text, so "9" means 9:00.
    const auto h = Digits(time.substr(0, point), 2);
    if (!h) return std::nullopt;
    hours = *h;
    minutes = 0;
    if (point != std::string_view::npos) {
      const std::string_view m = time.substr(point + 1);
      const auto mm = Digits(m, 2);
      if (!mm) return std::nullopt;
      minutes = m.size() == 1 ? *mm * 10 : *mm;  // hh.mm coding: 9.3 is 9:30
    }
    // Hour 24 passes only as 24.00, which comes out as 1440 minutes, the 0:00 of the next day.
    if (minutes > 59 || hours > 24 || (hours == 24 && minutes != 0)) return std::nullopt;
  }
  return UntilInstant{civil::DaysFrom1900(*year, *month, *day) * 1440 + hours * 60 + minutes, *year};
}

mainflow::ObservationTexts TextsAt(const mainflow::ObservationTexts& base, std::int64_t minutes) {
  // Division rounded down, because C++ rounds toward zero: minute -1 gives day -1 and clock 1439,
  // which is 23.59 on the day before. Plain division would give day 0 and a negative clock.
  const std::int64_t days = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
  const int clock = static_cast<int>(minutes - days * 1440);
  const civil::CivilDate date = civil::DateOf(days);
  mainflow::ObservationTexts t;
  t.zoneText = base.zoneText;
  t.latitudeText = base.latitudeText;
  t.longitudeText = base.longitudeText;
  AppendNumber(t.timeText, clock / 60);
  t.timeText += '.';
  // Minutes always take two digits: clock 545 gives hour 9, then 5 / 10 = 0 and 545 % 10 = 5, so
  // "9.05". The last digit can skip the % 60 because 60 is a multiple of 10.
  t.timeText += static_cast<char>('0' + clock % 60 / 10);
  t.timeText += static_cast<char>('0' + clock % 10);
  AppendNumber(t.dayText, date.day);
  AppendNumber(t.monthText, date.month);
  AppendNumber(t.yearText, date.year);
  return t;
}

SeriesStep Series::At(std::uint64_t i) const {
  mainflow::ZoneReadings readings(zone);
  return At(i, readings);
}

SeriesStep Series::At(std::uint64_t i, mainflow::ZoneReadings& readings) const {
  SeriesStep step;
  step.utcSeconds = startUtcSeconds + static_cast<std::int64_t>(i) * stepMinutes * 60;
  // Observation 0 keeps its texts exactly as given; through TextsAt a start time of "09.05" would
  // turn into "9.05".
  step.texts = i == 0 ? start : TextsAt(start, readings.At(step.utcSeconds).LocalMinutes(step.utcSeconds));
  return step;
}

}  // namespace sky::print
