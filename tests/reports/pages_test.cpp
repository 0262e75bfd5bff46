// The four pages drawn from the values of the worked reference observations, compared
// character for character with the pages as printed there; and the continue prompt.
#include "reports/pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "console/display.h"
#include "console/virtual_console.h"
#include "mainflow/civil_clock.h"
#include "mainflow/observation.h"
#include "reference.h"
#include "reports/texts.h"

namespace sky::reports {
namespace {

using ephemeris::State;
using Setter = std::function<void(State&, double)>;

// Turns an accessor that returns a reference to one member into a setter taking a double. The
// accessor is captured by value as a plain function pointer, so it has to be a lambda without
// captures. T is the member's own type, and the cast narrows explicitly, so one map can serve
// members of different numeric types.
template <typename T>
Setter Set(T& (*member)(State&)) {
  return [member](State& s, double v) { member(s) = static_cast<T>(v); };
}

// The member type is spelled out as the template argument because T can't be deduced through the
// conversion from a lambda to a function pointer. decltype of the bare member access gives the
// declared type without a reference, which the lambda then returns by reference.
#define SCALAR(path) Set<decltype(State{}.path)>([](State& s) -> decltype(State{}.path) & { return s.path; })

// Members of the per-body tables, stored at the planet of the block.
using TableSetter = std::function<void(State&, int, double)>;
// Indexing gives a reference type, so the reference is removed before the cast to the element
// type. The planet number is used as the index directly, with no offset and no range check here;
// ApplyBlock only calls these setters with a planet above 0.
#define TABLE(name)                                                           \
  [](State& s, int p, double v) {                                             \
    s.planets.name[static_cast<std::size_t>(p)] =                             \
        static_cast<std::remove_reference_t<decltype(s.planets.name[0])>>(v); \
  }

// Keys carry the bare member name without its group, so a name must be unique across observation,
// timeBase, riseSet, sun and moon. A duplicate key in the initializer list would be dropped by
// std::map without an error. The map is built on the first call and shared afterwards.
const std::map<std::string, Setter>& Scalars() {
  static const std::map<std::string, Setter> setters = {
      {"dayOfMonth", SCALAR(observation.dayOfMonth)},
      {"day", SCALAR(observation.day)},
      {"localDay", SCALAR(timeBase.localDay)},
      {"gmtClockTime", SCALAR(timeBase.gmtClockTime)},
      {"julianDay", SCALAR(timeBase.julianDay)},
      {"julianDay0h", SCALAR(timeBase.julianDay0h)},
      {"centuriesT", SCALAR(timeBase.centuriesT)},
      {"centuriesT0h", SCALAR(timeBase.centuriesT0h)},
      {"greenwichSiderealTime", SCALAR(timeBase.greenwichSiderealTime)},
      {"localSiderealTime", SCALAR(timeBase.localSiderealTime)},
      {"riseZoneTime", SCALAR(riseSet.riseZoneTime)},
      {"setZoneTime", SCALAR(riseSet.setZoneTime)},
      {"riseMeanTime", SCALAR(riseSet.riseMeanTime)},
      {"setMeanTime", SCALAR(riseSet.setMeanTime)},
      {"sunMeanLongitude", SCALAR(sun.sunMeanLongitude)},
      {"sunMeanAnomaly", SCALAR(sun.sunMeanAnomaly)},
      {"equationOfTime", SCALAR(sun.equationOfTime)},
      {"earthEccentricity", SCALAR(sun.earthEccentricity)},
      {"equationOfCentre", SCALAR(sun.equationOfCentre)},
      {"sunLongitude", SCALAR(sun.sunLongitude)},
      {"earthHelioLongitude", SCALAR(sun.earthHelioLongitude)},
      {"sunTrueAnomaly", SCALAR(sun.sunTrueAnomaly)},
      {"obliquity", SCALAR(sun.obliquity)},
      {"sunRightAscension", SCALAR(sun.sunRightAscension)},
      {"sunRaMinutes", SCALAR(sun.sunRaMinutes)},
      {"sunDeclination", SCALAR(sun.sunDeclination)},
      {"sunDecMinutes", SCALAR(sun.sunDecMinutes)},
      {"sunHourAngle", SCALAR(sun.sunHourAngle)},
      {"sunAltitude", SCALAR(sun.sunAltitude)},
      {"sunAzimuth", SCALAR(sun.sunAzimuth)},
      {"sunAngularSize", SCALAR(sun.sunAngularSize)},
      {"sunDistance", SCALAR(sun.sunDistance)},
      {"twilightDuration", SCALAR(sun.twilightDuration)},
      {"moonNodeArgument", SCALAR(moon.moonNodeArgument)},
      {"moonMeanLongitude", SCALAR(moon.moonMeanLongitude)},
      {"moonMeanAnomaly", SCALAR(moon.moonMeanAnomaly)},
      {"moonMeanElongation", SCALAR(moon.moonMeanElongation)},
      {"moonArgLatitude", SCALAR(moon.moonArgLatitude)},
      {"eccentricityFactor", SCALAR(moon.eccentricityFactor)},
      {"moonLongitude", SCALAR(moon.moonLongitude)},
      {"moonLatitude", SCALAR(moon.moonLatitude)},
      {"ageAngle", SCALAR(moon.ageAngle)},
      {"moonAge", SCALAR(moon.moonAge)},
      {"moonSunElongation", SCALAR(moon.moonSunElongation)},
      {"moonParallax", SCALAR(moon.moonParallax)},
      {"moonAngularDiameter", SCALAR(moon.moonAngularDiameter)},
      {"moonDistanceAU", SCALAR(moon.moonDistanceAU)},
      {"moonPhaseAngle", SCALAR(moon.moonPhaseAngle)},
      {"moonPhase", SCALAR(moon.moonPhase)},
      {"moonRightAscension", SCALAR(moon.moonRightAscension)},
      {"moonRaMinutes", SCALAR(moon.moonRaMinutes)},
      {"moonDeclination", SCALAR(moon.moonDeclination)},
      {"moonDecMinutes", SCALAR(moon.moonDecMinutes)},
      {"moonHourAngle", SCALAR(moon.moonHourAngle)},
      {"moonAltitude", SCALAR(moon.moonAltitude)},
      {"moonAzimuth", SCALAR(moon.moonAzimuth)},
      {"moonAscendingNode", SCALAR(moon.moonAscendingNode)},
  };
  return setters;
}

// Keys here must also differ from those in Scalars(), which ApplyBlock searches first: a name in
// both maps would never reach its table.
const std::map<std::string, TableSetter>& Tables() {
  static const std::map<std::string, TableSetter> setters = {
      {"eccentricity", TABLE(eccentricity)},   {"inclination", TABLE(inclination)},
      {"ascendingNode", TABLE(ascendingNode)}, {"meanLongitude", TABLE(meanLongitude)},
      {"meanAnomaly", TABLE(meanAnomaly)},     {"eccentricAnomaly", TABLE(eccentricAnomaly)},
      {"trueAnomaly", TABLE(trueAnomaly)},     {"argOfLatitude", TABLE(argOfLatitude)},
      {"radiusVector", TABLE(radiusVector)},   {"helioLongitude", TABLE(helioLongitude)},
      {"helioLatitude", TABLE(helioLatitude)}, {"helioLatitudeRad", TABLE(helioLatitudeRad)},
      {"geoLongitude", TABLE(geoLongitude)},   {"geoDistance", TABLE(geoDistance)},
      {"geoLatitude", TABLE(geoLatitude)},     {"rightAscension", TABLE(rightAscension)},
      {"raMinutes", TABLE(raMinutes)},         {"declination", TABLE(declination)},
      {"decMinutes", TABLE(decMinutes)},       {"hourAngle", TABLE(hourAngle)},
      {"altitude", TABLE(altitude)},           {"azimuth", TABLE(azimuth)},
      {"elongation", TABLE(elongation)},       {"phase", TABLE(phase)},
      {"magnitude", TABLE(magnitude)},         {"angularSize", TABLE(angularSize)},
  };
  return setters;
}

// The observation of a reference: its field texts parsed as the form parses them, and
// the planet names the planet tables fill.
State ObservationState(const testing::Reference& ref) {
  State s;
  mainflow::ObservationTexts texts;
  // Fields are fetched by name, so the order in which the reference lists them doesn't matter; the
  // form's own order decides the slot.
  for (int i = 0; i < mainflow::kFieldCount; ++i) {
    texts.field(i) = ref.fields.at(mainflow::kFields[static_cast<std::size_t>(i)].name);
  }
  // The zone has to be worked out from the zone text first, since parsing the observation takes it
  // as an argument.
  mainflow::ParseObservation(texts, mainflow::ZoneOfField(texts.zoneText), s);
  // Names are padded to seven characters, and the padding shows up in the character-for-character
  // comparison. The first entry belongs to kFirstPlanet, so the list must stay in index order and
  // cover the range up to kLastPlanet.
  const char* bodies[] = {"Mercury", "Venus  ", "Mars   ", "Jupiter", "Saturn ", "Uranus ", "Neptune", "Pluto  "};
  for (int p = ephemeris::kFirstPlanet; p <= ephemeris::kLastPlanet; ++p)
    s.elements.bodyName[static_cast<std::size_t>(p)] = bodies[p - ephemeris::kFirstPlanet];
  return s;
}

// Stores a block's values; unknown names fail the test, so nothing is silently dropped.
void ApplyBlock(const testing::ReferenceBlock& block, State& s) {
  // Zero means that the block names no planet.
  int planet = 0;
  // The planet is read ahead of the other values because the loop below may meet a table name such
  // as altitude before it meets planet, and the table setter needs the index. The same number goes
  // into planetIndex, which selects the planet the page prints.
  if (auto it = block.values.find("planet"); it != block.values.end()) {
    planet = static_cast<int>(it->second);
    s.planets.planetIndex = static_cast<float>(planet);
  }
  for (const auto& [name, value] : block.values) {
    if (name == "planet") continue;
    if (auto it = Scalars().find(name); it != Scalars().end()) {
      it->second(s, value);
    } else if (auto t = Tables().find(name); t != Tables().end() && planet > 0) {
      t->second(s, planet, value);
    } else {
      // This failure isn't fatal, so the remaining values are still stored and further unknown
      // names are reported in the same run.
      ADD_FAILURE() << "block " << block.name << ": no member for " << name;
    }
  }
}

// Each page is drawn on a fresh display, so nothing is left over from the page before. A block
// name without a page gives an empty string.
std::string PageOfBlock(const State& s, const std::string& block) {
  console::Display display;
  if (block == "sun") PrintSunPage(s, display);
  else if (block == "moon") PrintMoonPage(s, display);
  else if (block == "helio") PrintHeliocentricPage(s, display);
  else if (block == "geo") PrintGeocentricPage(s, display);
  else return "";
  return display.DumpText();
}

TEST(ReferencePages, EveryPageMatchesCharacterForCharacter) {
  const auto stems = testing::ReferenceStems();
  // Fixing the count keeps the test from passing with an empty or shortened list of references.
  ASSERT_EQ(stems.size(), 3u);
  for (const std::string& stem : stems) {
    SCOPED_TRACE(stem);
    const testing::Reference ref = testing::LoadReference(stem);
    ASSERT_EQ(ref.pages.size(), 18u);
    ASSERT_EQ(ref.pageNames.size(), ref.pages.size());
    // One state serves the whole reference and blocks are applied in their listed order, so values
    // from earlier blocks, such as the time base, are still there when later pages are printed.
    State s = ObservationState(ref);
    std::size_t page = 0;
    for (const testing::ReferenceBlock& block : ref.blocks) {
      ApplyBlock(block, s);
      const std::string printed = PageOfBlock(s, block.name);
      // The time base block only supplies values. It is skipped after being applied and before the
      // page counter moves, so blocks and printed pages stay in step.
      if (block.name == "time_base") continue;
      // Stops before indexing past the end if there are more page blocks than pages; the check
      // after the loop catches the opposite case.
      ASSERT_LT(page, ref.pages.size());
      const std::string& name = ref.pageNames[page];
      // The page name starts with the block name, ended by a space. Without a space, find returns
      // npos and the whole name is compared.
      EXPECT_EQ(name.substr(0, name.find(' ')), block.name);
      EXPECT_EQ(printed, ref.pages[page]) << "page " << name;
      ++page;
    }
    EXPECT_EQ(page, ref.pages.size());
  }
}

// A display that stands for the library screen: every cell a '.', so that anything the
// page overwrites or scrolls shows.
console::Display BackgroundDisplay() {
  console::Display d;
  for (int r = 1; r <= d.rows(); ++r)
    for (int c = 1; c <= d.columns(); ++c) d.cell(r, c).ch = '.';
  return d;
}

// Sets little more than what the header needs; the tests below expect, for instance, a longitude
// of 0.00000. The header shows local time 9.05 as 9:05, zone 2 as EST, day 5 and month 1 as
// 5/1/1990, and latitude 0.5 as .5.
State SampleState() {
  State s;
  s.observation.zoneNumber = 2;
  s.zone = mainflow::NumberedPassZone(2);
  s.observation.localTime = 9.05;
  s.observation.dayOfMonth = 5;
  s.observation.month = 1;
  s.observation.year = 1990;
  s.observation.latitude = 0.5f;
  s.observation.longitude = -80.5f;
  s.elements.bodyName[ephemeris::kMars] = "Mars   ";
  s.planets.planetIndex = ephemeris::kMars;
  return s;
}

TEST(Pages, PrintOverTheLibraryScreenWithoutErasingOrScrolling) {
  const State s = SampleState();
  console::VirtualConsole console;
  console.display() = BackgroundDisplay();
  PrintSunPage(s, console.display());
  const console::Display& d = console.display();
  EXPECT_EQ(d.RowText(1), std::string(80, '.'));
  EXPECT_EQ(d.RowText(2), std::string(80, '.'));  // an empty line end erases nothing
  // The dot in front shows that printing starts in column 2, and the dots at the end show that the
  // line stops right after its last character without clearing the rest of the row.
  const std::string header = ".      Astronomical Data for 5/1/1990 at 9:05 EST Lat= .5 Long= -80.5...";
  EXPECT_EQ(d.RowText(3).substr(0, header.size()), header);
  const std::string last = ".         Earth's Heliocentric Longitude =   0.00000..";
  EXPECT_EQ(d.RowText(24).substr(0, last.size()), last);
  EXPECT_EQ(d.RowText(25), std::string(80, '.'));
  // The page leaves the cursor on its last printed row instead of moving down, and row 25 still
  // holds the background.
  EXPECT_EQ(d.cursorRow(), 24);
}

TEST(Pages, AValueTooWideForItsPictureShiftsTheLineAndWrapsAtColumn80) {
  State s = SampleState();
  // Far too large for the number picture, which then prints a % sign followed by the full number
  // instead of cutting it.
  s.planets.geoDistance[ephemeris::kMars] = -1e30;
  console::Display d;
  PrintGeocentricPage(s, d);
  // The label takes 42 characters and the number 39, together 81. Printing starts in column 2, so
  // 79 characters fill row 7 up to column 80 and the last two zeros land on row 8.
  const std::string line =
      std::string("               Geocentric Distance, AU  = ") + "%-1000000000000000019884624838656.00000";
  EXPECT_EQ(d.RowText(7), " " + line.substr(0, 79));
  EXPECT_EQ(d.RowText(8).substr(0, 3), line.substr(79) + " ");
  // The rest of the page moves down one row with the wrapped line.
  EXPECT_EQ(d.RowText(9).substr(0, 40), "                   Geocentric Longitude ");
}

TEST(Pages, ThePlanetPagesRejectAnIndexOutsideMercuryToPluto) {
  State s = SampleState();
  console::Display d;
  for (const float notAPlanet : {0.0f, float{ephemeris::kSun}, float{ephemeris::kMoon}}) {
    s.planets.planetIndex = notAPlanet;
    EXPECT_THROW(PrintHeliocentricPage(s, d), std::out_of_range) << notAPlanet;
    EXPECT_THROW(PrintGeocentricPage(s, d), std::out_of_range) << notAPlanet;
  }
}

struct PromptCase {
  const char* page;
  std::function<void(const State&, console::Console&)> show;
  // Row of the prompt, counted from 1.
  int promptRow;
  // True where the page leaves the cursor hidden once it returns.
  bool cursorOff;
};

TEST(ShowPages, ThePromptEchoesTypedKeysAndEnterEndsThePage) {
  // The heliocentric page takes only the state and the console, so it is listed directly; the
  // others are wrapped to pass the times computed from the same state.
  const std::vector<PromptCase> cases = {
      {"sun", [](const State& s, console::Console& c) { ShowSunPage(s, c, PassTimes(s)); }, 25, true},
      {"moon", [](const State& s, console::Console& c) { ShowMoonPage(s, c, PassTimes(s)); }, 24, false},
      {"helio", ShowHeliocentricPage, 24, false},
      {"geo", [](const State& s, console::Console& c) { ShowGeocentricPage(s, c, PassTimes(s)); }, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const State s = SampleState();
    console::VirtualConsole console;
    console.display() = BackgroundDisplay();
    console.PushKeys("ok\rX");  // the X belongs to whatever comes after the page
    c.show(s, console);
    // Exactly one key is left: o, k and Enter were consumed, and reading stopped there.
    EXPECT_EQ(console.pendingKeys(), 1u);
    const console::Display& d = console.display();
    // The 56 characters are the untouched dot in column 1, the 52-character prompt, the echoed ok
    // and one background dot, which shows that Enter itself draws nothing after the echo.
    EXPECT_EQ(d.RowText(c.promptRow).substr(0, 56), "." + std::string(kContinuePrompt) + "ok.");
    EXPECT_EQ(d.cursorVisible(), !c.cursorOff);
    EXPECT_EQ(d.RowText(1), std::string(80, '.'));  // nothing scrolled
    // With the prompt on row 25, the last line of the sun page must still stand on row 24 above
    // it.
    if (c.promptRow == 25) {
      EXPECT_EQ(d.RowText(24).substr(0, 43), ".         Earth's Heliocentric Longitude = ");
    }
  }
}

TEST(ShowPages, WaitForContinueNeedsEnter) {
  console::VirtualConsole console;
  console.PushKeys("abc");
  // The three keys are read without ending the wait. The scripted console throws once it has no
  // more keys, which lets the test finish instead of waiting forever.
  EXPECT_THROW(WaitForContinue(console, 24), console::ScriptExhausted);
}

}  // namespace
}  // namespace sky::reports
