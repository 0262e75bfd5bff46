// Pages, CSV, JSON and the table of one calculation pass. The pass itself is the main
// flow's RunCalculation; this file only records what each block left, right after it
// ran, each format in a writer of its own behind one interface.
#include "formats.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "almanac/almanac.h"
#include "civil/calendar.h"
#include "mainflow/observation_almanac.h"
#include "quantities.h"
#include "reports/pages.h"
#include "reports/shortest.h"
#include "table.h"
#include "text/json.h"
#include "text/text.h"

namespace sky::print {
namespace {

using mainflow::Stage;

constexpr std::string_view kPageSeparator = "\f\n";

// The quantity's shortest text at p, in the precision it is held in; returns the end.
char* WriteValue(char* p, const Quantity& q, double v) {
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

// A clock value of an event the date does not have is an empty cell.
void AppendCsvCells(std::string& out, std::span<const Quantity> columns, const ephemeris::State& s, std::size_t planet,
                    const reports::ShownTimes& shown) {
  AppendWritten(out, columns.size() * (1 + reports::kShortestMax), [&](char* p) {
    for (const Quantity& q : columns) {
      *p++ = ',';
      const double v = WrittenValue(q, s, planet, shown);
      if (q.clock != ClockValue::kNone && !std::isfinite(v)) continue;
      p = WriteValue(p, q, v);
    }
    return p;
  });
}

void AppendEmptyCells(std::string& out, std::span<const Quantity> columns) { out.append(columns.size(), ','); }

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
                      const reports::ShownTimes& shown, bool first) {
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
      const double v = WrittenValue(q, s, planet, shown);
      if (!std::isfinite(v)) {
        std::memcpy(p, "null", 4);
        p += 4;
      } else {
        p = WriteValue(p, q, v);
      }
    }
    return p;
  });
}

// Dated local times, civil::IsoLocalText in three parts: the date and the offset are
// formed once for all the events that share them ("2026-03-29T", "06:48", "+01:00"),
// the date being the dearest part to form.
class LocalTimes {
  static constexpr char kTwoDigits[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "50515253545556575859";

 public:
  void Append(std::string& out, const mainflow::CivilEvent& event) {
    // The events of an observation and of the observations around it share their date and
    // offset: the text of the last one is kept and only its clock minute is written anew.
    const std::int64_t local = event.reading.LocalMinutes(event.utcSeconds);
    const std::int64_t day = local >= 0 ? local / 1440 : (local - 1439) / 1440;
    if (day != day_ || event.reading.offsetSeconds != offset_) {
      text_.clear();
      civil::AppendIsoLocalText(text_, event.utcSeconds, event.reading);
      day_ = day;
      offset_ = event.reading.offsetSeconds;
    } else {
      // "2026-03-29T06:48+01:00": the clock is the five characters before the offset's six,
      // its hours and minutes each two digits of the table.
      const auto minute = static_cast<int>(local - day * 1440);
      char* clock = text_.data() + text_.size() - 11;
      const int hours = minute / 60;
      std::memcpy(clock, kTwoDigits + 2 * hours, 2);
      std::memcpy(clock + 3, kTwoDigits + 2 * (minute - hours * 60), 2);
    }
    out += text_;
  }

 private:
  std::int64_t day_ = std::numeric_limits<std::int64_t>::min();
  std::int64_t offset_ = 0;
  std::string text_;
};

// The CSV columns, one schema for the header and every row: the field texts, the body,
// then the column groups of the quantities in page order. A given zone's columns are
// written only in a zone given by name or offset.
enum class CsvGroup {
  kDate,
  kTime,
  kZone,
  kUtcOffset,
  kLatitude,
  kLongitude,
  kBody,
  kRiseSet,
  kTimeBase,
  kZoneTimes,
  kLocalTimes,
  kSun,
  kMoon,
  kHelio,
  kGeo
};
struct CsvColumns {
  CsvGroup group;
  std::string_view names;                     // the heads of a group without quantities
  std::span<const Quantity> (*quantities)();  // the heads and cells of a group of quantities
  bool civilOnly;
};
// clang-format off
const CsvColumns kCsvSchema[] = {
    {CsvGroup::kDate, "date", nullptr, false},         {CsvGroup::kTime, "time", nullptr, false},
    {CsvGroup::kZone, "zone", nullptr, false},         {CsvGroup::kUtcOffset, "utcOffset", nullptr, true},
    {CsvGroup::kLatitude, "latitude", nullptr, false}, {CsvGroup::kLongitude, "longitude", nullptr, false},
    {CsvGroup::kBody, "body", nullptr, false},         {CsvGroup::kRiseSet, "riseSet", nullptr, false},
    {CsvGroup::kTimeBase, {}, TimeBaseColumns, false}, {CsvGroup::kZoneTimes, {}, ZoneTimeColumns, false},
    {CsvGroup::kLocalTimes, "riseLocal,setLocal", nullptr, true},
    {CsvGroup::kSun, {}, SunColumns, false},           {CsvGroup::kMoon, {}, MoonColumns, false},
    {CsvGroup::kHelio, {}, HeliocentricColumns, false}, {CsvGroup::kGeo, {}, GeocentricColumns, false},
};
// clang-format on

}  // namespace

// What the observation writer hands each format: the pass and where it stands.
struct Pass {
  const ephemeris::State& state;
  const mainflow::ObservationTexts& texts;
  std::uint64_t index;
  bool civil;                         // a zone given by name or offset
  const mainflow::StageClock& clock;  // the clock times of the stage, as every format shows them
  std::string_view offsetText;        // the utcOffset (civil only)
  std::string& out;
};

namespace {

class PagesWriter final : public FormatWriter {
 public:
  void Begin(const Pass&) override { pageCount_ = 0; }
  void Stage(const Pass& pass, mainflow::Stage stage, bool pageShown) override {
    if (!pageShown) return;
    if (pass.index > 0 || pageCount_ > 0) pass.out += kPageSeparator;
    ++pageCount_;
    display_.Clear();
    switch (stage) {
      case mainflow::Stage::kSun: reports::PrintSunPage(pass.state, display_, pass.clock.shown); break;
      case mainflow::Stage::kMoon: reports::PrintMoonPage(pass.state, display_, pass.clock.shown); break;
      case mainflow::Stage::kHeliocentric: reports::PrintHeliocentricPage(pass.state, display_); break;
      case mainflow::Stage::kGeocentric: reports::PrintGeocentricPage(pass.state, display_, pass.clock.shown); break;
    }
    AppendPageText(display_, pass.out);
  }

 private:
  console::Display display_;
  int pageCount_ = 0;
};

class CsvWriter final : public FormatWriter {
 public:
  explicit CsvWriter(bool civil) : civil_(civil) {}

  std::string Prologue() const override {
    std::string header;
    for (const CsvColumns& c : kCsvSchema) {
      if (c.civilOnly && !civil_) continue;
      if (c.quantities) {
        for (const Quantity& q : c.quantities()) (header += ',') += q.name;
      } else {
        (header += ',') += c.names;
      }
    }
    header.erase(0, 1);
    return header + '\n';
  }

  // The observation's own texts lead each of its rows: formed once, at its start.
  void Begin(const Pass& pass) override {
    const mainflow::ObservationTexts& t = pass.texts;
    leadingCells_.clear();
    for (const CsvColumns& c : kCsvSchema) {
      if (!Leading(c.group) || (c.civilOnly && !civil_)) continue;
      if (!leadingCells_.empty()) leadingCells_ += ',';
      switch (c.group) {
        case CsvGroup::kDate:
          AppendCsvText(leadingCells_, t.dayText);
          leadingCells_ += '/';
          AppendCsvText(leadingCells_, t.monthText);
          leadingCells_ += '/';
          AppendCsvText(leadingCells_, t.yearText);
          break;
        case CsvGroup::kTime: AppendCsvText(leadingCells_, t.timeText); break;
        case CsvGroup::kZone: AppendCsvText(leadingCells_, t.zoneText); break;
        case CsvGroup::kUtcOffset: leadingCells_ += pass.offsetText; break;
        case CsvGroup::kLatitude: AppendCsvText(leadingCells_, t.latitudeText); break;
        case CsvGroup::kLongitude: AppendCsvText(leadingCells_, t.longitudeText); break;
        default: break;
      }
    }
    timeCells_.clear();
  }

  // A row for every body whose pages the option shows; the heliocentric cells are taken
  // when that page would be shown and joined to the geocentric ones.
  void Stage(const Pass& pass, mainflow::Stage stage, bool pageShown) override {
    if (!pageShown) return;
    const ephemeris::State& s = pass.state;
    switch (stage) {
      case mainflow::Stage::kSun: Row(pass, "Sun", CsvGroup::kSun, 0); break;
      case mainflow::Stage::kMoon: Row(pass, "Moon", CsvGroup::kMoon, 0); break;
      case mainflow::Stage::kHeliocentric:
        helioCells_.clear();
        AppendCsvCells(helioCells_, HeliocentricColumns(), s, PlanetIndex(s), pass.clock.shown);
        break;
      case mainflow::Stage::kGeocentric: {
        const std::size_t p = PlanetIndex(s);
        Row(pass, PlanetName(s, p), CsvGroup::kGeo, p);
        break;
      }
    }
  }

 private:
  // The groups of the observation's texts, ahead of the body.
  static bool Leading(CsvGroup g) { return g < CsvGroup::kBody; }

  void Row(const Pass& pass, std::string_view body, CsvGroup own, std::size_t planet) {
    const ephemeris::State& s = pass.state;
    std::string& out = pass.out;
    out += leadingCells_;
    for (const CsvColumns& c : kCsvSchema) {
      if (Leading(c.group) || (c.civilOnly && !civil_)) continue;
      if (!c.quantities) out += ',';
      switch (c.group) {
        case CsvGroup::kBody: AppendCsvText(out, body); break;
        case CsvGroup::kRiseSet: out += RiseSetName(pass.clock.kind); break;
        case CsvGroup::kTimeBase:
          // The time base is the same on every row of the observation: formed once.
          if (timeCells_.empty()) AppendCsvCells(timeCells_, TimeBaseColumns(), s, 0, pass.clock.shown);
          out += timeCells_;
          break;
        case CsvGroup::kZoneTimes: AppendCsvCells(out, ZoneTimeColumns(), s, 0, pass.clock.shown); break;
        case CsvGroup::kLocalTimes:
          if (pass.clock.rise.happens) localTimes_.Append(out, pass.clock.rise);
          out += ',';
          if (pass.clock.set.happens) localTimes_.Append(out, pass.clock.set);
          break;
        case CsvGroup::kHelio:
          if (own == CsvGroup::kGeo) out += helioCells_;
          else AppendEmptyCells(out, c.quantities());
          break;
        case CsvGroup::kSun:
        case CsvGroup::kMoon:
        case CsvGroup::kGeo:
          if (c.group == own) AppendCsvCells(out, c.quantities(), s, planet, pass.clock.shown);
          else AppendEmptyCells(out, c.quantities());
          break;
        default: break;
      }
    }
    out += '\n';
  }

  bool civil_;
  std::string leadingCells_;  // date to longitude, the same on every row of the observation
  std::string helioCells_;    // the heliocentric cells of the current planet
  std::string timeCells_;     // the time base cells of the observation
  LocalTimes localTimes_;
};

class JsonWriter final : public FormatWriter {
 public:
  explicit JsonWriter(const OutputSettings& settings) : settings_(settings) {}

  std::string Prologue() const override { return settings_.series ? "[\n" : ""; }
  std::string Epilogue() const override { return settings_.series ? "\n]\n" : ""; }

  void Begin(const Pass&) override {
    pagesText_.clear();
    blocksText_.clear();
    pages_.Restart();
    blocks_.Restart();
  }

  void Stage(const Pass& pass, mainflow::Stage stage, bool pageShown) override {
    const ephemeris::State& s = pass.state;
    switch (stage) {
      case mainflow::Stage::kSun:
        PageName(pageShown, "sun");
        blocks_.Open('{').Key("name").String("time_base").Key("values").Open('{');
        Values(TimeBaseQuantities(), pass, 0);
        blocks_.Close('}').Close('}');
        blocks_.Open('{').Key("name").String("sun");
        RiseSet(pass);
        blocks_.Key("values").Open('{');
        Values(SunQuantities(), pass, 0);
        blocks_.Close('}').Close('}');
        break;
      case mainflow::Stage::kMoon:
        PageName(pageShown, "moon");
        blocks_.Open('{').Key("name").String("moon");
        RiseSet(pass);
        blocks_.Key("values").Open('{');
        Values(MoonQuantities(), pass, 0);
        blocks_.Close('}').Close('}');
        break;
      case mainflow::Stage::kHeliocentric: {
        const std::size_t p = PlanetIndex(s);
        PageName(pageShown, "helio " + std::string(PlanetName(s, p)));
        blocks_.Open('{').Key("name").String("helio").Key("values").Open('{');
        PlanetHead(s, p);
        Values(HeliocentricQuantities(), pass, p);
        blocks_.Close('}').Close('}');
        break;
      }
      case mainflow::Stage::kGeocentric: {
        const std::size_t p = PlanetIndex(s);
        PageName(pageShown, "geo " + std::string(PlanetName(s, p)));
        blocks_.Open('{').Key("name").String("geo");
        RiseSet(pass);
        blocks_.Key("values").Open('{');
        Values(RiseSetQuantities(), pass, p);
        PlanetHead(s, p);
        Values(GeocentricQuantities(), pass, p);
        blocks_.Close('}').Close('}');
        break;
      }
    }
  }

  void End(const Pass& pass) override {
    std::string& out = pass.out;
    if (settings_.series && pass.index > 0) out += ",\n";
    text::JsonOut json(out);
    json.Open('{').Key("fields").Open('{');
    for (int i = 0; i < mainflow::kFieldCount; ++i)
      json.Key(mainflow::kFields[static_cast<std::size_t>(i)].name).String(pass.texts.field(i));
    json.Close('}');
    if (pass.civil) json.Key("utcOffset").Raw(pass.offsetText);
    json.Key("option").String(settings_.optionText);
    // The pages and blocks were written as the stages ran; they go in as they stand.
    json.Key("pages").Open('[');
    out += pagesText_;
    json.Wrote().Close(']').Key("blocks").Open('[');
    out += blocksText_;
    json.Wrote().Close(']').Close('}');
    if (!settings_.series) out += '\n';
  }

 private:
  // The name of a page shown: "sun", "moon", "helio Mars", "geo Mars".
  void PageName(bool pageShown, std::string_view name) {
    if (pageShown) pages_.String(name);
  }

  // The values of `list`, written in place as the fast path writes them.
  void Values(std::span<const Quantity> list, const Pass& pass, std::size_t planet) {
    AppendJsonValues(blocksText_, list, pass.state, planet, pass.clock.shown, blocks_.Empty());
    if (!list.empty()) blocks_.Wrote();
  }

  void PlanetHead(const ephemeris::State& s, std::size_t p) {
    blocks_.Key("planet").Raw(std::to_string(p)).Key("name").String(PlanetName(s, p));
  }

  // How the body rises and sets and, in a zone mode, its local rise and set; an event the
  // date does not have is null.
  void RiseSet(const Pass& pass) {
    blocks_.Key("riseSet").String(RiseSetName(pass.clock.kind));
    if (!pass.civil) return;
    const auto local = [&](std::string_view name, const mainflow::CivilEvent& e) {
      blocks_.Key(name);
      if (!e.happens) {
        blocks_.Raw("null");
        return;
      }
      blocks_.Raw("\"");
      localTimes_.Append(blocksText_, e);
      blocksText_ += '"';
    };
    local("riseLocal", pass.clock.rise);
    local("setLocal", pass.clock.set);
  }

  const OutputSettings& settings_;
  std::string pagesText_;   // the names of the pages shown
  std::string blocksText_;  // the blocks recorded so far
  text::JsonOut pages_{pagesText_, text::JsonOut::Start::kElements};
  text::JsonOut blocks_{blocksText_, text::JsonOut::Start::kElements};
  LocalTimes localTimes_;
};

class TableWriter final : public FormatWriter {
 public:
  std::string Prologue() const override { return TableColumnHeads(); }
  // The heading once the time base has run (the Sun block always runs first), then a
  // line for each body whose page the option shows, then the note of other clocks.
  void Stage(const Pass& pass, mainflow::Stage stage, bool pageShown) override {
    if (stage == mainflow::Stage::kSun) {
      if (pass.index > 0) pass.out += '\n';
      AppendTableHeading(pass.state, pass.out);
      otherZones_.clear();
    }
    if (!pageShown) return;
    AppendTableRow(pass.state, stage, pass.clock, pass.out, pass.civil, &otherZones_);
  }
  void End(const Pass& pass) override { AppendTableNote(otherZones_, pass.out); }

 private:
  std::string otherZones_;
};

bool Civil(const civil::Zone& zone) { return zone.kind() != civil::Zone::Kind::kNumbered; }

}  // namespace

std::unique_ptr<FormatWriter> MakeFormatWriter(const OutputSettings& settings, bool civil) {
  switch (settings.format) {
    case Format::kPages: return std::make_unique<PagesWriter>();
    case Format::kCsv: return std::make_unique<CsvWriter>(civil);
    case Format::kJson: return std::make_unique<JsonWriter>(settings);
    case Format::kTable: return std::make_unique<TableWriter>();
  }
  return std::make_unique<PagesWriter>();
}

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
  return MakeFormatWriter(settings, Civil(zone))->Prologue();
}

std::string Epilogue(const OutputSettings& settings) { return MakeFormatWriter(settings, false)->Epilogue(); }

ObservationWriter::ObservationWriter(const OutputSettings& settings, civil::Zone zone)
    : settings_(settings),
      zone_(zone),
      clock_(Civil(zone) ? mainflow::CivilClock(std::move(zone), settings.horizon) : mainflow::CivilClock()),
      format_(MakeFormatWriter(settings_, clock_.civil())),
      hook_([this](mainflow::Stage stage, bool shown) { OnStage(stage, shown); }) {}

ObservationWriter::~ObservationWriter() = default;

void ObservationWriter::Write(const Series& series, std::uint64_t index, std::string& out) {
  const SeriesStep step = series.At(index, zone_);
  // Every observation is a first pass of the program: nothing is carried over from the
  // observation before, so the output of a series does not depend on how it is split.
  state_ = ephemeris::State{};
  const civil::Reading& reading = zone_.At(step.utcSeconds);
  mainflow::ParseObservation(step.texts, zone_.zone(), reading, state_, settings_.fields);
  offsetText_.clear();
  if (clock_.civil()) {
    const double offsetHours = static_cast<double>(reading.offsetSeconds) / 3600;
    AppendWritten(offsetText_, reports::kShortestMax, [&](char* p) { return reports::WriteShortest(p, offsetHours); });
  }
  texts_ = &step.texts;
  out_ = &out;
  index_ = index;
  stage_ = &noStage_;
  format_->Begin(PassNow());
  mainflow::RunCalculation(state_, settings_.dispatch, hook_);
  format_->End(PassNow());
  out_ = nullptr;
  texts_ = nullptr;
}

Pass ObservationWriter::PassNow() const {
  return {state_, *texts_, index_, clock_.civil(), *stage_, offsetText_, *out_};
}

void ObservationWriter::OnStage(mainflow::Stage stage, bool pageShown) {
  // Every clock time a format writes is the route's; the heliocentric stage shows none,
  // and only JSON writes the blocks of pages not shown (a zone mode searches only the
  // bodies written).
  const bool written = pageShown || settings_.format == Format::kJson;
  if (written && stage != mainflow::Stage::kHeliocentric) stage_ = &clock_.Read(state_, stage);
  format_->Stage(PassNow(), stage, pageShown);
}

}  // namespace sky::print
