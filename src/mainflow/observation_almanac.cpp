// The almanac of an observation's local day.
#include "mainflow/observation_almanac.h"

#include "civil/calendar.h"

namespace sky::mainflow {

// The day count carries a day past its month's end into the next month, so 31/2/1990 comes back as
// 3/3/1990, and the window and the heading both use that date.
civil::CivilDate DateOfTexts(const ObservationTexts& texts) {
  // The cast drops any fraction: a day text of "15.7" still gives the 15th, although
  // LocalMinutesOf finds no instant in it.
  const auto whole = [](const std::string& t) { return static_cast<int>(ConvertNumber(t)); };
  return civil::DateOf(civil::DaysFrom1900(whole(texts.yearText), whole(texts.monthText), whole(texts.dayText)));
}

ObservationAlmanac AlmanacOfObservation(const ObservationTexts& texts, const civil::Zone& zone, std::int64_t utcSeconds,
                                        const AlmanacSettings& settings, const FieldTable& fields) {
  const civil::CivilDate date = DateOfTexts(texts);
  const almanac::Window window = almanac::LocalWindow(zone, date, settings.night);
  const bool timed = LocalMinutesOf(texts, fields).has_value();
  // The same test decides in WithObservationAlmanac whether utcSeconds is a real instant, so its
  // placeholder 0 is not taken for one here.
  const double reference = timed ? static_cast<double>(utcSeconds) : window.begin;
  // FieldValue rather than ConvertNumber, so that a hemisphere letter counts where the table
  // allows it: "13.4E" becomes -13.4, west being positive.
  const almanac::Place place{FieldValue(texts, kLatitudeField, fields), FieldValue(texts, kLongitudeField, fields),
                             settings.elevation};
  ObservationAlmanac result;
  result.almanac = almanac::ComputeAlmanac(window, place, settings.horizon, reference);
  result.heading.date = std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year);
  result.heading.zone = zone;
  result.heading.night = settings.night;
  return result;
}

namespace {

// The chart's almanac: the texts read with the extended fields, as --almanac reads them.
// `draw` is given it while its zone lives.
template <typename Draw>
std::string WithObservationAlmanac(const ObservationTexts& texts, double elevation, Draw draw) {
  const FieldTable& fields = kExtendedFields;
  const civil::Zone zone = ZoneOfField(texts.zoneText, fields);
  const auto local = LocalMinutesOf(texts, fields);
  // InstantOf may throw for a clock time the zone skips; texts without a whole minute bypass it
  // and still get an almanac.
  const std::int64_t utcSeconds = local ? zone.InstantOf(*local) : 0;
  const ObservationAlmanac a =
      AlmanacOfObservation(texts, zone, utcSeconds, {almanac::Horizon::kAlmanac, false, elevation}, fields);
  return draw(a);
}

}  // namespace

std::string ObservationChart(const ObservationTexts& texts, double elevation) {
  return WithObservationAlmanac(texts, elevation,
                                [](const ObservationAlmanac& a) { return almanac::AlmanacSvg(a.almanac, a.heading); });
}

// Differs from ObservationChart only in the renderer passed on, which keeps table and chart in
// agreement.
std::string ObservationEvents(const ObservationTexts& texts, double elevation) {
  return WithObservationAlmanac(
      texts, elevation, [](const ObservationAlmanac& a) { return almanac::AlmanacTable(a.almanac, a.heading); });
}

}  // namespace sky::mainflow
