#include "ephemeris/state.h"

#include <cmath>

namespace sky::ephemeris {

int PlanetSlot(const PlanetResults& planets) {
  return static_cast<int>(std::nearbyint(planets.planetIndex));
}

}  // namespace sky::ephemeris
