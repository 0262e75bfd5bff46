// Calendar arithmetic and the stepping of a series of observations.
#include "series.h"

#include <charconv>
#include <cmath>

namespace sky::print {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian), the usual era-based count.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

const std::int64_t kDays1900 = DaysFromCivil(1900, 1, 1);

// A whole number written as digits only, nothing else.
std::optional<int> Digits(std::string_view text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return value;
}

// A number that must be whole to within rounding noise; its value as an integer.
std::optional<std::int64_t> Whole(double v) {
  const double r = std::nearbyint(v);
  if (!(std::fabs(v - r) <= 1e-6)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

void AppendNumber(std::string& out, int v) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  (void)ec;
  out.append(buffer, end);
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

std::int64_t DaysFrom1900(int year, int month, int day) {
  return DaysFromCivil(year, month, 1) - kDays1900 + (day - 1);
}

CivilDate DateOf(std::int64_t days) {
  const std::int64_t z = days + kDays1900;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<std::int64_t> InstantOf(const mainflow::ObservationTexts& texts) {
  const auto day = Whole(mainflow::ConvertNumber(texts.dayText));
  const auto month = Whole(mainflow::ConvertNumber(texts.monthText));
  const auto year = Whole(mainflow::ConvertNumber(texts.yearText));
  const double time = mainflow::ConvertNumber(texts.timeText);
  const double hours = std::floor(time);
  const auto minutes = Whole((time - hours) * 100);
  if (!day || !month || !year || !minutes || *month < 1 || *month > 12) return std::nullopt;
  const std::int64_t days = DaysFrom1900(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day));
  return days * 1440 + static_cast<std::int64_t>(hours) * 60 + *minutes;
}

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
  const auto slash2 = slash1 == std::string_view::npos ? slash1 : date.find('/', slash1 + 1);
  if (slash2 == std::string_view::npos) return std::nullopt;
  const auto day = Digits(date.substr(0, slash1), 2);
  const auto month = Digits(date.substr(slash1 + 1, slash2 - slash1 - 1), 2);
  const auto year = Digits(date.substr(slash2 + 1), 4);
  if (!day || !month || !year || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month))
    return std::nullopt;

  int hours = 23, minutes = 59;  // a date alone takes in the whole day
  if (hasTime) {
    const auto point = time.find('.');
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
    if (minutes > 59 || hours > 24 || (hours == 24 && minutes != 0)) return std::nullopt;
  }
  return UntilInstant{DaysFrom1900(*year, *month, *day) * 1440 + hours * 60 + minutes, *year};
}

mainflow::ObservationTexts TextsAt(const mainflow::ObservationTexts& base, std::int64_t minutes) {
  const std::int64_t days = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
  const int clock = static_cast<int>(minutes - days * 1440);
  const CivilDate date = DateOf(days);
  mainflow::ObservationTexts t;
  t.zoneText = base.zoneText;
  t.latitudeText = base.latitudeText;
  t.longitudeText = base.longitudeText;
  AppendNumber(t.timeText, clock / 60);
  t.timeText += '.';
  t.timeText += static_cast<char>('0' + clock % 60 / 10);
  t.timeText += static_cast<char>('0' + clock % 10);
  AppendNumber(t.dayText, date.day);
  AppendNumber(t.monthText, date.month);
  AppendNumber(t.yearText, date.year);
  return t;
}

mainflow::ObservationTexts Series::At(std::uint64_t i) const {
  if (i == 0) return start;
  return TextsAt(start, startMinutes + static_cast<std::int64_t>(i) * stepMinutes);
}

SeriesStep ZonedSeries::Step(const Series& series, std::uint64_t i) const {
  if (!zone) return {series.At(i), std::nullopt};
  SeriesStep step;
  step.zone = zone->At(startUtcSeconds + static_cast<std::int64_t>(i) * series.stepMinutes * 60);
  step.texts = i == 0 ? series.start : TextsAt(series.start, step.zone->localMinutes);
  return step;
}

}  // namespace sky::print
