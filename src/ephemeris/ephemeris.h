// The calculation blocks of a pass. Each reads and writes the state it is given and
// leaves its results there; none does I/O.
#pragma once

#include "ephemeris/state.h"

namespace sky::ephemeris {

// Time base: dayOfMonth, localDay, the GMT day (replacing observation.day),
// gmtClockTime, julianDay(0h), centuriesT(0h), sidereal times, degreesPerRadian.
void ComputeTimeBase(State& s);

// riseMeanTime/setMeanTime (local mean time) -> riseZoneTime/setZoneTime (zone clock).
void ConvertToZoneTime(State& s);

// The Sun block, always run right after the time base.
void ComputeSun(State& s);
// Its steps up to the distance: every member of sun but twilightDuration, without the
// sunrise and sunset (for a search that needs the Sun's place at many instants).
void ComputeSunPosition(State& s);
// The same without the equation of time: the Sun on the observer's sky; without its
// azimuth too unless `azimuth`, ComputeSunAzimuth adding it afterwards.
void ComputeSunSky(State& s, bool azimuth = true);
void ComputeSunAzimuth(State& s);
// Fewer still: only what the Moon's and the planets' blocks read of the Sun (its mean
// longitude and anomaly, eccentricity, equation of centre, longitude, the Earth's
// heliocentric longitude, true anomaly, obliquity, size and distance), for a search
// that places one of them. Each value either leaves has the bits ComputeSunPosition
// gives it.
void ComputeSunOrbit(State& s);

// Rising and setting on the true horizon of a point at right ascension alpha (hours)
// and declination delta (degrees); leaves the zone times in s.riseSet.
void ComputeRiseSet(State& s, float alpha, float delta);

// The Moon block; corrects s.sun.sunMeanAnomaly in place.
void ComputeMoon(State& s);
// Its steps that place the Moon on the observer's sky, for a search: the longitude and
// latitude, parallax, angular diameter, phase, right ascension, declination, hour angle,
// altitude and azimuth, each with the bits ComputeMoon gives it; not the age,
// elongation, distance, minutes parts, rising and setting or node. Without the azimuth
// unless `azimuth`; ComputeMoonAzimuth adds it afterwards.
void ComputeMoonSky(State& s, bool azimuth = true);
void ComputeMoonAzimuth(State& s);

// Element tables, body names and physical constants; once per pass before the loop.
void LoadPlanetTables(State& s);

// Periodic corrections of Jupiter..Neptune for eccentricity e of the planet computed.
void OuterPlanetCorrections(State& s, double e);

// Pluto's heliocentric longitude, latitude and distance from its series.
void PlutoSeriesPosition(State& s);

// Heliocentric stage of planet s.planets.planetIndex.
void ComputePlanetHeliocentric(State& s);
// The same for a search that reads only the planet's own position: the perturbations
// of the outer planets are formed only for Jupiter to Neptune, which take them.
void ComputePlanetHeliocentricPlace(State& s);

// Geocentric stage of planet s.planets.planetIndex, after its heliocentric stage.
void ComputePlanetGeocentric(State& s);
// Its steps that place the planet on the observer's sky, for a search: up to the
// altitude and azimuth, each with the bits ComputePlanetGeocentric gives it; not the
// minutes parts, elongation, phase, magnitude, size, rising and setting. Without the
// azimuth unless `azimuth`; ComputePlanetAzimuth adds it afterwards.
void ComputePlanetSky(State& s, bool azimuth = true);
void ComputePlanetAzimuth(State& s);

// The empirical offset (degrees, single) added to Pluto's declination for epoch T.
float PlutoDeclinationOffset(double T);

}  // namespace sky::ephemeris
