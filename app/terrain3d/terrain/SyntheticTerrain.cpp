/*
 * Computes artificial terrain heights and writes them as leaf files of the tile tree. writeLeaf
 * finds the node for a 1° square, fillLeaf asks heightAt for each sample, and the result is
 * compressed to the node's file. Heights depend only on the position in whole units and on params,
 * so the same settings give the same files and neighbouring leaves agree where their samples meet.
 */
#include "SyntheticTerrain.h"

#include "CompressedBufferFile.h"
#include "MMTerrainNode.h"
#include "TerrainGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace terrain;

namespace {

constexpr int64_t kAround = 360 * SyntheticTerrain::kUnitsPerDegree;

uint32_t mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

uint32_t hash3(uint32_t seed, int64_t a, int64_t b) {
  return mix(seed ^ mix(uint32_t(a) * 0x9e3779b9U ^ mix(uint32_t(b) + 0x632be5abU)));
}

// Rounds down for negative a too, with b positive: -1 by 600 gives -1, where plain division gives
// 0 and would make the cell around zero twice as wide.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Smoothly interpolated random values at the corners of square cells of `cell` units.
double valueNoise(uint32_t seed, int64_t lon, int64_t lat, int64_t cell) {
  const int64_t cx = floorDiv(lon, cell), cy = floorDiv(lat, cell);
  const double fx = double(lon - cx * cell) / double(cell);
  const double fy = double(lat - cy * cell) / double(cell);
  const int64_t cellsAround = kAround / cell;  // cells divide the circle: 0° and 360° agree
  auto corner = [&](int64_t x, int64_t y) {
    x = ((x % cellsAround) + cellsAround) % cellsAround;
    return double(hash3(seed, x, y) & 0xffff) / 32767.5 - 1.0;
  };
  // The smoothstep weight has no slope at the cell borders, so cells join without a crease; a
  // quarter of the way in it is 0.15625.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = corner(cx, cy) * (1 - sx) + corner(cx + 1, cy) * sx;
  const double bottom = corner(cx, cy + 1) * (1 - sx) + corner(cx + 1, cy + 1) * sx;
  return top * (1 - sy) + bottom * sy;
}

double heightOfCone(const SyntheticTerrain::Cone& cone, double lonDeg, double latDeg) {
  if (!(cone.radiusKm > 0)) return 0.0;
  double dLon = std::fabs(lonDeg - cone.longitude);
  // Takes the shorter way round the globe: 359.5° and 0.5° are 1° apart, not 359°.
  dLon = std::min(dLon, 360.0 - dLon);
  constexpr double kmPerDegree = 111.195;
  const double dx = dLon * kmPerDegree * std::cos(cone.latitude * M_PI / 180.0);
  const double dy = (latDeg - cone.latitude) * kmPerDegree;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Falls in a straight line from the peak to 0 at the radius: height 1000 and radius 10 km give
  // 750 at 2.5 km.
  return std::max(0.0, cone.height * (1.0 - d / cone.radiusKm));
}

}  // namespace

double SyntheticTerrain::field(int64_t lon, int64_t lat) const {
  static const struct {
    int64_t cell;
    double amplitude;
  } octaves[] = {{600, 1400.0}, {150, 450.0}, {40, 110.0}, {10, 25.0}};
  double h = 250.0;
  uint32_t seed = params.seed;
  for (const auto& octave : octaves) {
    h += octave.amplitude * valueNoise(seed, lon, lat, octave.cell);
    // Each octave gets a new seed, so the finer patterns do not repeat the coarser one.
    seed = mix(seed + 0x51ed27U);
  }
  return h;
}

bool SyntheticTerrain::isVoid(int64_t lon, int64_t lat) const {
  constexpr int64_t cell = 240, from = 96, to = 144;
  const int64_t cx = floorDiv(lon, cell), cy = floorDiv(lat, cell);
  // About one cell in five has a void, a square of 48 by 48 units in its middle. The changed seed
  // keeps the voids independent of the heights.
  if (hash3(params.seed ^ 0xa5a5a5a5U, cx, cy) % 5 != 0) return false;
  const int64_t ox = lon - cx * cell, oy = lat - cy * cell;
  return ox >= from && ox < to && oy >= from && oy < to;
}

int16_t SyntheticTerrain::heightAt(int64_t longitudeUnits, int64_t latitudeUnits) const {
  const int64_t lon = ((longitudeUnits % kAround) + kAround) % kAround;
  const int64_t lat = latitudeUnits;
  // Voids are decided first, so they also cut holes into cones.
  if (params.voids && isVoid(lon, lat)) return kVoid;
  double h = 0.0;
  switch (params.shape) {
    case Shape::Field:
      h = std::max(0.0, field(lon, lat));
      break;
    case Shape::Plane:
      h = params.height;
      break;
    case Shape::Ramp:
      h = double(lat + 90 * kUnitsPerDegree) / 12.0;
      break;
  }
  if (!params.cones.empty()) {
    const double lonDeg = double(lon) / kUnitsPerDegree, latDeg = double(lat) / kUnitsPerDegree;
    for (const Cone& cone : params.cones) h = std::max(h, heightOfCone(cone, lonDeg, latDeg));
  }
  // The limit keeps the height within int16_t before the cast.
  h = std::min(std::max(std::round(h), -32000.0), 32000.0);
  return int16_t(h);
}

void SyntheticTerrain::fillLeaf(int west, int north, int16_t* grid) const {
  const int64_t lon0 = int64_t(west) * kUnitsPerDegree, lat0 = int64_t(north) * kUnitsPerDegree;
  for (int r = 0; r < kGridSide; ++r) {
    for (int c = 0; c < kGridSide; ++c) grid[sampleIndex(r, c)] = heightAt(lon0 + c, lat0 - r);
  }
}

// Returns the leaf's id, -1 when no leaf matches or it counts as all sea, or -2 when writing
// fails.
int SyntheticTerrain::writeLeaf(MMTerrainNode* root, const std::string& folder, int west,
                                int north) const {
  MMTerrainNode* leaf = findFittingNode(root, ChartPosition(west, north), ChartPosition(west + 1, north - 1));
  if (!leaf || leaf->getChildrenCount() > 0 || isAllOcean(leaf->getId())) return -1;
  std::vector<int16_t> grid(static_cast<size_t>(kGridSamples));
  fillLeaf(west, north, grid.data());
  if (compressBufferToFile(leaf->fileName(folder), grid.data(), kGridBytes) != 0) return -2;
  return int(leaf->getId());
}
