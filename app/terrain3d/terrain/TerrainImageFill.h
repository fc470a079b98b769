#ifndef TERRAINIMAGEFILL_H_INCLUDED
#define TERRAINIMAGEFILL_H_INCLUDED

#include <cstdint>

class ITerrainNode;
struct ImageCall;

// The terrain image of a request, filled from the tree on the terrain thread. Each A8R8G8B8
// texel holds the elevation rounded to metres plus 12000 in its low 16 bits (12000 where no
// tile could be read), and the unit surface normal's east part (alpha) and north part (red),
// each mapped from -1..1 to 0..255. Pixel (0, 0) is the north-west corner sample, the last
// one the south-east corner sample. Other colour formats are left untouched (all void); an
// image one pixel wide or high gets no pixels, all void and minimum 40000 / maximum -40000.
// Writes only the image's pixel memory and the request's results.
void fillTerrainImage(ITerrainNode* root, ImageCall& call);

namespace terrainimage {
constexpr int kElevationOffset = 12000;
// The elevation of a texel, metres.
inline int elevationOf(uint32_t texel) {
  return int(texel & 0xFFFFu) - kElevationOffset;
}
}  // namespace terrainimage

#endif
