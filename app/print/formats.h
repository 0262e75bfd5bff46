// The output formats of the batch tool. An ObservationWriter runs one calculation pass
// over an observation's field texts, through the same dispatch as the interactive
// program, and its format writer appends what the pass shows (pages, the table) or
// computes (CSV rows, a JSON object) to a text buffer. Each writer owns its state and
// display, so writers on different threads never share anything.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "almanac/almanac.h"
#include "civil/zone.h"
#include "console/display.h"
#include "ephemeris/state.h"
#include "mainflow/civil_clock.h"
#include "mainflow/dispatch.h"
#include "mainflow/observation.h"
#include "reports/pages.h"
#include "series.h"

namespace sky::print {

enum class Format { kPages, kCsv, kJson, kTable };

struct OutputSettings {
  Format format = Format::kPages;
  mainflow::Dispatch dispatch;                      // from the option, as the options screen sets it
  std::string optionText = "1";                     // the option as given, for the JSON "option"
  bool series = false;                              // a JSON series is an array
  mainflow::FieldTable fields = mainflow::kFields;  // how the field texts are read
  // The horizon of a zone mode's searched risings and settings.
  almanac::Horizon horizon = almanac::Horizon::kAlmanac;
};

// The display's rows with trailing blanks trimmed, each ended by a line feed: one page.
void AppendPageText(const console::Display& display, std::string& out);

// The text written before the first observation (the CSV header, the "[" of a JSON
// series) and after the last one. A zone that is not numbered adds the utcOffset column.
std::string Prologue(const OutputSettings& settings, const civil::Zone& zone);
std::string Epilogue(const OutputSettings& settings);

struct Pass;

// One output format: what it writes before the first observation and after the last,
// and for each observation as its blocks run (Begin, then Stage after each block, then
// End). The pages, CSV, JSON and the table are each one of these.
class FormatWriter {
 public:
  virtual ~FormatWriter() = default;
  virtual std::string Prologue() const { return {}; }
  virtual std::string Epilogue() const { return {}; }
  virtual void Begin(const Pass&) {}
  virtual void Stage(const Pass& pass, mainflow::Stage stage, bool pageShown) = 0;
  virtual void End(const Pass&) {}
};

// The writer of settings.format; `civil` for a zone given by name or offset.
std::unique_ptr<FormatWriter> MakeFormatWriter(const OutputSettings& settings, bool civil);

// Cache-line aligned: writers on different threads are written all the time, and must
// not share a line at their edges.
class alignas(64) ObservationWriter {
 public:
  // Observations in `zone`; one that is not numbered has its utcOffset written in CSV
  // and JSON, and its clock times are the civil clock's (mainflow/civil_clock.h).
  ObservationWriter(const OutputSettings& settings, civil::Zone zone);
  ~ObservationWriter();

  // One pass over observation `index` of the series (in the writer's zone), whose texts
  // must pass the form's checks, at its instant. Appends to out.
  void Write(const Series& series, std::uint64_t index, std::string& out);

 private:
  void OnStage(mainflow::Stage stage, bool pageShown);
  Pass PassNow() const;

  OutputSettings settings_;
  mainflow::ZoneReadings zone_;  // the series' steps read on it
  // The route of every clock time written. A zone given by name or offset: CSV and JSON
  // carry each observation's utcOffset and every event's dated local time.
  mainflow::CivilClock clock_;
  std::unique_ptr<FormatWriter> format_;
  ephemeris::State state_;
  mainflow::StageHook hook_;

  // Per pass.
  const mainflow::StageClock* stage_ = nullptr;  // of the stage being written
  mainflow::StageClock noStage_;                 // before the first stage
  const mainflow::ObservationTexts* texts_ = nullptr;
  std::string* out_ = nullptr;
  std::uint64_t index_ = 0;
  std::string offsetText_;  // CSV and JSON: the observation's utcOffset, when given
};

}  // namespace sky::print
