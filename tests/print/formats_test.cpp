// The three formats of a fixed observation: pages equal the reference pages byte for
// byte; JSON and CSV values read back exactly to the values the program's state held
// right after each block ran.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "mainflow/dispatch.h"
#include "quantities.h"
#include "reference.h"
#include "tool.h"

namespace sky::print {
namespace {

using mainflow::Stage;
using sky::testing::LoadReference;
using sky::testing::Reference;
using sky::testing::ReferenceStems;
using testing::JsonValue;
using testing::ParseJson;
using testing::RunTool;

// Reads in binary mode so that a byte comparison sees the file unchanged. A file that cannot be
// opened gives an empty string rather than an error, so the caller has to check for that.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value a number text reads back to, in the quantity's own precision, widened.
double ReadBack(const std::string& text, bool single) {
  const char* end = text.data() + text.size();
  // A float text is parsed straight to float, since going through double could round twice.
  // Widening the result is exact, so callers can compare with ==: "0.1" comes back as the float
  // nearest 0.1, about 0.10000000149, and not as the double 0.1.
  if (single) {
    float f = 0;
    const auto r = std::from_chars(text.data(), end, f);
    // The pointer check refuses trailing characters, and an empty text fails with an error code.
    // So an unexpectedly empty cell is reported here and does not pass as 0.
    EXPECT_TRUE(r.ec == std::errc{} && r.ptr == end) << text;
    return f;
  }
  double d = 0;
  const auto r = std::from_chars(text.data(), end, d);
  EXPECT_TRUE(r.ec == std::errc{} && r.ptr == end) << text;
  return d;
}

// Whether each named quantity is single precision, from every list the formats use.
const std::map<std::string, bool>& Precisions() {
  // Built on first use and then shared by the tests. A name found in several lists keeps the flag
  // of the last one, and callers look names up with at(), so a key that no list holds throws and
  // fails the test.
  static const std::map<std::string, bool> map = [] {
    std::map<std::string, bool> m;
    for (auto list : {TimeBaseQuantities(), SunQuantities(), MoonQuantities(), RiseSetQuantities(),
                      HeliocentricQuantities(), GeocentricQuantities()})
      for (const Quantity& q : list) m[q.name] = q.single;
    return m;
  }();
  return map;
}

// The state right after each block, as the interactive program's pass leaves it.
struct Snapshot {
  Stage stage;
  bool pageShown;
  ephemeris::State state;
};

// Runs the calculation directly from the reference's texts, without the command line, to give the
// tests values to hold the printed ones against. A field missing from the reference throws at
// at().
std::vector<Snapshot> Pass(const Reference& ref) {
  mainflow::ObservationTexts texts{ref.fields.at("zoneText"),     ref.fields.at("timeText"),
                                   ref.fields.at("dayText"),      ref.fields.at("monthText"),
                                   ref.fields.at("yearText"),     ref.fields.at("latitudeText"),
                                   ref.fields.at("longitudeText")};
  ephemeris::State s;
  mainflow::ParseObservation(texts, mainflow::ZoneOfField(texts.zoneText), s);
  mainflow::Dispatch d;
  mainflow::ApplyChoice(mainflow::ConvertNumber(ref.option), d);
  std::vector<Snapshot> snaps;
  // The callback sees the one working state, which later blocks go on changing, so each snapshot
  // takes a full copy. The rising and setting record shows why: it has no index per body, and only
  // the copy made after a body's block still holds that body's times.
  mainflow::RunCalculation(s, d, [&](Stage st, bool shown) { snaps.push_back({st, shown, s}); });
  return snaps;
}

std::vector<std::string> Args(const Reference& ref, const char* format) {
  auto args = testing::FieldArgs(ref.fields);
  args.insert(args.end(), {"--option", ref.option, "--format", format});
  return args;
}

std::string_view KindName(ephemeris::RiseSetKind k) { return RiseSetName(k); }

class ReferenceObservation : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ref_ = LoadReference(GetParam()); }
  Reference ref_;
};

TEST_P(ReferenceObservation, PagesEqualTheReferenceBytes) {
  const auto run = RunTool(Args(ref_, "pages"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected = ReadFile(std::string(SKY_SOURCE_DIR) + "/tests/reference/" + GetParam() + ".pages");
  // ReadFile gives "" for a missing file, and a run that printed nothing would then compare equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(run.out, expected);
  // 25 rows a page, one separator line between pages.
  const auto pages = ref_.pageNames.size();
  // Two pages give 2 * 25 + 1 = 51 newlines. The arithmetic is unsigned and needs at least one
  // page, as pages - 1 would wrap at zero.
  EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')), pages * 25 + (pages - 1));
}

TEST_P(ReferenceObservation, JsonHoldsTheStateAfterEachBlock) {
  const auto run = RunTool(Args(ref_, "json"));
  ASSERT_EQ(run.status, 0) << run.err;
  const JsonValue doc = ParseJson(run.out);
  for (const auto& [name, text] : ref_.fields) EXPECT_EQ(doc["fields"][name].text, text);
  EXPECT_EQ(doc["option"].text, ref_.option);
  ASSERT_EQ(doc["pages"].items.size(), ref_.pageNames.size());
  for (std::size_t i = 0; i < ref_.pageNames.size(); ++i) EXPECT_EQ(doc["pages"].items[i].text, ref_.pageNames[i]);

  // Same blocks, same names in the same order, and every number equal to the
  // reference value (written at full precision, floats widened exactly).
  const auto& blocks = doc["blocks"].items;
  // Has to stop the test on a mismatch, because the loop indexes ref_.blocks with the same b.
  ASSERT_EQ(blocks.size(), ref_.blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto& want = ref_.blocks[b];
    const JsonValue& values = blocks[b]["values"];
    EXPECT_EQ(blocks[b]["name"].text, want.name);
    // The equal count and the at() lookup of each key below work together: a missing name changes
    // the count, and an unknown one throws.
    EXPECT_EQ(values.keys.size(), want.values.size() + want.strings.size()) << want.name;
    for (std::size_t k = 0; k < values.keys.size(); ++k) {
      const std::string& key = values.keys[k];
      const JsonValue& value = values.items[k];
      SCOPED_TRACE(want.name + "." + key);
      if (value.kind == JsonValue::kString) {
        EXPECT_EQ(value.text, want.strings.at(key));
      } else if (key == "planet") {
        EXPECT_EQ(value.text, std::to_string(static_cast<int>(want.values.at(key))));
      } else {
        ASSERT_EQ(value.kind, JsonValue::kNumber);
        EXPECT_EQ(ReadBack(value.text, Precisions().at(key)), want.values.at(key));
      }
    }
  }

  // A few values per block kind straight from the state of the pass, and the
  // rising-and-setting outcome of each body.
  const auto snaps = Pass(ref_);
  // Counts JSON blocks, not snapshots. The Sun stage gives one snapshot but two blocks, time_base
  // and sun, so its case advances b once more: a pass of Sun and Moon has two snapshots and fills
  // blocks 0, 1 and 2.
  std::size_t b = 0;
  for (const Snapshot& snap : snaps) {
    const ephemeris::State& s = snap.state;
    const auto p = static_cast<std::size_t>(ephemeris::PlanetSlot(s.planets));
    // Captures b by reference, so after the extra step in the Sun case the same lambda reads from
    // the sun block.
    const auto num = [&](const char* key) { return blocks[b]["values"][key].text; };
    switch (snap.stage) {
      case Stage::kSun:
        EXPECT_EQ(blocks[b]["name"].text, "time_base");
        EXPECT_EQ(ReadBack(num("julianDay"), false), s.timeBase.julianDay);
        EXPECT_EQ(ReadBack(num("localSiderealTime"), true), s.timeBase.localSiderealTime);
        ++b;
        EXPECT_EQ(blocks[b]["name"].text, "sun");
        EXPECT_EQ(ReadBack(num("sunLongitude"), false), s.sun.sunLongitude);
        EXPECT_EQ(ReadBack(num("sunAltitude"), true), s.sun.sunAltitude);
        EXPECT_EQ(ReadBack(num("riseZoneTime"), true), s.riseSet.riseZoneTime);
        break;
      case Stage::kMoon:
        EXPECT_EQ(blocks[b]["name"].text, "moon");
        EXPECT_EQ(ReadBack(num("moonAge"), true), s.moon.moonAge);
        // This value belongs to the Sun's part of the state but is also written in the moon block,
        // so it is compared with the state as it stood after the Moon stage.
        EXPECT_EQ(ReadBack(num("sunMeanAnomaly"), false), s.sun.sunMeanAnomaly);
        EXPECT_EQ(ReadBack(num("setZoneTime"), true), s.riseSet.setZoneTime);
        break;
      case Stage::kHeliocentric:
        EXPECT_EQ(blocks[b]["name"].text, "helio");
        EXPECT_EQ(ReadBack(num("radiusVector"), false), s.planets.radiusVector[p]);
        EXPECT_EQ(blocks[b]["values"]["planet"].text, std::to_string(p));
        break;
      case Stage::kGeocentric:
        EXPECT_EQ(blocks[b]["name"].text, "geo");
        EXPECT_EQ(ReadBack(num("rightAscension"), true), s.planets.rightAscension[p]);
        EXPECT_EQ(ReadBack(num("riseZoneTime"), true), s.riseSet.riseZoneTime);
        break;
    }
    // For the Sun stage b already points at the sun block here, which is the one that carries the
    // outcome; time_base is not checked for it.
    if (snap.stage != Stage::kHeliocentric) EXPECT_EQ(blocks[b]["riseSet"].text, KindName(s.riseSet.riseSetKind)) << b;
    else EXPECT_FALSE(blocks[b].Has("riseSet"));
    ++b;
  }
  // Catches blocks left over after the last snapshot.
  EXPECT_EQ(b, blocks.size());
}

// Splits a CSV line without quoted cells (the reference texts hold no commas).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (;;) {
    const auto comma = line.find(',', from);
    // Empty cells are kept, also at the end of a line: "a,,b," gives "a", "", "b" and "". At the
    // last cell comma is npos, and substr cuts the oversized length at the end of the line.
    cells.push_back(line.substr(from, comma - from));
    if (comma == std::string::npos) return cells;
    from = comma + 1;
  }
}

TEST_P(ReferenceObservation, CsvRowsHoldTheStateOfEachBody) {
  const auto run = RunTool(Args(ref_, "csv"));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) rows.push_back(Cells(line));
  ASSERT_GE(rows.size(), 2u);
  const auto& header = rows[0];
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
  // Equal widths keep every row[column.at(name)] below within range.
  for (const auto& row : rows) ASSERT_EQ(row.size(), header.size());
  EXPECT_EQ(header[0], "date");
  EXPECT_EQ(header[5], "body");
  EXPECT_EQ(header[6], "riseSet");

  // Every body of the pass whose page is shown has its row, in page order; every cell
  // that names a quantity holds that quantity's value after the body's block (the
  // heliocentric cells after the heliocentric stage), and no other body's cells are set.
  const auto snaps = Pass(ref_);
  // Row 0 is the header. r moves on only for a shown body that has a row of its own, so a planet's
  // two stages use up one row.
  std::size_t r = 1;
  const ephemeris::State* helio = nullptr;
  for (const Snapshot& snap : snaps) {
    // This comes before the heliocentric case, so a hidden heliocentric page leaves helio as it
    // was.
    if (!snap.pageShown) continue;
    const ephemeris::State& s = snap.state;
    const auto p = static_cast<std::size_t>(ephemeris::PlanetSlot(s.planets));
    if (snap.stage == Stage::kHeliocentric) {
      // Points into snaps, which does not change after Pass returns. The loop variable must stay a
      // reference, or this would point at a copy that is gone by the geocentric turn that reads
      // it.
      helio = &snap.state;
      continue;
    }
    ASSERT_LT(r, rows.size());
    const auto& row = rows[r++];
    const auto cell = [&](const char* name) { return row[column.at(name)]; };
    const std::string date =
        ref_.fields.at("dayText") + "/" + ref_.fields.at("monthText") + "/" + ref_.fields.at("yearText");
    EXPECT_EQ(cell("date"), date);
    EXPECT_EQ(cell("time"), ref_.fields.at("timeText"));
    EXPECT_EQ(cell("latitude"), ref_.fields.at("latitudeText"));
    EXPECT_EQ(cell("riseSet"), KindName(s.riseSet.riseSetKind));
    EXPECT_EQ(ReadBack(cell("julianDay"), false), s.timeBase.julianDay);
    EXPECT_EQ(ReadBack(cell("riseZoneTime"), true), s.riseSet.riseZoneTime);
    EXPECT_EQ(ReadBack(cell("setZoneTime"), true), s.riseSet.setZoneTime);
    // Pairs of a column list and the state its cells must match. The lists in empty carry a null
    // state, as only the blankness of their cells is checked.
    std::vector<std::pair<std::span<const Quantity>, const ephemeris::State*>> filled, empty;
    switch (snap.stage) {
      case Stage::kSun:
        EXPECT_EQ(cell("body"), "Sun");
        EXPECT_EQ(ReadBack(cell("sunDeclination"), true), s.sun.sunDeclination);
        EXPECT_EQ(ReadBack(cell("sunDistance"), false), s.sun.sunDistance);
        filled = {{SunColumns(), &s}};
        empty = {{MoonColumns(), nullptr}, {HeliocentricColumns(), nullptr}, {GeocentricColumns(), nullptr}};
        break;
      case Stage::kMoon:
        EXPECT_EQ(cell("body"), "Moon");
        EXPECT_EQ(ReadBack(cell("moonDistanceAU"), true), s.moon.moonDistanceAU);
        EXPECT_EQ(ReadBack(cell("moonAscendingNode"), false), s.moon.moonAscendingNode);
        filled = {{MoonColumns(), &s}};
        empty = {{SunColumns(), nullptr}, {HeliocentricColumns(), nullptr}, {GeocentricColumns(), nullptr}};
        break;
      case Stage::kGeocentric: {
        ASSERT_NE(helio, nullptr);
        std::string name = s.elements.bodyName[p];
        // Cuts the padding: "Mars  " has its last other character at index 3, so erasing starts at
        // 4. For an all-blank name npos + 1 is 0, which clears the string.
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(cell("body"), name);
        EXPECT_EQ(ReadBack(cell("helioLongitude"), false), helio->planets.helioLongitude[p]);
        EXPECT_EQ(ReadBack(cell("magnitude"), true), s.planets.magnitude[p]);
        EXPECT_EQ(ReadBack(cell("decMinutes"), true), s.planets.decMinutes[p]);
        filled = {{HeliocentricColumns(), helio}, {GeocentricColumns(), &s}};
        empty = {{SunColumns(), nullptr}, {MoonColumns(), nullptr}};
        break;
      }
      // Not reached, since a heliocentric snapshot has already gone on to the next one above.
      case Stage::kHeliocentric: break;
    }
    for (const auto& [list, state] : filled)
      for (const Quantity& q : list) EXPECT_EQ(ReadBack(cell(q.name), q.single), q.value(*state, p)) << q.name;
    for (const auto& [list, state] : empty)
      for (const Quantity& q : list) EXPECT_EQ(cell(q.name), "") << q.name;
  }
  // Every row has been matched to a body, with none left over.
  EXPECT_EQ(r, rows.size());
}

INSTANTIATE_TEST_SUITE_P(Print, ReferenceObservation, ::testing::ValuesIn(ReferenceStems()), [](const auto& param) {
  std::string n = param.param;
  // Test names cannot contain a dash, so "pittsburgh-1990-04-19" runs as "pittsburgh_1990_04_19".
  // Stems that differ only in dash and underscore would clash.
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

// The polar night: the Sun stays below the horizon all day, and the data formats say
// so although the page prints clamped times.
TEST(PrintRiseSetOutcome, PolarNightSunNeverRises) {
  const auto ref = LoadReference("polar-night-1950-12-21");
  const auto json = ParseJson(RunTool(Args(ref, "json")).out);
  // Block 0 is time_base, so the Sun's own block is at index 1.
  EXPECT_EQ(json["blocks"].items[1]["name"].text, "sun");
  EXPECT_EQ(json["blocks"].items[1]["riseSet"].text, "neverRises");
  const auto csv = RunTool(Args(ref, "csv")).out;
  // The body and riseSet columns are neighbours, so this text can be matched without splitting the
  // row.
  EXPECT_NE(csv.find(",Sun,neverRises,"), std::string::npos);
}

// Each option shows exactly its pages, in order.
TEST(PrintOptions, PagesFollowTheOption) {
  const auto ref = LoadReference("pittsburgh-1990-04-19");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"2", {"sun"}},
      {"3", {"moon"}},
      {"7", {"helio Mars", "geo Mars"}},
      {"4.5", {}},  // no choice at all: only the Sun block runs
  };
  for (const auto& [option, pages] : cases) {
    SCOPED_TRACE(option);
    auto args = testing::FieldArgs(ref.fields);
    args.insert(args.end(), {"--option", option});
    // A copy, so that args stays without a format and the second run below prints pages by
    // default.
    auto json = args;
    json.insert(json.end(), {"--format", "json"});
    const auto doc = ParseJson(RunTool(json).out);
    ASSERT_EQ(doc["pages"].items.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(doc["pages"].items[i].text, pages[i]);
    const auto text = RunTool(args).out;
    // Form feeds stand only between pages, so two pages have one. No pages is handled apart, to
    // keep the unsigned subtraction from wrapping.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f')),
              pages.empty() ? 0 : pages.size() - 1);
    // The Mars pages are the reference's own.
    if (option == "7") {
      const auto at = [&](const std::string& name) {
        // Gives the page's index. The name must be in the reference, as a miss would give an index
        // one past the last page.
        return std::find(ref.pageNames.begin(), ref.pageNames.end(), name) - ref.pageNames.begin();
      };
      // The reference's pages are held without their final newline, so it is added after each one,
      // with the form feed on a line of its own between them.
      EXPECT_EQ(text, ref.pages[static_cast<std::size_t>(at("helio Mars"))] + "\n\f\n" +
                          ref.pages[static_cast<std::size_t>(at("geo Mars"))] + "\n");
    }
  }
}

TEST(PrintJson, SeriesIsAnArrayInSeriesOrder) {
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. With no step given the
  // series goes by the hour: 23.00 on the 28th, then 0.00 and 1.00 on 1 March. A leap day would
  // make it 27 observations instead of three.
  const auto run = RunTool({"--zone", "1", "--time", "23.00", "--date", "28/2/1900", "--lat", "51.5", "--long", "0",
                            "--until", "1/3/1900,1.00", "--option", "3", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto doc = ParseJson(run.out);
  // A single observation is read as a plain object in the tests above; only a series is wrapped in
  // an array.
  ASSERT_EQ(doc.kind, JsonValue::kArray);
  ASSERT_EQ(doc.items.size(), 3u);
  EXPECT_EQ(doc.items[0]["fields"]["dayText"].text, "28");
  EXPECT_EQ(doc.items[1]["fields"]["dayText"].text, "1");
  EXPECT_EQ(doc.items[1]["fields"]["monthText"].text, "3");
  EXPECT_EQ(doc.items[1]["fields"]["timeText"].text, "0.00");
  EXPECT_EQ(doc.items[2]["fields"]["timeText"].text, "1.00");
}

}  // namespace
}  // namespace sky::print
