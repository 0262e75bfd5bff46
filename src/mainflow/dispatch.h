// Which blocks run and which pages are shown for the chosen output option, and the
// calculation of a pass in its fixed order.
#pragma once

#include <functional>
#include <string>

#include "ephemeris/state.h"

namespace sky::mainflow {

// The choices of the options screen, by name. The single planets follow each other in
// body order, so a planet's choice is its body index plus kSinglePlanetOffset. The
// stored option is a single and may be fractional (4.5 is accepted and selects nothing),
// so the predicates compare it with these as they stand, never as a rounded index.
namespace option {
inline constexpr int kAllOutput = 1;
inline constexpr int kSunOnly = 2;
inline constexpr int kMoonOnly = 3;
inline constexpr int kAllPlanets = 4;
inline constexpr int kFirstSinglePlanet = kAllPlanets + 1;  // Mercury only
inline constexpr int kLastSinglePlanet = kFirstSinglePlanet + ephemeris::kPlanetCount - 1;
inline constexpr int kSinglePlanetOffset = kFirstSinglePlanet - ephemeris::kFirstPlanet;
inline constexpr int kComputeWithoutPages = kLastSinglePlanet + 1;
inline constexpr int kBackToForm = kComputeWithoutPages + 1;
inline constexpr int kFirst = kAllOutput;
inline constexpr int kLast = kBackToForm;
}  // namespace option

// What a choice that shows pages covers: "all output", "Sun", "Moon", "all planets",
// "Mercury" .. "Pluto" (the bodies by the names their pages print). Empty for the
// other choices.
std::string ChoiceSubject(int choice);
// The choice as the options screen words it, lower case where a sentence would have it:
// the subject, with " only" after a single body ("Sun only", "Mercury only").
std::string ChoiceLabel(int choice);

// The option of the pass: 1..14 as typed (13 already mapped to 1 with pagesSuppressed).
struct Dispatch {
  float outputOption = option::kAllOutput;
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

// Runs the time base (of the pass that ParseObservation prepared), the Sun block, the Moon block and the
// planet loop as the dispatch selects them, calling hook after each block.
void RunCalculation(ephemeris::State& s, const Dispatch& d, const StageHook& hook);

}  // namespace sky::mainflow
