#ifndef TERRAINMESHES_H_INCLUDED
#define TERRAINMESHES_H_INCLUDED

#include "ChartPosition.h"

namespace irr::scene {
class SMesh;
class IMeshManipulator;
}  // namespace irr::scene
class ITerrainNode;

// The 3D terrain meshes around the aircraft, laid out once and refilled in place by the terrain
// thread. Vertex coordinates are metres around the mesh's centre: x east, y up, z north.
//  - near: a square of n x n vertices over 20 km that crowd towards the centre; its triangles
//    are stored from the outside in;
//  - wide: 142 rings of 230 spokes from 5 km to about 223 km, the innermost ring dipped below
//    the terrain under the near mesh.
// Texture coordinates repeat every 100 grid cells from a grid origin that moves only by whole
// cells, so the grid lines stay fixed on the ground.
namespace terrainmesh {

constexpr int kWideRings = 142;
constexpr int kWideSpokes = 230;
constexpr double kRingFactor = 1.0273147992630516;
constexpr double kNearHalfWidth = 10000.0;
constexpr double kSigma = 0.4;

struct FillResult {
  double minimum = 0.0;
  double maximum = 0.0;  // adjusted: at least minimum + 1 and at least 1
  double average = 0.0;  // near mesh only
  bool allMissing = true;
};

// A new mesh (one reference, the caller's) with one buffer of n x n vertices, n >= 2.
irr::scene::SMesh* createNearTerrainMesh(int n);
irr::scene::SMesh* createWideTerrainMesh();

// The grid origin after a mesh centred on `centre`: unchanged while the centre lies within two
// grid cells of it, else moved by whole cells to the cell corner nearest the centre.
ChartPosition relocateGridOriginIfRequired(const ChartPosition& origin, const ChartPosition& centre,
                                           double gridSize);

// The terrain heights of the tree around `centre` into the mesh made by createNearTerrainMesh
// / createWideTerrainMesh. Writes only vertex memory, the bounding boxes and change counters.
FillResult fillNearMesh(irr::scene::SMesh* mesh, ITerrainNode* root, const ChartPosition& centre,
                        const ChartPosition& gridOrigin, double gridSize);
// manipulator: the engine's, for smooth angle-weighted normals; null leaves the normals.
FillResult fillWideMesh(irr::scene::SMesh* mesh, ITerrainNode* root, const ChartPosition& centre,
                        const ChartPosition& gridOrigin, double gridSize,
                        irr::scene::IMeshManipulator* manipulator);

}  // namespace terrainmesh

#endif
