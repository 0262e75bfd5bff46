// Steps the bodies share: the right ascension from a stored numerator and denominator,
// the altitude from declination and hour angle, and the azimuth from declination,
// altitude and hour angle, each rounded to single at each of its steps.
//
// Internal to the ephemeris: its blocks and its own tests include this header; the other
// modules read the results from the state.
#pragma once

#include "ephemeris/state.h"

namespace sky::ephemeris::horizon {

// A single-precision constant as it meets a double.
constexpr double F(float x) { return static_cast<double>(x); }

// ATN(n/d) * D, the quadrant correction on the signs of n and d (a zero n or d matches
// no case), then / 15: hours, rounded to single after each step.
float RightAscensionHours(float n, float d, double D);

// Altitude of a body at declination delta with hour angle H, degrees, for the observer's
// latitude, through the arcsine form; stores riseSet.sinAltitude (single). Every body
// takes it so.
float AltitudeRounded(State& s, float delta, float H);

// Azimuth from north through east of a body at declination delta and altitude h with
// hour angle H, all degrees, for the observer's latitude; stores riseSet.cosAzimuth.
// guard is the small constant under the root, in the caller's precision.
float AzimuthRounded(State& s, float delta, float h, float H, double guard);

}  // namespace sky::ephemeris::horizon
