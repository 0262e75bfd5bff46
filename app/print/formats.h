// The three output formats of the batch tool. An ObservationWriter runs one calculation
// pass over an observation's field texts, through the same dispatch as the interactive
// program, and appends what the pass shows (pages) or computes (CSV rows, a JSON
// object) to a text buffer. Each writer owns its state and display, so writers on
// different threads never share anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "civil/zone.h"
#include "console/display.h"
#include "ephemeris/state.h"
#include "mainflow/dispatch.h"
#include "mainflow/observation.h"
#include "series.h"

namespace sky::print {

enum class Format { kPages, kCsv, kJson, kTable };

struct OutputSettings {
  Format format = Format::kPages;
  mainflow::Dispatch dispatch;   // from the option, as the options screen sets it
  std::string optionText = "1";  // the option as given, for the JSON "option"
  bool series = false;           // a JSON series is an array
};

// The display's rows with trailing blanks trimmed, each ended by a line feed: one page.
void AppendPageText(const console::Display& display, std::string& out);

// The text written before the first observation (the CSV header, the "[" of a JSON
// series) and after the last one. A zone that is not numbered adds the utcOffset column.
std::string Prologue(const OutputSettings& settings, const civil::Zone& zone);
std::string Epilogue(const OutputSettings& settings);

// Cache-line aligned: writers on different threads are written all the time, and must
// not share a line at their edges.
class alignas(64) ObservationWriter {
 public:
  // Observations in `zone`; one that is not numbered has its utcOffset written in CSV
  // and JSON.
  ObservationWriter(const OutputSettings& settings, civil::Zone zone);

  // One pass over the step's texts, which must pass the form's checks, at its instant;
  // `index` is the observation's place in the series (0 for the first or only one).
  // Appends to out.
  void Write(const SeriesStep& step, std::uint64_t index, std::string& out);

 private:
  void OnStage(mainflow::Stage stage, bool pageShown);
  void Page(mainflow::Stage stage);
  void JsonStage(mainflow::Stage stage, bool pageShown);
  void CsvStage(mainflow::Stage stage, bool pageShown);

  OutputSettings settings_;
  civil::Zone zone_;
  bool utcOffsets_;  // CSV and JSON carry each observation's utcOffset
  ephemeris::State state_;
  console::Display display_;
  mainflow::StageHook hook_;

  // Per pass.
  std::string* out_ = nullptr;
  std::uint64_t index_ = 0;
  int pageCount_ = 0;
  std::string pages_;       // JSON: the names of the pages shown
  std::string blocks_;      // JSON: the blocks recorded so far
  std::string rowStart_;    // CSV: the observation's columns
  std::string helioCells_;  // CSV: the heliocentric cells of the current planet
  std::string timeCells_;   // CSV: the time base cells of the observation
  std::string offsetText_;  // CSV and JSON: the observation's utcOffset, when given
};

}  // namespace sky::print
