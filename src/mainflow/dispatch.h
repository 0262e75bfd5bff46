// Which blocks run and which pages are shown for the chosen output option, and the
// calculation of a pass in its fixed order.
#pragma once

#include <functional>

#include "ephemeris/state.h"

namespace sky::mainflow {

// The option of the pass: 1..14 as typed (13 already mapped to 1 with pagesSuppressed).
struct Dispatch {
  float outputOption = 1;
  float pagesSuppressed = 0;  // 1 when choice 13 was taken in this pass
};

// Maps a typed choice (the number of the option text) onto the dispatch state; returns
// false for a value outside 1..14, which the prompt asks again for. Choice 14 (back to
// the form) is left to the caller.
bool ApplyChoice(double choice, Dispatch& dispatch);

bool SunPageShown(const Dispatch& d);
bool EndsAfterSun(const Dispatch& d);
bool MoonBlockRuns(const Dispatch& d);
bool MoonPageShown(const Dispatch& d);
bool PlanetLoopRuns(const Dispatch& d);
bool PlanetSelected(const Dispatch& d, float planetIndex);
bool PlanetPagesShown(const Dispatch& d);

enum class Stage { kSun, kMoon, kHeliocentric, kGeocentric };

// Called right after each block that ran, with whether its page is to be shown now;
// for the planet stages s.planets.planetIndex names the planet.
using StageHook = std::function<void(Stage stage, bool pageShown)>;

// Fills the zone names, then runs the time base, the Sun block, the Moon block and the
// planet loop as the dispatch selects them, calling hook after each block.
void RunCalculation(ephemeris::State& s, const Dispatch& d, const StageHook& hook);

}  // namespace sky::mainflow
