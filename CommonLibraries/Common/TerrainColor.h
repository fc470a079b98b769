#ifndef TERRAINCOLOR_H_INCLUDED
#define TERRAINCOLOR_H_INCLUDED

#include <cstdint>

// The colour (0xAARRGGBB) of one terrain elevation, as the terrain shaders colour it, for
// terrain drawn sample by sample outside them (the vertical profile): green to brown to light
// grey by the height relative to the terrain on show, a fixed colour for water (elevation 0),
// and with warnings red to yellow where the terrain comes within 183 m below the aircraft.
// All heights in metres: the aircraft's altitude, the elevation to colour, and the average and
// maximum elevation of the terrain on show. With warnings and classAlpha the alpha tells the
// classes apart (0xC0 warned, 0x80 water, 0 other land); else it is 255.
uint32_t calcTerrainColor(float altitude, float elevation, float average, float maximum,
                          bool warnings, bool classAlpha);

#endif
