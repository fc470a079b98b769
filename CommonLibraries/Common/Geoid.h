#ifndef GEOID_H_INCLUDED
#define GEOID_H_INCLUDED

// The geoid undulation N (height of mean sea level above the WGS84 ellipsoid) from the EGM96
// model on a 30' grid built into the program, and the height conversions that use it. All
// functions are pure; any thread may call them.

#include <cstdint>

constexpr int GEOID_ROWS = 361;     // row r at latitude 90 - r/2: row 0 is 90 N, row 360 90 S
constexpr int GEOID_COLUMNS = 721;  // column c at longitude c/2 east; column 720 repeats column 0

// Row-major cells; a cell v stands for N = v / 64 - 500 metres. Generated at build time from
// the EGM96 15' grid (tools/geoidgen).
extern const uint16_t undulations[GEOID_ROWS * GEOID_COLUMNS];

// N in metres at the position (degrees; any longitude, latitudes fold over the poles),
// interpolated bilinearly. A position that is not finite gives 0.
double getInterpolatedUndulation(double longitude, double latitude);
// height - N: the height above mean sea level of a point `height` metres above the ellipsoid.
double calcMSLFromWGS84Ellipsoid(double height, double longitude, double latitude);
// height + N: the height above the ellipsoid of a point `height` metres above mean sea level.
double calcWGS84EllipsoidFromMSL(double height, double longitude, double latitude);

#endif
