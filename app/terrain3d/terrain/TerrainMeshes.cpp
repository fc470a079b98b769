/*
 * Lays out two terrain meshes once and later refills their vertices with heights read from the
 * terrain tree. The create functions fix vertex count, vertex order and triangles, and the fill
 * functions depend on that layout: the near fill recovers n from the vertex count, the wide fill
 * reads x and z back from the vertices. An infinite height means no data; it becomes height 0 and
 * counts as such in the statistics, while allMissing stays true until one finite height turns up.
 */
#include "TerrainMeshes.h"

#include "Geodesy.h"
#include "ITerrainNode.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace irr;

namespace terrainmesh {

namespace {

// Sampling density for ring 0, the same formula fillWideMesh applies to the later rings: the cell
// is 5 × 0.0273148 ≈ 0.13657 km, and 1 / cell² ≈ 53.61 per km².
constexpr double kWideDensity = 53.61224145645902;
// Equals kRingFactor - 1, the gap between two rings as a fraction of the radius. The spoke angle
// 2π / 230 ≈ 0.02732 is nearly the same, which makes the cells almost square.
constexpr double kRadialSpacing = 0.027314799263051557;
// Half width of the wide mesh's box in x and z, far beyond the outermost ring at about 223 km.
constexpr float kWideBox = float(10258245.76766247);

// The cast is unchecked: it relies on the mesh coming from one of the create functions, which put
// a single SMeshBuffer at index 0.
scene::SMeshBuffer* bufferOf(scene::SMesh* mesh) {
  return static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
}

// Takes over the caller's reference: addMeshBuffer grabs the buffer, so the drop leaves the mesh
// as its only owner.
scene::SMesh* meshWith(scene::SMeshBuffer* buffer) {
  auto* mesh = new scene::SMesh();
  mesh->addMeshBuffer(buffer);
  buffer->drop();
  mesh->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
  mesh->setDirty();
  return mesh;
}

video::S3DVertex flatVertex(float x, float z, float u, float v) {
  return video::S3DVertex(x, 0.0f, z, 0.0f, 1.0f, 0.0f, video::SColor(255, 255, 255, 255), u, v);
}

// Position as a fraction of a period of 100 grid cells. With cells of 1000 m the period is 100 km,
// so 250 km east gives 0.5. fmod keeps the sign, so 30 km west gives -0.3, which a repeating
// texture shows like 0.7.
core::vector2df textureCoordinate(const ChartPosition& p, const ChartPosition& origin,
                                  double gridSize) {
  const core::vector3d<double> v = ChartPosition2Vector3df64(origin, p, 0.0, 10000.0);
  const double period = gridSize * 100.0;
  // Written as a negation so that NaN is caught along with zero and negative sizes, before the
  // division.
  if (!(period > 0.0)) return core::vector2df(0.0f, 0.0f);
  return core::vector2df(float(std::fmod(v.X, period) / period),
                         float(std::fmod(v.Z, period) / period));
}

// At least one metre of span and a maximum of at least 1.
void adjustMaximum(FillResult& r) {
  // The second step can only raise the maximum, so the span of one metre survives it: -50 to -50
  // becomes -50 to -49, then -50 to 1.
  if (r.maximum - r.minimum < 1.0) r.maximum = r.minimum + 1.0;
  r.maximum = std::max(r.maximum, 1.0);
}

// A triangle with its sort key, the distance of its centroid from the mesh centre.
struct Triangle {
  u32 a, b, c;
  float key;
};

}  // namespace

// Works in a unit square from -1 to 1, whose positions serve only for sorting; fillNearMesh
// replaces them with metres. Indices are stored in 16 bits, so n must not exceed 256 (65536
// vertices).
scene::SMesh* createNearTerrainMesh(int n) {
  n = std::max(n, 2);
  auto* buffer = new scene::SMeshBuffer();
  const float last = float(n - 1);
  buffer->Vertices.reallocate(u32(n * n));
  // Row by row from the north-west corner. For n = 5, vertex 7 is column 2, row 1, at x = 0, z =
  // 0.5.
  for (int i = 0; i < n * n; ++i) {
    const int c = i % n, r = i / n;
    buffer->Vertices.push_back(
        flatVertex(2.0f * c / last - 1.0f, 1.0f - 2.0f * r / last, c / last, r / last));
  }
  std::vector<Triangle> triangles;
  triangles.reserve(size_t(2 * (n - 1) * (n - 1)));
  const auto key = [&](u32 a, u32 b, u32 c) {
    const core::vector3df centroid =
        (buffer->Vertices[a].Pos + buffer->Vertices[b].Pos + buffer->Vertices[c].Pos) / 3.0f;
    return centroid.getLength();
  };
  for (int i = 0; i < n - 1; ++i) {
    for (int j = 0; j < n - 1; ++j) {
      // A is the cell's north-west corner, B north-east, C south-west, D south-east. Both
      // triangles run clockwise seen from above.
      const u32 A = u32(j * n + i), B = A + 1, C = A + u32(n), D = C + 1;
      triangles.push_back({A, B, C, key(A, B, C)});
      triangles.push_back({B, D, C, key(B, D, C)});
    }
  }
  // Symmetric cells give equal keys; the stable sort keeps those in the order they were generated.
  std::stable_sort(triangles.begin(), triangles.end(),
                   [](const Triangle& x, const Triangle& y) { return x.key < y.key; });
  // Drawn from the outside in: the nearest triangle takes the last three indices.
  buffer->Indices.set_used(u32(triangles.size() * 3));
  // Filled from the back. Writing c, b, a while counting down leaves a, b, c in the buffer, which
  // preserves the winding.
  u32 at = buffer->Indices.size();
  for (const Triangle& t : triangles) {
    buffer->Indices[--at] = u16(t.c);
    buffer->Indices[--at] = u16(t.b);
    buffer->Indices[--at] = u16(t.a);
  }
  buffer->recalculateBoundingBox();
  buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
  buffer->setDirty();
  scene::SMesh* mesh = meshWith(buffer);
  mesh->recalculateBoundingBox();
  return mesh;
}

// Only y, texture coordinates and normals change after this; x and z stay as laid out here. 142 ×
// 230 = 32660 vertices fit 16-bit indices.
scene::SMesh* createWideTerrainMesh() {
  auto* buffer = new scene::SMeshBuffer();
  buffer->Vertices.reallocate(kWideRings * kWideSpokes);
  for (int k = 0; k < kWideRings; ++k) {
    const double radius = 5000.0 * std::pow(kRingFactor, k);
    for (int j = 0; j < kWideSpokes; ++j) {
      // Clockwise from north, since x takes the sine and z the cosine.
      const double angle = j * (2.0 * 3.141592654 / kWideSpokes);
      buffer->Vertices.push_back(
          flatVertex(float(radius * std::sin(angle)), float(radius * std::cos(angle)), 0.0f, 0.0f));
    }
  }
  const auto v = [](int k, int j) { return u16(kWideSpokes * k + j); };
  buffer->Indices.set_used((kWideRings - 1) * kWideSpokes * 6);
  u32 at = buffer->Indices.size();
  for (int k = 0; k < kWideRings - 1; ++k) {
    for (int j = 0; j < kWideSpokes; ++j) {
      // Spoke 229 joins back to spoke 0, closing the ring without a duplicate column of vertices.
      const int next = (j + 1) % kWideSpokes;
      const u16 quad[6] = {v(k + 1, j), v(k + 1, next), v(k, next),
                           v(k + 1, j), v(k, next),     v(k, j)};
      // Counting down puts the outermost ring first in the buffer and the innermost last.
      at -= 6;
      for (int q = 0; q < 6; ++q) buffer->Indices[at + u32(q)] = quad[q];
    }
  }
  scene::SMesh* mesh = meshWith(buffer);
  mesh->BoundingBox = core::aabbox3df(-kWideBox, 0.0f, -kWideBox, kWideBox, 0.0f, kWideBox);
  return mesh;
}

ChartPosition relocateGridOriginIfRequired(const ChartPosition& origin, const ChartPosition& centre,
                                           double gridSize) {
  if (!(gridSize > 0.0) || calcDistance2(centre, origin) <= 2.0 * gridSize) return origin;
  const core::vector3d<double> v = ChartPosition2Vector3df64(origin, centre, 0.0, 10000.0);
  // With cells of 1000 m, an offset of (2600, -1400) moves the origin by (3000, -1000).
  const double x = gridSize * std::round(v.X / gridSize);
  const double z = gridSize * std::round(v.Z / gridSize);
  return Vector3df642ChartPosition(origin, core::vector3d<double>(x, 0.0, z));
}

FillResult fillNearMesh(scene::SMesh* mesh, ITerrainNode* root, const ChartPosition& centre,
                        const ChartPosition& gridOrigin, double gridSize) {
  scene::SMeshBuffer* buffer = bufferOf(mesh);
  const int count = int(buffer->Vertices.size());
  // Rounded, because the square root could land just below the whole number.
  const int n = int(std::lround(std::sqrt(double(count))));
  FillResult result;
  result.minimum = 40000.0;
  result.maximum = -40000.0;
  const double sigma = kSigma;
  // exp(-1.25) ≈ 0.2865 for kSigma = 0.4. It scales the crowding curve so that radius 0 maps to 0
  // and radius 1 to 1.
  const double E = std::exp(-1.0 / (2.0 * sigma));
  video::S3DVertex* vertices = buffer->Vertices.pointer();
  for (int i = 0; i < count; ++i) {
    const int c = i % n, r = i / n;
    double x = 2.0 * c / (n - 1) - 1.0, z = 1.0 - 2.0 * r / (n - 1);
    double rho = std::sqrt(x * x + z * z);
    // Vertices inside the unit circle crowd towards the centre.
    const double t = (E - 1.0) * rho + 1.0;
    // Towards the corners t drops to zero or below, where the logarithm is undefined; those
    // vertices keep their regular place. Inside, a radius of 0.5 becomes about 0.353, so 5 km
    // shrinks to 3.53 km.
    if (t > 0.0001) {
      const double crowded = -2.0 * sigma * std::log(t);
      // The lower bound also keeps the centre vertex, where rho is 0, out of the division.
      if (crowded > 0.0001 && crowded < 0.9999) {
        x *= crowded / rho;
        z *= crowded / rho;
        rho = crowded;
      }
    }
    // Vertices per km²: the uniform (n/2)² / 100 times the radial compression at this radius. For
    // n = 200 that is about 175 at the centre and 50 at the unit circle, against 100 for an even
    // grid.
    const double density =
        (n / 2.0) * (n / 2.0) * std::exp(-rho / (2.0 * sigma)) / (-200.0 * sigma * (E - 1.0));
    ChartPosition p = Vector3df642ChartPosition(
        centre, core::vector3d<double>(kNearHalfWidth * x, 0.0, kNearHalfWidth * z));
    p.longitude = Angle0to360(p.longitude);
    p.latitude = Latitudinize(p.latitude);
    float h = root->getHeight(p, density, true, false);
    if (std::isinf(h)) {
      h = 0.0f;
    } else {
      result.allMissing = false;
    }
    vertices[i].Pos.set(float(kNearHalfWidth * x), h, float(kNearHalfWidth * z));
    vertices[i].TCoords = textureCoordinate(p, gridOrigin, gridSize);
    result.minimum = std::min(result.minimum, double(h));
    result.maximum = std::max(result.maximum, double(h));
    result.average += double(h) / double(count);
  }
  adjustMaximum(result);

  // Smooth normals from the four neighbours; a neighbour beyond the border is the vertex itself.
  for (int i = 0; i < count; ++i) {
    const int c = i % n, r = i / n;
    const int up = r > 0 ? i - n : i, left = c > 0 ? i - 1 : i;
    const int down = r < n - 1 ? i + n : i, right = c < n - 1 ? i + 1 : i;
    const core::vector3df& at = vertices[i].Pos;
    const auto d = [&](int k) { return vertices[k].Pos - at; };
    core::vector3df sum(0.0f, 0.0f, 0.0f);
    // Each pair is ordered so that its cross product points up on level ground. Normalising each
    // one gives the facets equal weight whatever their size; a corner vertex has one pair, an edge
    // vertex two.
    const int pairs[4][2] = {{left, up}, {down, left}, {right, down}, {up, right}};
    for (const auto& pr : pairs) {
      if (pr[0] == i || pr[1] == i) continue;
      core::vector3df cross = d(pr[0]).crossProduct(d(pr[1]));
      const float length = cross.getLength();
      if (length != 0.0f) cross /= length;
      sum += cross;
    }
    const float length = sum.getLength();
    if (length != 0.0f) sum /= length;
    vertices[i].Normal = sum;
  }
  buffer->BoundingBox =
      core::aabbox3df(float(-kNearHalfWidth), float(result.minimum), float(-kNearHalfWidth),
                      float(kNearHalfWidth), float(result.maximum), float(kNearHalfWidth));
  // The triangles never change, so only the vertices are marked for upload.
  buffer->setDirty(scene::EBT_VERTEX);
  mesh->BoundingBox = buffer->BoundingBox;
  mesh->setDirty(scene::EBT_VERTEX);
  return result;
}

FillResult fillWideMesh(scene::SMesh* mesh, ITerrainNode* root, const ChartPosition& centre,
                        const ChartPosition& gridOrigin, double gridSize,
                        scene::IMeshManipulator* manipulator) {
  scene::SMeshBuffer* buffer = bufferOf(mesh);
  FillResult result;
  result.minimum = 9999.0;
  result.maximum = -9999.0;
  double density = kWideDensity;
  video::S3DVertex* vertices = buffer->Vertices.pointer();
  for (int k = 0; k < kWideRings; ++k) {
    for (int j = 0; j < kWideSpokes; ++j) {
      video::S3DVertex& vertex = vertices[k * kWideSpokes + j];
      const ChartPosition p =
          Vector3df2ChartPosition(centre, core::vector3df(vertex.Pos.X, 0.0f, vertex.Pos.Z));
      float h = root->getHeight(p, density, true, false);
      if (std::isinf(h)) {
        h = 0.0f;
      } else {
        result.allMissing = false;
      }
      vertex.Pos.Y = h;
      vertex.TCoords = textureCoordinate(p, gridOrigin, gridSize);
      result.minimum = std::min(result.minimum, double(h));
      result.maximum = std::max(result.maximum, double(h));
    }
    // One sample per square cell of the next ring, at least two per km².
    const double cell = std::pow(kRingFactor, k + 1) * 5.0 * kRadialSpacing;
    // After ring 0 the cell is about 0.1403 km, giving 50.8 for ring 1. The floor of 2 takes over
    // at a radius of about 26 km, where a cell exceeds 0.707 km.
    density = std::max(1.0 / (cell * cell), 2.0);
  }
  // Runs before the rim is lowered, so the normals follow the real terrain and not the artificial
  // drop.
  if (manipulator) manipulator->recalculateNormals(buffer, true, true);
  // The inner rim dips below all terrain under the near mesh.
  const float rim = float(result.minimum - (result.maximum - result.minimum));
  // With heights from 200 to 1400 the rim goes to -1000. The next fill overwrites it with terrain
  // heights before lowering it again.
  for (int j = 0; j < kWideSpokes; ++j) vertices[j].Pos.Y = rim;
  buffer->BoundingBox.MinEdge.Y = float(result.minimum);
  buffer->BoundingBox.MaxEdge.Y = float(result.maximum);
  buffer->setDirty(scene::EBT_VERTEX);
  adjustMaximum(result);
  return result;
}

}  // namespace terrainmesh
