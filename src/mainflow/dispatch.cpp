// The option's dispatch predicates and the calculation of a pass in its fixed order.
#include "mainflow/dispatch.h"

#include "ephemeris/ephemeris.h"

namespace sky::mainflow {

namespace {

// The names the pages print, without the blanks that pad them to seven characters.
const std::string& BodyName(int body) {
  // Built on the first call from a scratch State, so a name can be had before any pass has loaded
  // its tables; later calls return references into this same table.
  static const ephemeris::BodyTable<std::string> kNames = [] {
    ephemeris::State s;
    ephemeris::LoadPlanetTables(s);
    ephemeris::BodyTable<std::string> names = s.elements.bodyName;
    // In a name of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole name
    // is erased.
    for (std::string& name : names) name.erase(name.find_last_not_of(' ') + 1);
    return names;
  }();
  return kNames[static_cast<std::size_t>(body)];
}

bool SingleBody(int choice) {
  return choice == option::kSunOnly || choice == option::kMoonOnly ||
         (choice >= option::kFirstSinglePlanet && choice <= option::kLastSinglePlanet);
}

}  // namespace

std::string ChoiceSubject(int choice) {
  switch (choice) {
    case option::kAllOutput: return "all output";
    case option::kSunOnly: return BodyName(ephemeris::kSun);
    case option::kMoonOnly: return BodyName(ephemeris::kMoon);
    case option::kAllPlanets: return "all planets";
    default: break;
  }
  // A single planet's choice is its body index plus kSinglePlanetOffset; PlanetSelected takes off
  // the same offset.
  if (choice >= option::kFirstSinglePlanet && choice <= option::kLastSinglePlanet)
    return BodyName(choice - option::kSinglePlanetOffset);
  return {};
}

std::string ChoiceLabel(int choice) {
  return SingleBody(choice) ? ChoiceSubject(choice) + " only" : ChoiceSubject(choice);
}

bool ApplyChoice(double choice, Dispatch& d) {
  // Cleared before the range test, so a refused choice keeps the earlier outputOption but not the
  // earlier suppression.
  d.pagesSuppressed = 0;
  // The option is a single: the range is tested on the value as stored.
  const float stored = static_cast<float>(choice);
  if (stored < option::kFirst || stored > option::kLast) return false;
  d.outputOption = stored;
  // Stored as all output plus a flag, so the predicates that pick calculations need no case for it
  // and only the page predicates look at the flag.
  if (d.outputOption == option::kComputeWithoutPages) {
    d.pagesSuppressed = 1;
    d.outputOption = option::kAllOutput;
  }
  return true;
}

bool SunPageShown(const Dispatch& d) { return d.outputOption <= option::kSunOnly && d.pagesSuppressed == 0; }
bool EndsAfterSun(const Dispatch& d) { return d.outputOption == option::kSunOnly; }
bool MoonBlockRuns(const Dispatch& d) {
  return d.outputOption == option::kAllOutput || d.outputOption == option::kMoonOnly;
}
bool MoonPageShown(const Dispatch& d) { return d.pagesSuppressed == 0; }
// Holds for the Moon alone too: the tables are then loaded and the loop entered, and
// PlanetSelected decides on each planet.
bool PlanetLoopRuns(const Dispatch& d) { return d.outputOption != option::kSunOnly; }
bool PlanetSelected(const Dispatch& d, float planetIndex) {
  // The difference is taken on the single as stored, so a fractional option equals no
  // planet index.
  return d.outputOption == option::kAllOutput || d.outputOption == option::kAllPlanets ||
         d.outputOption - option::kSinglePlanetOffset == planetIndex;
}
bool PlanetPagesShown(const Dispatch& d) { return d.pagesSuppressed == 0; }

// The Sun is computed for every option, straight after the time base. The hook is called after
// each step that runs, even when its page is not shown; the flag only tells it so. It has to take
// what it needs then, as the next planet's steps work on the same State.
void RunCalculation(ephemeris::State& s, const Dispatch& d, const StageHook& hook) {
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
  // The counter lives in the State, so a hook that changed it would make the loop skip or repeat
  // planets.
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
