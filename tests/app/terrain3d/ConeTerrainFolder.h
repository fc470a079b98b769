#ifndef CONETERRAINFOLDER_H_INCLUDED
#define CONETERRAINFOLDER_H_INCLUDED

// A terrain folder with one generated cone, for the tests and benchmarks of the terrain service
// and the maps that stand on it.
#include "ChartPosition.h"
#include "ITerrainRebuildProgress.h"
#include "MMTerrainNode.h"
#include "SyntheticTerrain.h"
#include "TempFolder.h"
#include "TerrainTestHost.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// The summit of the cone the tests fly over, and its slope.
constexpr double kSummitLon = 11.25, kSummitLat = 47.5, kSummit = 2000.0, kConeRadiusKm = 10.0;

inline SyntheticTerrain::Params coneParams() {
  SyntheticTerrain::Params p;
  p.shape = SyntheticTerrain::Shape::Plane;  // at 0 m: sea around the cone
  p.cones.push_back({kSummitLon, kSummitLat, kSummit, kConeRadiusKm});
  return p;
}

// The cone's height in metres at a position, as the generator defines it.
inline double coneHeight(const ChartPosition& p) {
  const double dx = (p.longitude - kSummitLon) * 111.195 * std::cos(kSummitLat * M_PI / 180.0);
  const double dy = (p.latitude - kSummitLat) * 111.195;
  return std::max(0.0, kSummit * (1.0 - std::sqrt(dx * dx + dy * dy) / kConeRadiusKm));
}

class SilentProgress : public ITerrainRebuildProgress {
 public:
  bool renderAll(const wchar_t*, double) override { return false; }
};

// Writes the cone's leaf (11° to 12° E, 47° to 48° N) into the terrain folder `path` (ending in
// "/") and builds the overview levels above it as the program's rebuild builds them; false
// when either step fails.
inline bool writeConeFolder(const std::string& path) {
  TerrainTestHost host;
  std::unique_ptr<MMTerrainNode> root = MMTerrainNode::createTree(&host);
  SyntheticTerrain cone(coneParams());
  if (cone.writeLeaf(root.get(), path, 11, 48) <= 0) return false;
  SilentProgress progress;
  return root->OnUpdate(path.c_str(), &progress, 16ull << 30, 2);
}

// The cone's terrain folder, written once per program on first use; it lives until the program
// ends.
inline const std::string& sharedConeFolder() {
  static TempFolder folder;
  static const std::string path = [] {
    const std::string p = folder.path() + "/";
    writeConeFolder(p);
    return p;
  }();
  return path;
}

#endif
