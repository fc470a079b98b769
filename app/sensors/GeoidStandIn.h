#ifndef GEOIDSTANDIN_H_INCLUDED
#define GEOIDSTANDIN_H_INCLUDED

// Stands in for the geoid model (the height of mean sea level above the WGS84 ellipsoid) until
// the terrain data brings it: the height comes back unchanged. Callers publish an altitude that
// went through it as possibly wrong.
inline double calcMSLFromWGS84Ellipsoid(double height, double /*longitude*/, double /*latitude*/) {
  return height;
}

#endif
