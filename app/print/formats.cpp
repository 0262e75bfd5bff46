// Pages, CSV and JSON of one calculation pass. The pass itself is the main flow's
// RunCalculation; this file only records what each block left, right after it ran.
#include "formats.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "quantities.h"
#include "reports/pages.h"
#include "reports/shortest.h"
#include "table.h"

namespace sky::print {
namespace {

using mainflow::Stage;

constexpr std::string_view kPageSeparator = "\f\n";

// The field texts that open every CSV row, in column order, each with the character
// after it: the date is one column, day/month/year.
using Texts = mainflow::ObservationTexts;
struct LeadingText {
  std::string Texts::*text;
  char after;
};
constexpr LeadingText kLeadingTexts[] = {
    {&Texts::dayText, '/'},  {&Texts::monthText, '/'},    {&Texts::yearText, ','},      {&Texts::timeText, ','},
    {&Texts::zoneText, ','}, {&Texts::latitudeText, ','}, {&Texts::longitudeText, ','},
};

// The quantity's shortest text at p, in the precision it is held in; returns the end.
char* WriteQuantity(char* p, const Quantity& q, const ephemeris::State& s, std::size_t planet) {
  const double v = q.value(s, planet);
  return q.single ? reports::WriteShortest(p, static_cast<float>(v)) : reports::WriteShortest(p, v);
}

// Appends what `write` puts into a stretch of at most `room` characters at the end.
template <typename Writer>
void AppendWritten(std::string& out, std::size_t room, Writer write) {
  const std::size_t start = out.size();
  out.resize(start + room);
  char* const end = write(out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendCsvText(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

void AppendCsvCells(std::string& out, std::span<const Quantity> columns, const ephemeris::State& s,
                    std::size_t planet) {
  AppendWritten(out, columns.size() * (1 + reports::kShortestMax), [&](char* p) {
    for (const Quantity& q : columns) {
      *p++ = ',';
      p = WriteQuantity(p, q, s, planet);
    }
    return p;
  });
}

void AppendEmptyCells(std::string& out, std::span<const Quantity> columns) { out.append(columns.size(), ','); }

void AppendCsvHeader(std::string& out, std::span<const Quantity> columns) {
  for (const Quantity& q : columns) {
    out += ',';
    out += q.name;
  }
}

// The planet's name without the blanks that pad it to seven characters.
std::string_view PlanetName(const ephemeris::State& s, std::size_t planet) {
  std::string_view name = s.elements.bodyName[planet];
  const auto end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

std::size_t PlanetIndex(const ephemeris::State& s) {
  return static_cast<std::size_t>(ephemeris::PlanetSlot(s.planets));
}

void AppendJsonValues(std::string& out, std::span<const Quantity> list, const ephemeris::State& s, std::size_t planet,
                      bool first) {
  std::size_t room = 0;
  for (const Quantity& q : list) room += std::strlen(q.name) + 4 + reports::kShortestMax;
  AppendWritten(out, room, [&](char* p) {
    for (const Quantity& q : list) {
      if (!first) *p++ = ',';
      first = false;
      *p++ = '"';
      const std::size_t n = std::strlen(q.name);
      std::memcpy(p, q.name, n);
      p += n;
      *p++ = '"';
      *p++ = ':';
      // JSON has no NaN or infinity; such a value is written as null.
      if (!std::isfinite(q.value(s, planet))) {
        std::memcpy(p, "null", 4);
        p += 4;
      } else {
        p = WriteQuantity(p, q, s, planet);
      }
    }
    return p;
  });
}

}  // namespace

void AppendPageText(const console::Display& d, std::string& out) {
  // Rows are written straight into the output, each at most 80 characters and a line end.
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(d.rows()) * (console::kColumns + 1));
  char* p = out.data() + start;
  for (int r = 1; r <= d.rows(); ++r) {
    // The whole row first (a fixed-length copy the compiler vectorises), then the
    // trailing blanks are taken back.
    const console::Cell* cells = &d.cell(r, 1);
    for (int c = 0; c < console::kColumns; ++c) p[c] = static_cast<char>(cells[c].ch);
    char* end = p + console::kColumns;
    // Eight characters at a time: in the last group that is not all blanks, the blanks at
    // its end are the high zero bytes of its difference from eight blanks.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    static_assert(console::kColumns % 8 == 0 && std::endian::native == std::endian::little);
    while (end > p) {
      std::uint64_t eight;
      std::memcpy(&eight, end - 8, 8);
      const std::uint64_t difference = eight ^ kEightBlanks;
      if (difference != 0) {
        end -= std::countl_zero(difference) / 8;
        break;
      }
      end -= 8;
    }
    *end++ = '\n';
    p = end;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string Prologue(const OutputSettings& settings, const civil::Zone& zone) {
  switch (settings.format) {
    case Format::kCsv: {
      std::string header = zone.kind() != civil::Zone::Kind::kNumbered
                               ? "date,time,zone,utcOffset,latitude,longitude,body,riseSet"
                               : "date,time,zone,latitude,longitude,body,riseSet";
      AppendCsvHeader(header, TimeBaseColumns());
      AppendCsvHeader(header, ZoneTimeColumns());
      AppendCsvHeader(header, SunColumns());
      AppendCsvHeader(header, MoonColumns());
      AppendCsvHeader(header, HeliocentricColumns());
      AppendCsvHeader(header, GeocentricColumns());
      header += '\n';
      return header;
    }
    case Format::kJson: return settings.series ? "[\n" : "";
    case Format::kTable: return TableColumnHeads();
    case Format::kPages: break;
  }
  return "";
}

std::string Epilogue(const OutputSettings& settings) {
  if (settings.format == Format::kJson && settings.series) return "\n]\n";
  return "";
}

ObservationWriter::ObservationWriter(const OutputSettings& settings, civil::Zone zone)
    : settings_(settings),
      zone_(std::move(zone)),
      utcOffsets_(zone_.kind() != civil::Zone::Kind::kNumbered),
      hook_([this](Stage stage, bool shown) { OnStage(stage, shown); }) {}

void ObservationWriter::Write(const SeriesStep& step, std::uint64_t index, std::string& out) {
  const mainflow::ObservationTexts& texts = step.texts;
  // Every observation is a first pass of the program: nothing is carried over from the
  // observation before, so the output of a series does not depend on how it is split.
  state_ = ephemeris::State{};
  mainflow::ParseObservation(texts, zone_, step.utcSeconds, state_);
  offsetText_.clear();
  if (utcOffsets_) {
    const double offsetHours = static_cast<double>(zone_.At(step.utcSeconds).offsetSeconds) / 3600;
    AppendWritten(offsetText_, reports::kShortestMax, [&](char* p) { return reports::WriteShortest(p, offsetHours); });
  }
  out_ = &out;
  index_ = index;
  pageCount_ = 0;

  switch (settings_.format) {
    case Format::kPages: break;
    case Format::kCsv:
      rowStart_.clear();
      for (const LeadingText& leading : kLeadingTexts) {
        AppendCsvText(rowStart_, texts.*leading.text);
        rowStart_ += leading.after;
        // The offset used follows the zone's own text, only when a zone was named.
        if (leading.text == &Texts::zoneText && utcOffsets_) {
          rowStart_ += offsetText_;
          rowStart_ += ',';
        }
      }
      break;
    case Format::kJson:
      pages_.clear();
      blocks_.clear();
      break;
    case Format::kTable: break;
  }

  timeCells_.clear();
  mainflow::RunCalculation(state_, settings_.dispatch, hook_);

  if (settings_.format == Format::kJson) {
    if (settings_.series && index > 0) out += ",\n";
    out += "{\"fields\":{";
    for (int i = 0; i < mainflow::kFieldCount; ++i) {
      if (i > 0) out += ',';
      out += '"';
      out += mainflow::kFields[static_cast<std::size_t>(i)].name;
      out += "\":";
      AppendJsonString(out, texts.field(i));
    }
    out += '}';
    if (utcOffsets_) {
      out += ",\"utcOffset\":";
      out += offsetText_;
    }
    out += ",\"option\":";
    AppendJsonString(out, settings_.optionText);
    out += ",\"pages\":[";
    out += pages_;
    out += "],\"blocks\":[";
    out += blocks_;
    out += "]}";
    if (!settings_.series) out += '\n';
  }
  out_ = nullptr;
}

void ObservationWriter::OnStage(Stage stage, bool pageShown) {
  switch (settings_.format) {
    case Format::kPages:
      if (pageShown) Page(stage);
      break;
    case Format::kCsv: CsvStage(stage, pageShown); break;
    case Format::kJson: JsonStage(stage, pageShown); break;
    case Format::kTable:
      // The heading once the time base has run (the Sun block always runs first), then
      // a line for each body whose page the option shows.
      if (stage == Stage::kSun) {
        if (index_ > 0) *out_ += '\n';
        AppendTableHeading(state_, *out_);
      }
      if (pageShown) AppendTableRow(state_, stage, *out_);
      break;
  }
}

void ObservationWriter::Page(Stage stage) {
  std::string& out = *out_;
  if (index_ > 0 || pageCount_ > 0) out += kPageSeparator;
  ++pageCount_;
  display_.Clear();
  switch (stage) {
    case Stage::kSun: reports::PrintSunPage(state_, display_); break;
    case Stage::kMoon: reports::PrintMoonPage(state_, display_); break;
    case Stage::kHeliocentric: reports::PrintHeliocentricPage(state_, display_); break;
    case Stage::kGeocentric: reports::PrintGeocentricPage(state_, display_); break;
  }
  AppendPageText(display_, out);
}

void ObservationWriter::JsonStage(Stage stage, bool pageShown) {
  const ephemeris::State& s = state_;
  const auto riseSet = [&] {
    blocks_ += "\"riseSet\":\"";
    blocks_ += RiseSetName(s.riseSet.riseSetKind);
    blocks_ += "\",";
  };
  const auto pageName = [&](std::string_view kind, std::string_view planet) {
    if (!pageShown) return;
    if (!pages_.empty()) pages_ += ',';
    pages_ += '"';
    pages_ += kind;
    if (!planet.empty()) {
      pages_ += ' ';
      pages_ += planet;
    }
    pages_ += '"';
  };
  const auto planetHead = [&](std::size_t p) {
    blocks_ += "\"planet\":";
    blocks_ += std::to_string(p);
    blocks_ += ",\"name\":";
    AppendJsonString(blocks_, PlanetName(s, p));
  };

  switch (stage) {
    case Stage::kSun:
      pageName("sun", {});
      blocks_ += "{\"name\":\"time_base\",\"values\":{";
      AppendJsonValues(blocks_, TimeBaseQuantities(), s, 0, true);
      blocks_ += "}},{\"name\":\"sun\",";
      riseSet();
      blocks_ += "\"values\":{";
      AppendJsonValues(blocks_, SunQuantities(), s, 0, true);
      blocks_ += "}}";
      break;
    case Stage::kMoon:
      pageName("moon", {});
      blocks_ += ",{\"name\":\"moon\",";
      riseSet();
      blocks_ += "\"values\":{";
      AppendJsonValues(blocks_, MoonQuantities(), s, 0, true);
      blocks_ += "}}";
      break;
    case Stage::kHeliocentric: {
      const std::size_t p = PlanetIndex(s);
      pageName("helio", PlanetName(s, p));
      blocks_ += ",{\"name\":\"helio\",\"values\":{";
      planetHead(p);
      AppendJsonValues(blocks_, HeliocentricQuantities(), s, p, false);
      blocks_ += "}}";
      break;
    }
    case Stage::kGeocentric: {
      const std::size_t p = PlanetIndex(s);
      pageName("geo", PlanetName(s, p));
      blocks_ += ",{\"name\":\"geo\",";
      riseSet();
      blocks_ += "\"values\":{";
      AppendJsonValues(blocks_, RiseSetQuantities(), s, p, true);
      blocks_ += ',';
      planetHead(p);
      AppendJsonValues(blocks_, GeocentricQuantities(), s, p, false);
      blocks_ += "}}";
      break;
    }
  }
}

void ObservationWriter::CsvStage(Stage stage, bool pageShown) {
  // A row for every body whose pages the option shows; the heliocentric cells are taken
  // when that page would be shown and joined to the geocentric ones.
  if (!pageShown) return;
  const ephemeris::State& s = state_;
  std::string& out = *out_;
  const auto begin = [&](std::string_view body) {
    out += rowStart_;
    AppendCsvText(out, body);
    out += ',';
    out += RiseSetName(s.riseSet.riseSetKind);
    // The time base is the same on every row of the observation: written once.
    if (timeCells_.empty()) AppendCsvCells(timeCells_, TimeBaseColumns(), s, 0);
    out += timeCells_;
    AppendCsvCells(out, ZoneTimeColumns(), s, 0);
  };
  switch (stage) {
    case Stage::kSun:
      begin("Sun");
      AppendCsvCells(out, SunColumns(), s, 0);
      AppendEmptyCells(out, MoonColumns());
      AppendEmptyCells(out, HeliocentricColumns());
      AppendEmptyCells(out, GeocentricColumns());
      out += '\n';
      break;
    case Stage::kMoon:
      begin("Moon");
      AppendEmptyCells(out, SunColumns());
      AppendCsvCells(out, MoonColumns(), s, 0);
      AppendEmptyCells(out, HeliocentricColumns());
      AppendEmptyCells(out, GeocentricColumns());
      out += '\n';
      break;
    case Stage::kHeliocentric:
      helioCells_.clear();
      AppendCsvCells(helioCells_, HeliocentricColumns(), s, PlanetIndex(s));
      break;
    case Stage::kGeocentric: {
      const std::size_t p = PlanetIndex(s);
      begin(PlanetName(s, p));
      AppendEmptyCells(out, SunColumns());
      AppendEmptyCells(out, MoonColumns());
      out += helioCells_;
      AppendCsvCells(out, GeocentricColumns(), s, p);
      out += '\n';
      break;
    }
  }
}

}  // namespace sky::print
