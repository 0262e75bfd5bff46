// The planet loop index as a table slot.
#include "ephemeris/state.h"

#include "ephemeris/angles.h"

namespace sky::ephemeris {

int PlanetSlot(const PlanetResults& planets) {
  // Only the planet loop sets the index; a value off the tables (or not a number) names
  // no slot, and converting it to int would be undefined.
  const double slot = angles::Nearest(static_cast<double>(planets.planetIndex));
  return slot >= 0 && slot < kBodyCount ? static_cast<int>(slot) : -1;
}

}  // namespace sky::ephemeris
