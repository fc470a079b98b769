#ifndef OSMTILEINDEX_H_INCLUDED
#define OSMTILEINDEX_H_INCLUDED

#include <cstdint>

// One map tile of the usual web-map tiling: column x (0 at 180 W), row y (0 at the north), level.
struct OSMTileIndex {
  uint32_t x = 0;
  uint32_t y = 0;
  uint8_t zoom = 0;

  OSMTileIndex() = default;
  OSMTileIndex(uint32_t x, uint32_t y, uint8_t zoom) : x(x), y(y), zoom(zoom) {}

  // Zoom first, then column, then row: the order of the tile cache.
  bool operator<(const OSMTileIndex& other) const {
    if (zoom != other.zoom) return zoom < other.zoom;
    if (x != other.x) return x < other.x;
    return y < other.y;
  }
  bool operator==(const OSMTileIndex& other) const {
    return zoom == other.zoom && x == other.x && y == other.y;
  }
};

#endif
