// The batch tool's almanac: one almanac per observation of the series, each for the
// observation's local date in its zone.
#include "almanac_run.h"

#include <cmath>
#include <exception>

#include "almanac/almanac_text.h"
#include "civil/calendar.h"
#include "mainflow/observation.h"

namespace sky::print {

int RunAlmanac(const PrintRequest& request, const PrintStreams& streams) {
  const Series& series = request.series;
  const civil::Zone& zone = series.zone;
  const AlmanacFormat format = request.almanac.format;
  const bool json = format == AlmanacFormat::kJson;
  const bool csv = format == AlmanacFormat::kCsv;
  std::string text;
  try {
    if (csv) text += almanac::AlmanacCsvHeader();
    if (json && series.count > 1) text += "[\n";
    for (std::uint64_t i = 0; i < series.count; ++i) {
      const SeriesStep step = series.At(i);
      const mainflow::ObservationTexts& texts = step.texts;
      const auto whole = [](const std::string& t) { return static_cast<int>(mainflow::ConvertNumber(t)); };
      const civil::CivilDate date =
          civil::DateOf(civil::DaysFrom1900(whole(texts.yearText), whole(texts.monthText), whole(texts.dayText)));
      const almanac::Window window = almanac::LocalWindow(zone, date, request.almanac.night);
      // The Moon's phase is for the observation's instant; one of fractional minutes has
      // none of its own, and takes the window's start.
      const bool timed = mainflow::LocalMinutesOf(texts, request.output.fields).has_value();
      const double reference = timed ? static_cast<double>(step.utcSeconds) : window.begin;
      const almanac::Place place{mainflow::FieldValue(texts, mainflow::kLatitudeField, request.output.fields),
                                 mainflow::FieldValue(texts, mainflow::kLongitudeField, request.output.fields)};
      const almanac::Almanac a = almanac::ComputeAlmanac(window, place, request.almanac.horizon, reference);
      almanac::Heading heading;
      heading.date = std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year);
      heading.zone = &zone;
      heading.night = request.almanac.night;
      if (format == AlmanacFormat::kSvg) text += almanac::AlmanacSvg(a, heading);
      else if (json) {
        if (i > 0) text += ",\n";
        std::string object = almanac::AlmanacJson(a, heading);
        if (series.count > 1) object.pop_back();
        text += object;
      } else if (csv) text += almanac::AlmanacCsv(a, heading);
      else {
        if (i > 0) text += '\n';
        text += almanac::AlmanacTable(a, heading);
      }
      if (text.size() > (1u << 16)) {
        if (!streams.out(text)) return kAlmanacWriteFailed;
        text.clear();
      }
    }
    if (json && series.count > 1) text += "\n]\n";
  } catch (const std::exception& e) {
    streams.err(std::string("skymerion-print: ") + e.what() + "\n");
    return kExitOutputFailed;
  }
  return streams.out(text) ? kExitOk : kAlmanacWriteFailed;
}

}  // namespace sky::print
