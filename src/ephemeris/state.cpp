#include "ephemeris/state.h"

#include "ephemeris/angles.h"

namespace sky::ephemeris {

int PlanetSlot(const PlanetResults& planets) {
  return static_cast<int>(angles::Nearest(planets.planetIndex));
}

}  // namespace sky::ephemeris
