// The three output formats of the batch tool. An ObservationWriter runs one calculation
// pass over an observation's field texts, through the same dispatch as the interactive
// program, and appends what the pass shows (pages) or computes (CSV rows, a JSON
// object) to a text buffer. Each writer owns its state and display, so writers on
// different threads never share anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  bool utcOffsets = false;       // a given zone: CSV and JSON carry each utcOffset
};

// The display's rows with trailing blanks trimmed, each ended by a line feed: one page.
void AppendPageText(const console::Display& display, std::string& out);

// The text written before the first observation (the CSV header, the "[" of a JSON
// series) and after the last one.
std::string Prologue(const OutputSettings& settings);
std::string Epilogue(const OutputSettings& settings);

// Cache-line aligned: writers on different threads are written all the time, and must
// not share a line at their edges.
class alignas(64) ObservationWriter {
 public:
  explicit ObservationWriter(const OutputSettings& settings);

  // One pass over `texts`, which must pass the form's checks; `index` is the
  // observation's place in the series (0 for the first or only one). Appends to out.
  void Write(const mainflow::ObservationTexts& texts, std::uint64_t index, std::string& out);
  // The same in a given zone when step.zone is set: its wall-clock time and offset.
  void Write(const SeriesStep& step, std::uint64_t index, std::string& out);

 private:
  void WriteObservation(const mainflow::ObservationTexts& texts, const ZoneReading* zone, std::uint64_t index,
                        std::string& out);
  void OnStage(mainflow::Stage stage, bool pageShown);
  void Page(mainflow::Stage stage);
  void JsonStage(mainflow::Stage stage, bool pageShown);
  void CsvStage(mainflow::Stage stage, bool pageShown);

  OutputSettings settings_;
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
