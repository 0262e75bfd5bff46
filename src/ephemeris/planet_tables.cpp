// LoadPlanetTables: the mean orbital elements of Mercury..Pluto, the body names and the
// planets' size and brightness at unit distance.
//
// Given:   nothing.
// Returns: elements (every table refilled; entries not listed are 0).
// Notes:   Coefficients are held in double. One written with at most seven significant
//          digits is the nearest single widened (the `f` literals below); one with eight
//          or more is a double. Pluto has no mean longitude, axis or mean anomaly: its
//          position comes from its series.
#include "ephemeris/ephemeris.h"

namespace sky::ephemeris {

namespace {

PlanetElements Tables() {
  PlanetElements el;

  // Mean longitude L: c0 + c1 T + c2 T^2 + c3 T^3.
  el.meanLongitudeCoef[1] = {178.179078, 149474.07078, 0.0003011f, 0};
  el.meanLongitudeCoef[2] = {342.767053, 58519.21191, 0.0003097f, 0};
  el.meanLongitudeCoef[3] = {293.737334, 19141.69551, 0.0003107f, 0};
  el.meanLongitudeCoef[4] = {238.049257, 3036.301986, 0.0003347f, -0.00000165f};
  el.meanLongitudeCoef[5] = {266.564377, 1223.509884, 0.0003245f, -0.0000058f};
  el.meanLongitudeCoef[6] = {244.19747, 429.863546, 0.000316f, -0.0000006f};
  el.meanLongitudeCoef[7] = {84.457994, 219.885914, 0.0003205f, -0.0000006f};

  // Semi-major axis a, AU.
  el.semiMajorAxis[1] = 0.3870986f;
  el.semiMajorAxis[2] = 0.7233316f;
  el.semiMajorAxis[3] = 1.5236883;
  el.semiMajorAxis[4] = 5.202561f;
  el.semiMajorAxis[5] = 9.554747f;
  el.semiMajorAxis[6] = 19.21814f;
  el.semiMajorAxis[7] = 30.10957f;

  // Eccentricity e.
  el.eccentricityCoef[1] = {0.20561421, 0.000020463f, -0.00000003f, 0};
  el.eccentricityCoef[2] = {0.00682069f, -0.00004774f, 0.000000091f, 0};
  el.eccentricityCoef[3] = {0.0933129f, 0.000092064f, -0.000000077f, 0};
  el.eccentricityCoef[4] = {0.04833475f, 0.00016418f, -0.0000004676f, -0.0000000017f};
  el.eccentricityCoef[5] = {0.05589232f, -0.0003455f, -0.000000728f, 0.00000000074f};
  el.eccentricityCoef[6] = {0.0463444f, -0.00002658f, 0.000000077f, 0};
  el.eccentricityCoef[7] = {0.00897704f, 0.00000633f, -0.000000002f, 0};
  el.eccentricityCoef[8] = {0.250236f, 0, 0, 0};

  // Inclination i, degrees.
  el.inclinationCoef[1] = {7.002881f, 0.0018608f, -0.0000183f, 0};
  el.inclinationCoef[2] = {3.393631f, 0.0010058f, -0.000001f, 0};
  el.inclinationCoef[3] = {1.850333f, -0.000675f, 0.0000126f, 0};
  el.inclinationCoef[4] = {1.308736f, -0.0056961f, 0.0000039f, 0};
  el.inclinationCoef[5] = {2.492519f, -0.0039189f, -0.00001549f, 0.00000004f};
  el.inclinationCoef[6] = {0.772464f, 0.0006253f, 0.0000395f, 0};
  el.inclinationCoef[7] = {1.779242f, -0.0095436f, -0.0000091f, 0};
  el.inclinationCoef[8] = {17.1699f, 0, 0, 0};

  // Longitude of the ascending node, degrees.
  el.nodeCoef[1] = {47.145944, 1.1852083, 0.0001739f, 0};
  el.nodeCoef[2] = {75.779647, 0.8998499f, 0.00041f, 0};
  el.nodeCoef[3] = {48.786442, 0.7709917f, -0.0000014f, -0.00000533f};
  el.nodeCoef[4] = {99.443414, 1.01053f, 0.00035222f, -0.00000851f};
  el.nodeCoef[5] = {112.790414, 0.8731951f, -0.00015218f, -0.00000531f};
  el.nodeCoef[6] = {73.477111, 0.4986678f, 0.0013117f, 0};
  el.nodeCoef[7] = {130.681389, 1.098935f, 0.00024987f, -0.000004718f};
  el.nodeCoef[8] = {109.88562, 0, 0, 0};

  // Mean anomaly M, a quadratic.
  el.meanAnomalyCoef[1] = {102.27938, 149472.51529, 0.000007f};
  el.meanAnomalyCoef[2] = {212.60322, 58517.80387, 0.001286f};
  el.meanAnomalyCoef[3] = {319.51913, 19139.85475, 0.000181f};
  el.meanAnomalyCoef[4] = {225.32833, 3034.69202, -0.000722f};
  el.meanAnomalyCoef[5] = {175.46622, 1221.55147, -0.000502f};
  el.meanAnomalyCoef[6] = {72.64878f, 428.37911, 0.000079f};
  el.meanAnomalyCoef[7] = {37.73063f, 218.46134, 0.00007f};

  // Angular diameter at 1 AU (arc seconds) and magnitude at 1 AU (singles). Mars' is the
  // single 9.3599987 as the table has always held it, not the single nearest 9.36.
  el.diameterAt1AU = {0, 6.74f, 16.92f, 9.3599987f, 196.74f, 165.6f, 65.8f, 62.2f, 8.2f, 0, 0};
  el.magnitudeAt1AU = {0, -0.42f, -4.40f, -1.52f, -9.40f, -8.88f, -7.19f, -6.87f, -1.0f, 0, 0};

  // Names as the pages print them, blank padded to seven characters.
  el.bodyName = {"",        "Mercury", "Venus  ", "Mars   ", "Jupiter", "Saturn ",
                 "Uranus ", "Neptune", "Pluto  ", "Sun",     "Moon"};
  return el;
}

}  // namespace

void LoadPlanetTables(State& s) {
  // Filled once; every pass copies the whole set over whatever the tables hold.
  static const PlanetElements kTables = Tables();
  s.elements = kTables;
}

}  // namespace sky::ephemeris
