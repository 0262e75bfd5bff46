// The option's dispatch predicates and the calculation of a pass in its fixed order.
#include "mainflow/dispatch.h"

#include "ephemeris/ephemeris.h"

namespace sky::mainflow {

bool ApplyChoice(double choice, Dispatch& d) {
  d.pagesSuppressed = 0;
  // The option is a single: the range is tested on the value as stored.
  const float option = static_cast<float>(choice);
  if (option < 1 || option > 14) return false;
  d.outputOption = option;
  if (d.outputOption == 13) {
    d.pagesSuppressed = 1;
    d.outputOption = 1;
  }
  return true;
}

bool SunPageShown(const Dispatch& d) { return d.outputOption <= 2 && d.pagesSuppressed == 0; }
bool EndsAfterSun(const Dispatch& d) { return d.outputOption == 2; }
bool MoonBlockRuns(const Dispatch& d) { return d.outputOption == 1 || d.outputOption == 3; }
bool MoonPageShown(const Dispatch& d) { return d.pagesSuppressed == 0; }
bool PlanetLoopRuns(const Dispatch& d) { return d.outputOption != 2; }
bool PlanetSelected(const Dispatch& d, float planetIndex) {
  return d.outputOption == 1 || d.outputOption == 4 || d.outputOption - 4 == planetIndex;
}
bool PlanetPagesShown(const Dispatch& d) { return d.pagesSuppressed == 0; }

void RunCalculation(ephemeris::State& s, const Dispatch& d, const StageHook& hook) {
  static constexpr const char* kZones[] = {"GMT", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT"};
  for (int z = 1; z <= 9; ++z) s.observation.zoneName[static_cast<std::size_t>(z)] = kZones[z - 1];

  ephemeris::ComputeTimeBase(s);
  ephemeris::ComputeSun(s);
  hook(Stage::kSun, SunPageShown(d));
  if (EndsAfterSun(d)) return;

  if (MoonBlockRuns(d)) {
    ephemeris::ComputeMoon(s);
    hook(Stage::kMoon, MoonPageShown(d));
  }
  if (!PlanetLoopRuns(d)) return;

  ephemeris::LoadPlanetTables(s);
  for (s.planets.planetIndex = ephemeris::kFirstPlanet; s.planets.planetIndex <= ephemeris::kLastPlanet;
       s.planets.planetIndex += 1) {
    if (!PlanetSelected(d, s.planets.planetIndex)) continue;
    ephemeris::ComputePlanetHeliocentric(s);
    hook(Stage::kHeliocentric, PlanetPagesShown(d));
    ephemeris::ComputePlanetGeocentric(s);
    hook(Stage::kGeocentric, PlanetPagesShown(d));
  }
}

}  // namespace sky::mainflow
