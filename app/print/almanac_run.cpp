// The batch tool's almanac: one almanac per observation of the series, each for the
// observation's local date in its zone.
#include "almanac_run.h"

#include "almanac/almanac_calendar.h"
#include "almanac/almanac_text.h"
#include "mainflow/observation_almanac.h"

namespace sky::print {

// Computes an almanac for each step of the series and appends it, in the one chosen format, to a
// single buffer that goes to `streams.out` in pieces. The CSV header and the JSON and ICS openings
// go in before the loop, the closings after it.
void RunAlmanac(const PrintRequest& request, const PrintStreams& streams) {
  const Series& series = request.series;
  const civil::Zone& zone = series.zone;
  const AlmanacFormat format = request.almanac.format;
  const bool json = format == AlmanacFormat::kJson;
  const bool csv = format == AlmanacFormat::kCsv;
  std::string text;
  if (csv) text += almanac::AlmanacCsvHeader();
  if (format == AlmanacFormat::kIcs) text += almanac::IcsBegin();
  // The calendar and the calendar file have one entry a day, however often the
  // series steps within it.
  std::string lastDate, clock;
  // Three steps give "[\n" A ",\n" B ",\n" C "\n]\n"; a single observation stays a bare object.
  // The closing bracket below tests the same condition.
  if (json && series.count > 1) text += "[\n";
  for (std::uint64_t i = 0; i < series.count; ++i) {
    const SeriesStep step = series.At(i);
    const mainflow::ObservationAlmanac oa = mainflow::AlmanacOfObservation(
        step.texts, zone, step.utcSeconds, {request.almanac.horizon, request.almanac.night, request.almanac.elevation},
        request.output.fields);
    const almanac::Almanac& a = oa.almanac;
    const almanac::Heading& heading = oa.heading;
    const bool daily = format == AlmanacFormat::kCalendar || format == AlmanacFormat::kIcs;
    // Compares with the previous step only, which suffices while equal dates are adjacent. The
    // almanac has been calculated by now, so a skipped step still costs its calculation.
    if (daily && heading.date == lastDate) continue;
    lastDate = heading.date;
    if (format == AlmanacFormat::kSvg) text += almanac::AlmanacSvg(a, heading, request.almanac.bodies);
    else if (format == AlmanacFormat::kCalendar) {
      if (i == 0) text += almanac::CalendarHeading(a, heading);
      text += almanac::CalendarLine(a, heading, clock);
    } else if (format == AlmanacFormat::kIcs) text += almanac::IcsEvents(a, heading);
    else if (json) {
      if (i > 0) text += ",\n";
      std::string object = almanac::AlmanacJson(a, heading);
      // The object's last character gives way to the separator or closing bracket that follows;
      // the object must not be empty here.
      if (series.count > 1) object.pop_back();
      text += object;
    } else if (csv) text += almanac::AlmanacCsv(a, heading);
    else {
      if (i > 0) text += '\n';
      text += almanac::AlmanacTable(a, heading);
    }
    // Past 65536 characters the buffer is written and emptied, so a long series is not held in
    // memory whole.
    if (text.size() > (1u << 16)) {
      if (!streams.out(text)) OutputFailed(streams);
      text.clear();
    }
  }
  if (json && series.count > 1) text += "\n]\n";
  if (format == AlmanacFormat::kCalendar) text += almanac::CalendarLegend();
  if (format == AlmanacFormat::kIcs) text += almanac::IcsEnd();
  // Sends whatever the last flush left, which may be nothing.
  if (!streams.out(text)) OutputFailed(streams);
}

}  // namespace sky::print
