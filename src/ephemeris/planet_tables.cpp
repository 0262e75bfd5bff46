// LoadPlanetTables: the mean orbital elements of Mercury..Pluto, the body names and the
// planets' size and brightness at unit distance.
//
// Given:   nothing.
// Returns: elements (every table refilled; entries not listed are 0).
// Notes:   Coefficients are held in double. One written with at most seven significant
//          digits is the nearest single widened (the F(...f) literals below); one with
//          eight or more is a double. Pluto has no mean longitude, axis or mean anomaly: its
//          position comes from its series.
#include <cstddef>

#include "ephemeris/ephemeris.h"
#include "ephemeris/horizon.h"

namespace sky::ephemeris {

using horizon::F;

namespace {

PlanetElements Tables() {
  PlanetElements el;

  // Mean longitude L: c0 + c1 T + c2 T^2 + c3 T^3.
  el.meanLongitudeCoef[kMercury] = {178.179078, 149474.07078, F(0.0003011f), 0};
  el.meanLongitudeCoef[kVenus] = {342.767053, 58519.21191, F(0.0003097f), 0};
  el.meanLongitudeCoef[kMars] = {293.737334, 19141.69551, F(0.0003107f), 0};
  el.meanLongitudeCoef[kJupiter] = {238.049257, 3036.301986, F(0.0003347f), F(-0.00000165f)};
  el.meanLongitudeCoef[kSaturn] = {266.564377, 1223.509884, F(0.0003245f), F(-0.0000058f)};
  el.meanLongitudeCoef[kUranus] = {244.19747, 429.863546, F(0.000316f), F(-0.0000006f)};
  el.meanLongitudeCoef[kNeptune] = {84.457994, 219.885914, F(0.0003205f), F(-0.0000006f)};

  // Semi-major axis a, AU.
  el.semiMajorAxis[kMercury] = F(0.3870986f);
  el.semiMajorAxis[kVenus] = F(0.7233316f);
  el.semiMajorAxis[kMars] = 1.5236883;
  el.semiMajorAxis[kJupiter] = F(5.202561f);
  el.semiMajorAxis[kSaturn] = F(9.554747f);
  el.semiMajorAxis[kUranus] = F(19.21814f);
  el.semiMajorAxis[kNeptune] = F(30.10957f);

  // Eccentricity e.
  el.eccentricityCoef[kMercury] = {0.20561421, F(0.000020463f), F(-0.00000003f), 0};
  el.eccentricityCoef[kVenus] = {F(0.00682069f), F(-0.00004774f), F(0.000000091f), 0};
  el.eccentricityCoef[kMars] = {F(0.0933129f), F(0.000092064f), F(-0.000000077f), 0};
  el.eccentricityCoef[kJupiter] = {F(0.04833475f), F(0.00016418f), F(-0.0000004676f), F(-0.0000000017f)};
  el.eccentricityCoef[kSaturn] = {F(0.05589232f), F(-0.0003455f), F(-0.000000728f), F(0.00000000074f)};
  el.eccentricityCoef[kUranus] = {F(0.0463444f), F(-0.00002658f), F(0.000000077f), 0};
  el.eccentricityCoef[kNeptune] = {F(0.00897704f), F(0.00000633f), F(-0.000000002f), 0};
  el.eccentricityCoef[kPluto] = {F(0.250236f), 0, 0, 0};

  // Inclination i, degrees.
  el.inclinationCoef[kMercury] = {F(7.002881f), F(0.0018608f), F(-0.0000183f), 0};
  el.inclinationCoef[kVenus] = {F(3.393631f), F(0.0010058f), F(-0.000001f), 0};
  el.inclinationCoef[kMars] = {F(1.850333f), F(-0.000675f), F(0.0000126f), 0};
  el.inclinationCoef[kJupiter] = {F(1.308736f), F(-0.0056961f), F(0.0000039f), 0};
  el.inclinationCoef[kSaturn] = {F(2.492519f), F(-0.0039189f), F(-0.00001549f), F(0.00000004f)};
  el.inclinationCoef[kUranus] = {F(0.772464f), F(0.0006253f), F(0.0000395f), 0};
  el.inclinationCoef[kNeptune] = {F(1.779242f), F(-0.0095436f), F(-0.0000091f), 0};
  el.inclinationCoef[kPluto] = {F(17.1699f), 0, 0, 0};

  // Longitude of the ascending node, degrees.
  el.nodeCoef[kMercury] = {47.145944, 1.1852083, F(0.0001739f), 0};
  el.nodeCoef[kVenus] = {75.779647, F(0.8998499f), F(0.00041f), 0};
  el.nodeCoef[kMars] = {48.786442, F(0.7709917f), F(-0.0000014f), F(-0.00000533f)};
  el.nodeCoef[kJupiter] = {99.443414, F(1.01053f), F(0.00035222f), F(-0.00000851f)};
  el.nodeCoef[kSaturn] = {112.790414, F(0.8731951f), F(-0.00015218f), F(-0.00000531f)};
  el.nodeCoef[kUranus] = {73.477111, F(0.4986678f), F(0.0013117f), 0};
  el.nodeCoef[kNeptune] = {130.681389, F(1.098935f), F(0.00024987f), F(-0.000004718f)};
  el.nodeCoef[kPluto] = {109.88562, 0, 0, 0};

  // Mean anomaly M, a quadratic.
  el.meanAnomalyCoef[kMercury] = {102.27938, 149472.51529, F(0.000007f)};
  el.meanAnomalyCoef[kVenus] = {212.60322, 58517.80387, F(0.001286f)};
  el.meanAnomalyCoef[kMars] = {319.51913, 19139.85475, F(0.000181f)};
  el.meanAnomalyCoef[kJupiter] = {225.32833, 3034.69202, F(-0.000722f)};
  el.meanAnomalyCoef[kSaturn] = {175.46622, 1221.55147, F(-0.000502f)};
  el.meanAnomalyCoef[kUranus] = {F(72.64878f), 428.37911, F(0.000079f)};
  el.meanAnomalyCoef[kNeptune] = {F(37.73063f), 218.46134, F(0.00007f)};

  // Per body: the angular diameter at 1 AU (arc seconds) and the magnitude at 1 AU
  // (singles), and the name as the pages print it, a planet's blank padded to seven
  // characters. Mars' diameter is the single 9.3599987 as the table has always held it,
  // not the single nearest 9.36.
  const struct {
    Body body;
    float diameterAt1AU, magnitudeAt1AU;
    const char* name;
  } kBodies[] = {
      {kMercury, 6.74f, -0.42f, "Mercury"},
      {kVenus, 16.92f, -4.40f, "Venus  "},
      {kMars, 9.3599987f, -1.52f, "Mars   "},
      {kJupiter, 196.74f, -9.40f, "Jupiter"},
      {kSaturn, 165.6f, -8.88f, "Saturn "},
      {kUranus, 65.8f, -7.19f, "Uranus "},
      {kNeptune, 62.2f, -6.87f, "Neptune"},
      {kPluto, 8.2f, -1.0f, "Pluto  "},
      {kSun, 0, 0, "Sun"},
      {kMoon, 0, 0, "Moon"},
  };
  for (const auto& b : kBodies) {
    const auto i = static_cast<std::size_t>(b.body);
    el.diameterAt1AU[i] = b.diameterAt1AU;
    el.magnitudeAt1AU[i] = b.magnitudeAt1AU;
    el.bodyName[i] = b.name;
  }
  return el;
}

}  // namespace

void LoadPlanetTables(State& s) {
  // Filled once; every pass copies the whole set over whatever the tables hold.
  static const PlanetElements kTables = Tables();
  s.elements = kTables;
}

}  // namespace sky::ephemeris
