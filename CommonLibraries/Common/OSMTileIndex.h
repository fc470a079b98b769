#ifndef OSMTILEINDEX_H_INCLUDED
#define OSMTILEINDEX_H_INCLUDED

#include "ChartPosition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <list>
#include <string>

// One map tile of the usual web-map tiling (spherical Mercator, 2^zoom x 2^zoom tiles of
// 256 x 256 pixels): column x (0 at 180 W), row y (0 at the north), level.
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
  bool operator>(const OSMTileIndex& other) const { return other < *this; }
  bool operator<=(const OSMTileIndex& other) const { return !(other < *this); }
  bool operator>=(const OSMTileIndex& other) const { return !(*this < other); }
  bool operator==(const OSMTileIndex& other) const {
    return zoom == other.zoom && x == other.x && y == other.y;
  }
  bool operator!=(const OSMTileIndex& other) const { return !(*this == other); }

  // The tile one level up that holds this one; the level-0 tile is its own parent.
  OSMTileIndex getParent() const;
  ChartPosition getNWEdge() const;
  ChartPosition getSEEdge() const;
  // What the built-in content table knows of the tile: 0 it has detail (its image is needed),
  // 1 uniform water, 2 uniform land, 3 uniform ice. Tiles above level 11 are always 0.
  unsigned getContent() const;
};

// Writes "x: 3 y: 4 z: 5".
std::ostream& operator<<(std::ostream& out, const OSMTileIndex& tile);

// Where a tile's image lies below a tile folder: "<zoom>/<x>/<y>.png".
std::string tileFileName(const OSMTileIndex& tile);

// The content table: a 2-bit code per tile of levels 0 to 11, level after level, each level
// row by row from the north (tile t = y * 2^zoom + x at bits 2 (t mod 4) of byte t / 4 of the
// level's block); level L takes 4^L / 4 + 2 bytes.
// The edge of every map tile image, in pixels.
constexpr uint32_t kTilePixels = 256;

constexpr size_t kTileContentTableBytes = 1398125;
constexpr unsigned kTileContentMaxZoom = 11;
// Where the block of a level begins (levels 0 to 12; 12 gives the table's size).
size_t tileContentLevelOffset(unsigned zoom);
// The code of `tile` in `table` (`size` bytes laid out as above); 0 for a tile outside its level
// or whose bytes lie beyond the table.
unsigned tileContentCode(const uint8_t* table, size_t size, const OSMTileIndex& tile);

// Tile coordinates of an angle in degrees at n tiles per axis. Latitudes beyond the scheme's
// limit (about 85.0511 degrees) are taken at the limit, so rows never leave 0..n.
double calcXTileCoordDouble(double longitude, unsigned n);
double calcYTileCoordDouble(double latitude, unsigned n);
// The same truncated toward zero; a value that is not finite gives 0.
int64_t calcXTileCoord(double longitude, unsigned n);
int64_t calcYTileCoord(double latitude, unsigned n);

// The finest level the enumerations visit: 2^31 columns still fit the 32-bit key.
constexpr unsigned kMaxTileZoom = 31;

using TileCallback = std::function<void(const OSMTileIndex&)>;

// Every tile of one level over the rectangle (corners used as given: the east edge may exceed
// 180 and then continues with the columns from 180 W), column by column from the west, each
// column from the north. Rows stay within the level; a column appears once at most; levels above
// 31 and corners that are not finite give nothing.
void runForEachTileClean(const TileCallback& callback, const ChartPosition& nw,
                         const ChartPosition& se, unsigned zoom);
// The number of tiles runForEachTileClean gives, without visiting them.
uint64_t countTilesClean(const ChartPosition& nw, const ChartPosition& se, unsigned zoom);
// The rectangle's longitudes as runForEachTile uses them: west and east in 0..360, east plus 360
// when west lies east of it.
void normaliseTileRectangle(ChartPosition& nw, ChartPosition& se);
// Every level from 0 to maxZoom (both included) of the normalised rectangle.
void runForEachTile(const TileCallback& callback, ChartPosition nw, ChartPosition se,
                    unsigned maxZoom);
// The tile and its ancestors down to level 1; level 0 only when it is the tile itself.
void runForThisAndParents(const TileCallback& callback, OSMTileIndex tile);
// Appends the tiles of the one level whose resolution matches pixelsA x pixelsB screen pixels
// over the rectangle, the level kept within 0..maxZoom.
void addBestResolutionTileIndices(std::list<OSMTileIndex>& out, ChartPosition nw, ChartPosition se,
                                  double pixelsA, double pixelsB, unsigned maxZoom);

#endif
