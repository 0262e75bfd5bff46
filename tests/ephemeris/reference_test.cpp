// The three worked observations run through the program's own calculation order; after
// every block each value the reference records must equal the state's bit for bit
// (floats compared as floats, doubles as doubles).
#include "reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iomanip>
#include <map>
#include <string>
#include <variant>

#include "ephemeris/state.h"
#include "mainflow/dispatch.h"
#include "mainflow/observation.h"

namespace {

using sky::ephemeris::State;
using sky::mainflow::Stage;

// A state member by its reference name: a float or a double, read where it lives now.
using Getter = std::function<std::variant<float, double>(const State&)>;

// The keys are the names a reference's time_base block uses, and most of them read the timeBase
// group; day and dayOfMonth are read from the observation. Each lambda returns the member's own
// type, so the variant holds a float or a double as the member does, and that choice decides how
// CompareBlock compares it.
std::map<std::string, Getter> TimeBaseGetters() {
  return {
      {"dayOfMonth", [](const State& s) { return s.observation.dayOfMonth; }},
      {"localDay", [](const State& s) { return s.timeBase.localDay; }},
      {"day", [](const State& s) { return s.observation.day; }},
      {"gmtClockTime", [](const State& s) { return s.timeBase.gmtClockTime; }},
      {"julianDay", [](const State& s) { return s.timeBase.julianDay; }},
      {"julianDay0h", [](const State& s) { return s.timeBase.julianDay0h; }},
      {"centuriesT", [](const State& s) { return s.timeBase.centuriesT; }},
      {"centuriesT0h", [](const State& s) { return s.timeBase.centuriesT0h; }},
      {"greenwichSiderealTime", [](const State& s) { return s.timeBase.greenwichSiderealTime; }},
      {"localSiderealTime", [](const State& s) { return s.timeBase.localSiderealTime; }},
  };
}

// clang-format off
#define SKY_RISE_SET(m) {#m, [](const State& s) -> std::variant<float, double> { return s.riseSet.m; }}
// The member's name becomes both the key and the access, so the two cannot drift apart; renaming a
// member in State also renames the key, which must still match the reference.
#define SKY_SUN(m) {#m, [](const State& s) -> std::variant<float, double> { return s.sun.m; }}
#define SKY_MOON(m) {#m, [](const State& s) -> std::variant<float, double> { return s.moon.m; }}
// The slot is worked out when the getter is called, from the planetIndex the state holds at that
// moment, so one map serves every planet. It has to be called while the index still names a table
// slot: PlanetSlot answers -1 for an index outside the tables, and that is no valid subscript.
#define SKY_PLANET(m) \
  {#m, [](const State& s) -> std::variant<float, double> { return s.planets.m[static_cast<std::size_t>(sky::ephemeris::PlanetSlot(s.planets))]; }}

// The rise and set times come from riseSet, which the Moon and geocentric maps read too. They
// belong to the body computed last, so they have to be compared in the Sun's own hook, before the
// next body runs.
std::map<std::string, Getter> SunGetters() {
  return {SKY_SUN(sunMeanLongitude), SKY_SUN(sunMeanAnomaly), SKY_SUN(equationOfTime),
          SKY_SUN(earthEccentricity), SKY_SUN(equationOfCentre), SKY_SUN(sunLongitude),
          SKY_SUN(earthHelioLongitude), SKY_SUN(sunTrueAnomaly), SKY_SUN(obliquity),
          SKY_SUN(sunRightAscension), SKY_SUN(sunRaMinutes), SKY_SUN(sunDeclination),
          SKY_SUN(sunDecMinutes), SKY_SUN(sunHourAngle), SKY_SUN(sunAltitude), SKY_SUN(sunAzimuth),
          SKY_SUN(sunAngularSize), SKY_SUN(sunDistance), SKY_SUN(twilightDuration),
          SKY_RISE_SET(riseZoneTime), SKY_RISE_SET(setZoneTime), SKY_RISE_SET(riseMeanTime),
          SKY_RISE_SET(setMeanTime)};
}

// sunMeanAnomaly is read from the Sun's results here, because the Moon block may record it as
// well.
std::map<std::string, Getter> MoonGetters() {
  return {SKY_MOON(moonNodeArgument), SKY_MOON(moonMeanLongitude), SKY_SUN(sunMeanAnomaly),
          SKY_MOON(moonMeanAnomaly), SKY_MOON(moonMeanElongation), SKY_MOON(moonArgLatitude),
          SKY_MOON(eccentricityFactor), SKY_MOON(moonLongitude), SKY_MOON(moonLatitude),
          SKY_MOON(ageAngle), SKY_MOON(moonAge), SKY_MOON(moonSunElongation), SKY_MOON(moonParallax),
          SKY_MOON(moonAngularDiameter), SKY_MOON(moonDistanceAU), SKY_MOON(moonPhaseAngle),
          SKY_MOON(moonPhase), SKY_MOON(moonRightAscension), SKY_MOON(moonRaMinutes),
          SKY_MOON(moonDeclination), SKY_MOON(moonDecMinutes), SKY_MOON(moonHourAngle),
          SKY_MOON(moonAltitude), SKY_MOON(moonAzimuth), SKY_MOON(moonAscendingNode),
          SKY_RISE_SET(riseZoneTime), SKY_RISE_SET(setZoneTime), SKY_RISE_SET(riseMeanTime),
          SKY_RISE_SET(setMeanTime)};
}

// Comparing planetIndex as a value of the block shows that the stage ran for the planet the
// reference expects at this point.
std::map<std::string, Getter> HelioGetters() {
  return {{"planet", [](const State& s) -> std::variant<float, double> { return s.planets.planetIndex; }},
          SKY_PLANET(eccentricity), SKY_PLANET(inclination), SKY_PLANET(ascendingNode),
          SKY_PLANET(meanLongitude), SKY_PLANET(meanAnomaly), SKY_PLANET(eccentricAnomaly),
          SKY_PLANET(trueAnomaly), SKY_PLANET(argOfLatitude), SKY_PLANET(radiusVector),
          SKY_PLANET(helioLongitude), SKY_PLANET(helioLatitude)};
}

// helioLatitudeRad is looked up with the geocentric values, not the heliocentric ones, so a helio
// block that recorded it would fail as an unknown name.
std::map<std::string, Getter> GeoGetters() {
  return {{"planet", [](const State& s) -> std::variant<float, double> { return s.planets.planetIndex; }},
          SKY_PLANET(helioLatitudeRad), SKY_PLANET(geoLongitude), SKY_PLANET(geoDistance),
          SKY_PLANET(geoLatitude), SKY_PLANET(rightAscension), SKY_PLANET(raMinutes),
          SKY_PLANET(declination), SKY_PLANET(decMinutes), SKY_PLANET(hourAngle),
          SKY_PLANET(altitude), SKY_PLANET(azimuth), SKY_PLANET(elongation), SKY_PLANET(phase),
          SKY_PLANET(magnitude), SKY_PLANET(angularSize), SKY_RISE_SET(riseZoneTime),
          SKY_RISE_SET(setZoneTime), SKY_RISE_SET(riseMeanTime), SKY_RISE_SET(setMeanTime)};
}
// clang-format on

// Compares every value of one reference block with the state; reports each mismatch with
// both values at full precision. Returns the number of values compared.
int CompareBlock(const sky::testing::ReferenceBlock& block, const std::map<std::string, Getter>& getters,
                 const State& s, const std::string& where) {
  int compared = 0;
  // The reference drives the loop: a recorded value without a getter is a failure, while a getter
  // whose name the block lacks passes without notice.
  for (const auto& [name, expected] : block.values) {
    const auto it = getters.find(name);
    if (it == getters.end()) {
      ADD_FAILURE() << where << ": no state member for reference value " << name;
      continue;
    }
    // Counted only once a getter is found, so unknown names cannot help the total reach the
    // minimum the test asks for.
    ++compared;
    const auto actual = it->second(s);
    if (std::holds_alternative<float>(actual)) {
      const float want = static_cast<float>(expected);
      // Widening a float to double is exact, so the round trip gives back the recorded number only
      // if that number is a single. A recorded 0.1 would fail, since 0.1f widens to
      // 0.10000000149011612.
      EXPECT_EQ(static_cast<double>(want), expected) << where << " " << name << ": reference is not a single";
      const float got = std::get<float>(actual);
      // Comparing bytes tells -0.0 from 0.0, which == would accept as equal.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
          << where << " " << name << ": got " << std::hexfloat << got << " (" << std::defaultfloat
          << std::setprecision(17) << got << "), want " << std::hexfloat << want << " (" << std::defaultfloat << want
          << ")";
    } else {
      const double got = std::get<double>(actual);
      // Seventeen significant digits are enough to tell any two different doubles apart in the
      // message.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
          << where << " " << name << ": got " << std::setprecision(17) << got << ", want " << expected;
    }
  }
  return compared;
}

class ReferenceObservation : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceObservation, EveryBlockMatchesBitForBit) {
  const sky::testing::Reference ref = sky::testing::LoadReference(GetParam());
  // The dispatch below is set up with choice 1, so a reference recorded under another option could
  // hold a different run of blocks.
  ASSERT_EQ(ref.option, "1");

  sky::mainflow::ObservationTexts texts;
  // Every field must be present in the reference: at() throws on a missing one instead of parsing
  // an empty text.
  for (int i = 0; i < sky::mainflow::kFieldCount; ++i)
    texts.field(i) = ref.fields.at(sky::mainflow::kFields[static_cast<std::size_t>(i)].name);
  State s;
  sky::mainflow::ParseObservation(texts, sky::mainflow::ZoneOfField(texts.zoneText), s);
  sky::mainflow::Dispatch dispatch;
  ASSERT_TRUE(sky::mainflow::ApplyChoice(1, dispatch));

  // Cursor into the reference's blocks. Blocks are matched in the order they run, not looked up by
  // name, so a stage out of order fails on its name.
  std::size_t next = 0;
  int compared = 0;
  // A failed ASSERT inside this lambda returns from the lambda alone; the calculation goes on and
  // later hooks still compare their blocks.
  const auto expectBlock = [&](const std::string& name, const std::map<std::string, Getter>& getters) {
    ASSERT_LT(next, ref.blocks.size()) << "more blocks ran than the reference holds";
    // The cursor moves on before the name is checked, so a mismatch uses up one block and the
    // message has to count back by one.
    const auto& block = ref.blocks[next++];
    ASSERT_EQ(block.name, name) << "block " << next - 1;
    std::string where = GetParam() + " " + name;
    if (const auto n = block.strings.find("name"); n != block.strings.end()) {
      where += " " + n->second;
      const auto slot = static_cast<std::size_t>(sky::ephemeris::PlanetSlot(s.planets));
      // Trailing spaces are cut from the table's name before it is compared with the reference's.
      std::string shown = s.elements.bodyName[slot];
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      EXPECT_EQ(shown, n->second) << where;
    }
    compared += CompareBlock(block, getters, s, where);
  };
  // The hook runs between stages and reads the live state, so shared members such as riseSet and
  // planetIndex are seen as the finished stage left them.
  sky::mainflow::RunCalculation(s, dispatch, [&](Stage stage, bool) {
    switch (stage) {
      case Stage::kSun:
        // The time base has no hook of its own; nothing between it and the Sun touches it.
        expectBlock("time_base", TimeBaseGetters());
        // This one hook uses up two reference blocks, time_base first and then sun; the order must
        // be the one the reference records.
        expectBlock("sun", SunGetters());
        break;
      case Stage::kMoon: expectBlock("moon", MoonGetters()); break;
      case Stage::kHeliocentric: expectBlock("helio", HelioGetters()); break;
      case Stage::kGeocentric: expectBlock("geo", GeoGetters()); break;
    }
  });
  // Catches a run that ended early; the bound check in expectBlock catches one that ran too long.
  EXPECT_EQ(next, ref.blocks.size()) << "fewer blocks ran than the reference holds";
  // Keeps a nearly empty reference from passing. The maps offer 10 + 23 + 29 = 62 values for the
  // time base, Sun and Moon and 12 + 20 = 32 per planet. With each name recorded once, seven
  // planets give at most 62 + 7 * 32 = 286, so passing takes an eighth.
  EXPECT_GT(compared, 300);
}

INSTANTIATE_TEST_SUITE_P(Worked, ReferenceObservation, ::testing::ValuesIn(sky::testing::ReferenceStems()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so a stem such as a-b is shown as a_b. Two stems that
                           // differ only in that character would clash.
                           std::string name = param.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
