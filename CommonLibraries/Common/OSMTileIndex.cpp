#include "OSMTileIndex.h"

#include "Geodesy.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

// The constants every stored tile position was computed with.
constexpr double kPi = 3.141592654;
constexpr double kDegreesPerRadian = 57.29577950560105;

// atan(sinh(pi)) in degrees: the latitude of the scheme's north edge.
double limitLatitude() {
  static const double limit = std::atan(std::sinh(kPi)) * kDegreesPerRadian;
  return limit;
}

int64_t truncatedTileCoord(double value) {
  if (!std::isfinite(value)) return 0;
  // Far beyond any level's columns; keeps the conversion defined.
  constexpr double kBound = 1e15;
  return int64_t(std::max(-kBound, std::min(kBound, value)));
}

double edgeLatitude(uint32_t row, uint8_t zoom) {
  const double n = std::ldexp(1.0, zoom);
  return std::atan(std::sinh((1.0 - 2.0 * double(row) / n) * kPi)) * kDegreesPerRadian;
}

double edgeLongitude(uint32_t column, uint8_t zoom) {
  return double(column) / std::ldexp(1.0, zoom) * 360.0 - 180.0;
}

// The columns and rows of one level over a rectangle; empty when first > last.
struct TileSpan {
  int64_t firstColumn = 0;
  int64_t lastColumn = -1;
  int64_t firstRow = 0;
  int64_t lastRow = -1;
};

TileSpan tileSpan(const ChartPosition& nw, const ChartPosition& se, unsigned zoom) {
  TileSpan span;
  if (zoom > kMaxTileZoom || !std::isfinite(nw.longitude) || !std::isfinite(nw.latitude) ||
      !std::isfinite(se.longitude) || !std::isfinite(se.latitude)) {
    return span;
  }
  const unsigned n = 1u << zoom;
  span.firstColumn = calcXTileCoord(nw.longitude, n);
  // The wrap past 180 must not bring a column back a second time.
  span.lastColumn = std::min(calcXTileCoord(se.longitude, n), span.firstColumn + int64_t(n) - 1);
  span.firstRow = calcYTileCoord(nw.latitude, n);
  span.lastRow = calcYTileCoord(se.latitude, n);
  return span;
}

}  // namespace

OSMTileIndex OSMTileIndex::getParent() const {
  if (zoom == 0) return *this;
  return OSMTileIndex(x / 2, y / 2, uint8_t(zoom - 1));
}

ChartPosition OSMTileIndex::getNWEdge() const {
  return ChartPosition(edgeLongitude(x, zoom), edgeLatitude(y, zoom));
}

ChartPosition OSMTileIndex::getSEEdge() const {
  return ChartPosition(edgeLongitude(x + 1, zoom), edgeLatitude(y + 1, zoom));
}

unsigned OSMTileIndex::getContent() const {
  // The built-in table marks every tile 0 (every tile has detail), so it needs no bytes: every
  // tile lies beyond an empty table.
  return tileContentCode(nullptr, 0, *this);
}

std::ostream& operator<<(std::ostream& out, const OSMTileIndex& tile) {
  return out << "x: " << tile.x << " y: " << tile.y << " z: " << unsigned(tile.zoom);
}

std::string tileFileName(const OSMTileIndex& tile) {
  return std::to_string(unsigned(tile.zoom)) + "/" + std::to_string(tile.x) + "/" +
         std::to_string(tile.y) + ".png";
}

size_t tileContentLevelOffset(unsigned zoom) {
  size_t offset = 0;
  for (unsigned level = 0; level < zoom && level <= kTileContentMaxZoom; ++level) {
    offset += (size_t(1) << (2 * level)) / 4 + 2;
  }
  return offset;
}

unsigned tileContentCode(const uint8_t* table, size_t size, const OSMTileIndex& tile) {
  // Decided before any offset is formed: above level 11 the tile number leaves 32 bits.
  if (tile.zoom > kTileContentMaxZoom) return 0;
  const uint32_t n = 1u << tile.zoom;
  if (tile.x >= n || tile.y >= n) return 0;
  const uint32_t t = (tile.y << tile.zoom) + tile.x;
  const size_t offset = tileContentLevelOffset(tile.zoom) + t / 4;
  if (table == nullptr || offset + 1 >= size) return 0;
  const unsigned pair = unsigned(table[offset]) | unsigned(table[offset + 1]) << 8;
  return (pair >> (2 * (t % 4))) & 3u;
}

double calcXTileCoordDouble(double longitude, unsigned n) {
  return (longitude + 180.0) / 360.0 * double(n);
}

double calcYTileCoordDouble(double latitude, unsigned n) {
  const double limit = limitLatitude();
  const double phi = std::max(-limit, std::min(limit, latitude)) / kDegreesPerRadian;
  return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) * double(n) * 0.5;
}

int64_t calcXTileCoord(double longitude, unsigned n) {
  return truncatedTileCoord(calcXTileCoordDouble(longitude, n));
}

int64_t calcYTileCoord(double latitude, unsigned n) {
  // The south edge itself belongs to the last row.
  const int64_t row = truncatedTileCoord(calcYTileCoordDouble(latitude, n));
  return std::max<int64_t>(0, std::min<int64_t>(row, int64_t(n) - 1));
}

void runForEachTileClean(const TileCallback& callback, const ChartPosition& nw,
                         const ChartPosition& se, unsigned zoom) {
  const TileSpan span = tileSpan(nw, se, zoom);
  const uint64_t mask = (uint64_t(1) << zoom) - 1;
  for (int64_t x = span.firstColumn; x <= span.lastColumn; ++x) {
    for (int64_t y = span.firstRow; y <= span.lastRow; ++y) {
      callback(OSMTileIndex(uint32_t(uint64_t(x) & mask), uint32_t(y), uint8_t(zoom)));
    }
  }
}

uint64_t countTilesClean(const ChartPosition& nw, const ChartPosition& se, unsigned zoom) {
  const TileSpan span = tileSpan(nw, se, zoom);
  if (span.firstColumn > span.lastColumn || span.firstRow > span.lastRow) return 0;
  return uint64_t(span.lastColumn - span.firstColumn + 1) *
         uint64_t(span.lastRow - span.firstRow + 1);
}

void normaliseTileRectangle(ChartPosition& nw, ChartPosition& se) {
  nw.longitude = Angle0to360(nw.longitude);
  se.longitude = Angle0to360(se.longitude);
  if (nw.longitude > se.longitude) se.longitude += 360.0;
}

void runForEachTile(const TileCallback& callback, ChartPosition nw, ChartPosition se,
                    unsigned maxZoom) {
  normaliseTileRectangle(nw, se);
  for (unsigned zoom = 0; zoom <= std::min(maxZoom, kMaxTileZoom); ++zoom) {
    runForEachTileClean(callback, nw, se, zoom);
  }
}

void runForThisAndParents(const TileCallback& callback, OSMTileIndex tile) {
  callback(tile);
  while (tile.zoom > 0) {
    tile = tile.getParent();
    if (tile.zoom > 0) callback(tile);
  }
}

void addBestResolutionTileIndices(std::list<OSMTileIndex>& out, ChartPosition nw, ChartPosition se,
                                  double pixelsA, double pixelsB, unsigned maxZoom) {
  normaliseTileRectangle(nw, se);
  const double squareDegrees = (se.longitude - nw.longitude) * (nw.latitude - se.latitude);
  const double pixels = pixelsA * pixelsB;
  // The level at which the tiles over the rectangle hold (65,536 pixels each) as many pixels as
  // the screen shows; log2 / 2 is exact at the powers of 4.
  unsigned zoom = 0;
  if (!(pixels > 0.0) || std::isnan(squareDegrees)) {
    zoom = 0;
  } else if (!(squareDegrees > 0.0)) {
    zoom = maxZoom;  // a rectangle without area: the finest level given
  } else {
    const double worldFraction = std::min(squareDegrees, 64800.0) / 64800.0;
    const double level = std::ceil(std::log2(pixels / (65536.0 * worldFraction)) / 2.0);
    if (level >= double(maxZoom)) {
      zoom = maxZoom;
    } else if (level > 0.0) {
      zoom = unsigned(level);
    }
  }
  runForEachTileClean([&out](const OSMTileIndex& tile) { out.push_back(tile); }, nw, se,
                      std::min(zoom, maxZoom));
}
