// The near and wide terrain meshes: their layout, the grid origin, the fills over the sea, over
// missing tiles and over the generated cone, and when the thread builds a new near mesh.
#include "Geodesy.h"
#include "TerrainMeshes.h"
#include "TerrainServiceTesting.h"

namespace {

using irr::core::vector3d;

// The cast is unchecked: it relies on the mesh factories putting a plain SMeshBuffer at index 0.
// The buffer still belongs to the mesh, so the pointer must not outlive the MeshHolder around it.
irr::scene::SMeshBuffer* bufferOf(irr::scene::IMesh* mesh) {
  return static_cast<irr::scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
}

// Takes over the reference that a create function returns and drops it at the end of the scope,
// also when an ASSERT leaves the test early. Don't copy a holder: both copies would drop the same
// reference.
struct MeshHolder {
  explicit MeshHolder(irr::scene::SMesh* mesh) : mesh(mesh) {}
  ~MeshHolder() { mesh->drop(); }
  irr::scene::SMesh* mesh;
};

}  // namespace

TEST(TerrainMeshLayout, NearGridsAreDrawnFromTheOutsideIn) {
  struct Case {
    int n;
    irr::u32 vertices, indices;
    irr::u16 centre;
  };
  // An n by n grid has n² vertices and 6(n-1)² indices: 181 gives 32761 and 180 * 180 * 6 =
  // 194400, 128 gives 16384 and 127 * 127 * 6 = 96774. With an odd n the middle vertex is 90 * 181
  // + 90 = 16380. An even n has no middle vertex, so its 0 is not used.
  for (const Case& c : {Case{181, 32761, 194400, 16380}, Case{128, 16384, 96774, 0}}) {
    MeshHolder near(terrainmesh::createNearTerrainMesh(c.n));
    const irr::scene::SMeshBuffer* b = bufferOf(near.mesh);
    ASSERT_EQ(b->getVertexCount(), c.vertices);
    ASSERT_EQ(b->getIndexCount(), c.indices);
    const irr::u16* last = b->getIndices() + c.indices - 3;
    if (c.n % 2 == 1) {
      EXPECT_TRUE(last[0] == c.centre || last[1] == c.centre || last[2] == c.centre)
          << last[0] << " " << last[1] << " " << last[2];
    }
    // The first triangle lies in a corner, the last one at the centre.
    const auto distance = [&](const irr::u16* t) {
      // Distance of the triangle's centroid from the middle of the grid, which spans -1 to 1
      // before it is filled. A corner is 1.414 away, so more than 1.3 can be reached just near a
      // corner.
      return ((b->Vertices[t[0]].Pos + b->Vertices[t[1]].Pos + b->Vertices[t[2]].Pos) / 3.0f)
          .getLength();
    };
    EXPECT_GT(distance(b->getIndices()), 1.3f);
    EXPECT_LT(distance(last), 0.02f);
    // X points east and Z north, so vertex 0 is the north-west corner.
    EXPECT_EQ(b->Vertices[0].Pos, irr::core::vector3df(-1.0f, 0.0f, 1.0f));
    EXPECT_EQ(b->Vertices[0].Normal, irr::core::vector3df(0.0f, 1.0f, 0.0f));
  }
}

TEST(TerrainMeshLayout, WideRingsRunFromFiveKilometresOut) {
  MeshHolder wide(terrainmesh::createWideTerrainMesh());
  const irr::scene::SMeshBuffer* b = bufferOf(wide.mesh);
  // 142 rings of 230 vertices make 32660. The 141 gaps between them hold 230 quads each, because
  // every ring closes on itself: 141 * 230 * 6 = 194580 indices.
  ASSERT_EQ(b->getVertexCount(), 32660u);
  ASSERT_EQ(b->getIndexCount(), 194580u);
  // The last six indices are the first quad between ring 0 and ring 1, whose vertices start at
  // 230. The innermost quad at the very end means that this mesh, too, is drawn from the outside
  // in.
  const std::vector<irr::u16> firstQuad(b->getIndices() + 194574, b->getIndices() + 194580);
  EXPECT_EQ(firstQuad, (std::vector<irr::u16>{230, 231, 1, 230, 1, 0}));
  EXPECT_NEAR(b->Vertices[0].Pos.Z, 5000.0f, 0.01f);
  EXPECT_NEAR(b->Vertices[0].Pos.X, 0.0f, 0.01f);
  // Index 141 * 230 is the first vertex of the outermost ring, due north like vertex 0.
  EXPECT_NEAR(b->Vertices[141 * 230].Pos.Z, 223445.0f, 1.0f);
  EXPECT_GT(wide.mesh->getBoundingBox().MaxEdge.X, 1.0e7f) << "the wide mesh is never culled";
}

TEST(TerrainGridOrigin, MovesByWholeCellsOnlyBeyondTwoCells) {
  const ChartPosition origin(11.0, 47.0);
  struct Case {
    double east, north;  // centre, metres from the origin
    double movedEast, movedNorth;
  };
  // The straight distance decides whether the origin moves, then each axis rounds to whole cells
  // by itself. At (-2600, 1400) the distance is above 2000 m, so east becomes -3000 and north
  // 1000. At (1400, 1400) neither axis moves, although each would round to 1000.
  const Case cases[] = {
      {2500, 0, 3000, 0},         {1900, 0, 0, 0},    {0, -2500, 0, -3000},
      {-2600, 1400, -3000, 1000}, {1400, 1400, 0, 0},  // 1980 m away
  };
  for (const Case& c : cases) {
    const ChartPosition centre =
        Vector3df642ChartPosition(origin, vector3d<double>(c.east, 0.0, c.north));
    const ChartPosition moved = terrainmesh::relocateGridOriginIfRequired(origin, centre, 1000.0);
    const vector3d<double> v = ChartPosition2Vector3df64(origin, moved, 0.0);
    EXPECT_NEAR(v.X, c.movedEast, 0.01) << c.east << " " << c.north;
    EXPECT_NEAR(v.Z, c.movedNorth, 0.01) << c.east << " " << c.north;
  }
}

TEST(TerrainMeshFill, FlatSeaAndMissingTilesGiveZeroHeightsAndUpwardNormals) {
  TerrainTestHost host;  // no grids: every tile is missing
  std::unique_ptr<MMTerrainNode> root = MMTerrainNode::createTree(&host);
  struct Case {
    ChartPosition centre;
    bool allMissing;
  };
  // Both places give the same flat mesh and differ just in the flag: 87° N counts as sea, not as
  // missing, even though the host has no grid at all.
  for (const Case& c : {Case{{10.5, 87.0}, false}, Case{{20.5, 47.5}, true}}) {
    MeshHolder near(terrainmesh::createNearTerrainMesh(181));
    const terrainmesh::FillResult r =
        terrainmesh::fillNearMesh(near.mesh, root.get(), c.centre, c.centre, 1000.0);
    EXPECT_EQ(r.allMissing, c.allMissing);
    EXPECT_EQ(r.minimum, 0.0);
    // A flat mesh reports the range 0 to 1, not 0 to 0, so maximum minus minimum stays above zero.
    EXPECT_EQ(r.maximum, 1.0);
    const auto& vertices = bufferOf(near.mesh)->Vertices;
    for (irr::u32 i = 0; i < vertices.size(); ++i) {
      const irr::video::S3DVertex& v = vertices[i];
      ASSERT_EQ(v.Pos.Y, 0.0f);
      ASSERT_EQ(v.Normal, irr::core::vector3df(0.0f, 1.0f, 0.0f));
    }
    MeshHolder wide(terrainmesh::createWideTerrainMesh());
    // The flat fill has to work without a mesh manipulator, hence the null pointer.
    const terrainmesh::FillResult w =
        terrainmesh::fillWideMesh(wide.mesh, root.get(), c.centre, c.centre, 1000.0, nullptr);
    EXPECT_EQ(w.allMissing, c.allMissing);
    EXPECT_EQ(w.minimum, 0.0);
    EXPECT_EQ(w.maximum, 1.0);
  }
}

TEST_F(TerrainServiceTest, MeshVerticesFollowTheGroundAroundTheAircraft) {
  writeConeLeaves();
  start(environment());
  MeshHolder near(terrainmesh::createNearTerrainMesh(181));
  const ChartPosition centre(kSummitLon, kSummitLat);
  const terrainmesh::FillResult r =
      terrainmesh::fillNearMesh(near.mesh, manager->getTerrainTree(), centre, centre, 1000.0);
  EXPECT_FALSE(r.allMissing);
  EXPECT_NEAR(r.maximum, kSummit, 10.0);
  // Each vertex holds the tree's height at its place with the detail its distance asks for:
  // about 143 samples per km² at the centre, falling off outwards.
  const double E = std::exp(-1.0 / (2.0 * terrainmesh::kSigma));
  int checked = 0;
  const auto& vertices = bufferOf(near.mesh)->Vertices;
  for (irr::u32 i = 0; i < vertices.size(); ++i) {
    const irr::video::S3DVertex& v = vertices[i];
    // Vertex positions are metres from the grid origin. Origin and centre are the same point here,
    // so X and Z can be used directly as offsets from the summit.
    const ChartPosition p =
        Vector3df642ChartPosition(centre, vector3d<double>(v.Pos.X, 0, v.Pos.Z));
    const double d = std::sqrt(double(v.Pos.X) * v.Pos.X + double(v.Pos.Z) * v.Pos.Z);
    const double density = 90.5 * 90.5 * std::exp(-d / 10000.0 / (2.0 * terrainmesh::kSigma)) /
                           (-200.0 * terrainmesh::kSigma * (E - 1.0));
    ASSERT_NEAR(v.Pos.Y, manager->getTerrainTree()->getHeight(p, density, true, false), 0.5)
        << v.Pos.X << " " << v.Pos.Z;
    // The cone's flank rises 0.2 m per metre towards the summit; the coarser levels further
    // out blur it by some metres.
    if (d > 500.0 && d < 8000.0) {
      ASSERT_NEAR(v.Pos.Y, coneHeight(p), 30.0) << v.Pos.X << " " << v.Pos.Z;
      // The ground falls by 0.2 m per metre outwards, so the normal leans outwards by the same
      // share. This vector is about 1.02 long, which is why the dot product is divided by its
      // length.
      const irr::core::vector3df up(0.2f * v.Pos.X / float(d), 1.0f, 0.2f * v.Pos.Z / float(d));
      ++checked;
      // Where two levels of detail meet (about 4 km out) the normals tilt a few degrees.
      if (d > 3500.0) continue;
      ASSERT_GT(v.Normal.dotProduct(up) / up.getLength(), std::cos(2.0 * M_PI / 180.0))
          << v.Pos.X << " " << v.Pos.Z;
    }
  }
  // Makes sure that the distance filter above did not skip nearly all vertices and let the test
  // pass unchecked.
  EXPECT_GT(checked, 15000);

  MeshHolder wide(terrainmesh::createWideTerrainMesh());
  const terrainmesh::FillResult w =
      terrainmesh::fillWideMesh(wide.mesh, manager->getTerrainTree(), centre, centre, 1000.0,
                                screen.device->getSceneManager()->getMeshManipulator());
  EXPECT_LT(w.maximum, kSummit) << "the wide mesh starts 5 km out";
  EXPECT_GT(w.maximum, 900.0);
  // The rim lies one full height range below the minimum: with heights from 0 to 1000 it would be
  // at -1000.
  EXPECT_EQ(bufferOf(wide.mesh)->Vertices[0].Pos.Y, float(w.minimum - (w.maximum - w.minimum)))
      << "the inner rim dips below the ground under the near mesh";
}

TEST_F(TerrainServiceTest, ANewNearMeshComesAfterMoreThan300MetresOrAClimbOfMoreThan100) {
  writeConeLeaves();
  start(environment());
  const ChartPosition start(kSummitLon + 0.02, kSummitLat);
  fix.hasPosition = fix.hasAltitude = true;
  fix.position = start;
  fix.altitude = 3000.0;
  // Runs one round of service, thread and service, and tells whether a mesh was exchanged in it.
  // The log is cleared first so that an exchange from an earlier round cannot count, and the two
  // entries must follow each other directly.
  const auto cycle = [&] {
    log.clear();
    service();
    manager->runThreadCycle();
    service();
    return log.find("nodesDelete;meshExchanged;") != std::string::npos;
  };
  ASSERT_TRUE(cycle()) << "the first fix builds one";
  EXPECT_EQ(manager->getActiveMeshPosition(), start) << "no forward offset for the first mesh";
  EXPECT_FALSE(manager->isWholeMeshUndefined());
  EXPECT_NEAR(manager->getCurrentElevation(), coneHeight(start), 2.0);
  struct Step {
    double north;  // metres north of the start
    double altitude;
    bool rebuilds;
  };
  // The steps build on each other, since distance and climb count from the last mesh built. The
  // second step builds at 300.1 m and 3000 m altitude, so the third has moved 0 m and climbed
  // exactly 100 m, which is not yet enough; 101 m is.
  const Step steps[] = {
      {299.9, 3000, false}, {300.1, 3000, true}, {300.1, 3100, false}, {300.1, 3101, true}};
  for (const Step& s : steps) {
    fix.position = Vector3df642ChartPosition(start, vector3d<double>(0, 0, s.north));
    fix.altitude = s.altitude;
    EXPECT_EQ(cycle(), s.rebuilds) << s.north << " " << s.altitude;
  }
  EXPECT_EQ(manager->getActiveMeshPosition(), fix.position)
      << "a mesh rebuilt over the same point is not moved ahead";

  // Lost position data: the meshes count as undefined, nothing is built.
  fix.position = ChartPosition(std::nan(""), kSummitLat);
  EXPECT_FALSE(cycle());
  fix.position = start;
  EXPECT_TRUE(cycle()) << "data again: a new mesh around the aircraft";
  // The position is 300.1 m from the last mesh and would call for a new one anyway. That the mesh
  // sits exactly at the aircraft shows it is treated like a first one.
  EXPECT_EQ(manager->getActiveMeshPosition(), start);
}
