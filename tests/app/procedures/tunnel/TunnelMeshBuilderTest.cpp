// The tunnel's gates: where they stand along a course list around the aircraft, how they are
// turned, scaled and coloured, how many one buffer takes, and what gate models are refused.
#include "CourseElement.h"
#include "Geodesy.h"
#include "TunnelMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using irr::core::vector3d;
using irr::core::vector3df;
using irr::video::S3DVertex;
using irr::video::SColor;

namespace {

const ChartPosition HOME(9.0, 49.0);
constexpr irr::u32 BLUE = TunnelMeshBuilder::kFlaggedColour;
constexpr irr::u32 MAGENTA = TunnelMeshBuilder::kCourseColour;

// A unit cube's eight corners around the origin: a gate's centre is the mean of its corners,
// its course the way from its back face (z -0.5) to its front face.
TunnelMeshBuilder::Gate cubeGate() {
  TunnelMeshBuilder::Gate gate;
  for (int i = 0; i < 8; ++i) {
    const vector3df p(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    gate.vertices.emplace_back(p, vector3df(0, 0, 1), SColor(0xFFFFFFFF), irr::core::vector2df(0, 0));
  }
  gate.indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
  return gate;
}

// A gate of that many vertices (a fan in the x-y plane).
TunnelMeshBuilder::Gate gateOf(int vertices) {
  TunnelMeshBuilder::Gate gate;
  for (int i = 0; i < vertices; ++i)
    gate.vertices.emplace_back(float(std::cos(i)), float(std::sin(i)), 0.f, 0.f, 0.f, 1.f,
                               SColor(0xFFFFFFFF), 0.f, 0.f);
  gate.indices = {0, 1, 2};
  return gate;
}

struct LaidGate {
  vector3d<double> centre;
  double heading;  // degrees 0..360
  vector3d<double> size;  // extent along x, y, z
  irr::u32 colour;
};

// The cube gates of one buffer in laying order.
std::vector<LaidGate> laid(irr::scene::IMeshBuffer* buffer) {
  std::vector<LaidGate> gates;
  auto* v = static_cast<const S3DVertex*>(buffer->getVertices());
  for (irr::u32 g = 0; g + 8 <= buffer->getVertexCount(); g += 8) {
    vector3d<double> sum, back, front, lo(1e18, 1e18, 1e18), hi(-1e18, -1e18, -1e18);
    for (int i = 0; i < 8; ++i) {
      const vector3d<double> p(v[g + i].Pos.X, v[g + i].Pos.Y, v[g + i].Pos.Z);
      sum += p;
      (i & 4 ? front : back) += p;
      lo.set(std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z));
      hi.set(std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z));
    }
    const vector3d<double> ahead = front - back;
    gates.push_back({sum / 8.0, Angle0to360(std::atan2(ahead.X, ahead.Z) * irr::core::RADTODEG64), hi - lo,
                     v[g].Color.color});
  }
  return gates;
}

// The point that many metres east and north of HOME.
ChartPosition at(double east, double north) {
  return Vector3df642ChartPosition(HOME, vector3d<double>(east, 0.0, north));
}

CourseElement point(const ChartPosition& p, double altitude, double course, bool entry = false) {
  CourseElement e;
  e.position = p;
  e.altitude = altitude;
  e.course = course;
  e.entry = entry;
  return e;
}

struct Built {
  std::unique_ptr<irr::scene::SMesh, void (*)(irr::scene::SMesh*)> mesh{
      nullptr, [](irr::scene::SMesh* m) { m->drop(); }};
  bool ok = false;
  std::vector<LaidGate> ahead, behind;
};

Built build(const TunnelMeshBuilder& builder, const std::vector<CourseElement>& courses,
            const ChartPosition& aircraft, double altitude, float width = 33.f,
            float height = 33.f) {
  Built b;
  b.mesh.reset(builder.createMesh());
  b.ok = builder.build(courses, aircraft, altitude, width, height, *b.mesh);
  if (b.mesh->getMeshBufferCount() == 2) {
    b.ahead = laid(b.mesh->getMeshBuffer(0));
    b.behind = laid(b.mesh->getMeshBuffer(1));
  }
  return b;
}

}  // namespace

TEST(TunnelGates, StandEvery800MetresFromThePointNearestTheAircraftToTheEnd) {
  const TunnelMeshBuilder builder(cubeGate());
  // Expected gates: metres north of HOME (the lists run north) and colour.
  struct Gate {
    double north;
    irr::u32 colour;
  };
  const struct Case {
    const char* what;
    std::vector<CourseElement> courses;
    double aircraftEast, aircraftNorth;
    std::vector<Gate> ahead, behind;
  } cases[] = {
      {"5000 m, aircraft on the first point",
       {point(HOME, 1000, 0), point(at(0, 5000), 1000, 0)},
       0, 0,
       {{0, MAGENTA}, {800, MAGENTA}, {1600, MAGENTA}, {2400, MAGENTA}, {3200, MAGENTA},
        {4000, MAGENTA}, {4800, MAGENTA}, {5000, MAGENTA}},
       {{0, MAGENTA}}},
      {"abeam the middle of a 2000 m first segment (t = 1.25); the last point flagged",
       {point(HOME, 1000, 0), point(at(0, 2000), 1000, 0), point(at(0, 4000), 1000, 0, true)},
       300, 1000,
       {{1600, MAGENTA}, {2000, BLUE}, {2800, BLUE}, {3600, BLUE}, {4000, BLUE}},
       {{800, MAGENTA}, {0, MAGENTA}}},
      {"past the last regular gate of the last segment: one gate on the end",
       {point(HOME, 1000, 0, true), point(at(0, 2000), 1000, 0)},
       0, 1900,
       {{2000, BLUE}},
       {{1600, BLUE}, {800, BLUE}, {0, BLUE}}},
      {"a segment ending on a multiple of 800 m has one gate on its end",
       {point(at(0, -1000), 1000, 0), point(HOME, 1000, 0), point(at(0, 1600), 1000, 0),
        point(at(0, 2000), 1000, 0)},
       0, 100,
       {{800, MAGENTA}, {1600, MAGENTA}, {2000, MAGENTA}},
       {{0, MAGENTA}, {-800, MAGENTA}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartPosition aircraft = at(c.aircraftEast, c.aircraftNorth);
    const Built b = build(builder, c.courses, aircraft, 1000.0);
    ASSERT_TRUE(b.ok);
    for (const auto& [gates, expected] : {std::make_pair(&b.ahead, &c.ahead),
                                          std::make_pair(&b.behind, &c.behind)}) {
      ASSERT_EQ(gates->size(), expected->size());
      for (size_t i = 0; i < gates->size(); ++i) {
        SCOPED_TRACE(i);
        const LaidGate& g = (*gates)[i];
        // The frame is the aircraft's: the list's x lies 0 m east of HOME.
        EXPECT_NEAR(g.centre.X, -c.aircraftEast, 0.1);
        EXPECT_NEAR(g.centre.Z, (*expected)[i].north - c.aircraftNorth, 0.01);
        EXPECT_NEAR(g.centre.Y, 1000.0, 0.01) << "the absolute altitude";
        EXPECT_EQ(g.colour, (*expected)[i].colour);
      }
    }
  }
}

TEST(TunnelGates, AListWithoutASegmentOrWithADegenerateOneBuildsNothing) {
  const TunnelMeshBuilder builder(cubeGate());
  const CourseElement a = point(HOME, 1000, 0);
  EXPECT_FALSE(build(builder, {}, HOME, 1000.0).ok);
  EXPECT_FALSE(build(builder, {a}, HOME, 1000.0).ok);
  EXPECT_FALSE(build(builder, {a, a}, HOME, 1000.0).ok);
  EXPECT_FALSE(build(builder, {a, point(at(0, 1000), 1000, 0)}, HOME, std::nan("")).ok);
  EXPECT_FALSE(build(TunnelMeshBuilder(TunnelMeshBuilder::Gate()), {a, point(at(0, 1000), 1000, 0)},
                     HOME, 1000.0)
                   .ok);
}

TEST(TunnelGates, AreTurnedToTheCourseAndSizedByTheTolerances) {
  const TunnelMeshBuilder builder(cubeGate());
  // East from HOME, climbing 100 m (the aircraft just below the start): the gates face east (between two courses the shorter way
  // round: 350 to 10 passes north), 20 m wide, 10 m high, 66 m deep.
  const Built east = build(builder, {point(HOME, 1000, 90), point(at(1000, 0), 1100, 90)}, HOME,
                           990.0, 20.f, 10.f);
  ASSERT_EQ(east.ahead.size(), 3u);
  EXPECT_NEAR(east.ahead[1].heading, 90.0, 1e-3);
  EXPECT_NEAR(east.ahead[1].centre.Y, 1000.0 + 100.0 * 800.0 / std::hypot(1000.0, 100.0), 0.01);
  EXPECT_NEAR(east.ahead[1].size.X, 66.0, 1e-3);
  EXPECT_NEAR(east.ahead[1].size.Y, 10.0, 1e-3);
  EXPECT_NEAR(east.ahead[1].size.Z, 20.0, 1e-3);
  const Built north = build(builder, {point(HOME, 1000, 350), point(at(0, 1600), 1000, 10)}, HOME,
                            1000.0);
  ASSERT_EQ(north.ahead.size(), 3u);
  EXPECT_NEAR(north.ahead[1].heading, 0.0, 1e-3);
  EXPECT_NEAR(TunnelMeshBuilder::headingBetween(350, 10, 0.25), -5.0, 0.1);
}

TEST(TunnelGates, OneBufferTakesAtMost32000VerticesAndTheReachFollows) {
  const struct {
    int vertices, copies, limit;
    double range;
  } cases[] = {{1000, 32, 32, 25600.0}, {96, 333, 333, 40000.0}, {40, 800, 500, 40000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertices);
    const TunnelMeshBuilder builder(gateOf(c.vertices));
    EXPECT_EQ(builder.getMaxCopyCount(), c.copies);
    EXPECT_EQ(builder.getGateLimit(), c.limit);
    EXPECT_EQ(builder.getRange(), c.range);
    // 1000 km ahead: the buffers stop at the limit.
    irr::scene::SMesh* mesh = builder.createMesh();
    ASSERT_TRUE(builder.build({point(HOME, 1000, 0), point(at(0, 1e6), 1000, 0)}, HOME, 1000.0,
                              33.f, 33.f, *mesh));
    EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), irr::u32(c.limit * c.vertices));
    EXPECT_LE(mesh->getMeshBuffer(0)->getVertexCount(), 32000u);
    EXPECT_EQ(mesh->getMeshBuffer(1)->getVertexCount(), irr::u32(c.vertices)) << "one behind";
    mesh->drop();
  }
}

// Sphere of the program's geodesy, as GeodSolve -e 6371000.785 0 takes it.
namespace sphere {
constexpr double R = 6371000.785;
double angle(const ChartPosition& a, const ChartPosition& b) {
  const double p1 = a.latitude * irr::core::DEGTORAD64, p2 = b.latitude * irr::core::DEGTORAD64;
  const double dp = p2 - p1, dl = (b.longitude - a.longitude) * irr::core::DEGTORAD64;
  const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                   std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2.0 * std::asin(std::sqrt(h));
}
double bearing(const ChartPosition& a, const ChartPosition& b) {
  const double p1 = a.latitude * irr::core::DEGTORAD64, p2 = b.latitude * irr::core::DEGTORAD64;
  const double dl = (b.longitude - a.longitude) * irr::core::DEGTORAD64;
  return std::atan2(std::sin(dl) * std::cos(p2),
                    std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
}
// Signed distance of p from the great circle through a and b, and how far along it p lies.
void crossAndAlong(const ChartPosition& a, const ChartPosition& b, const ChartPosition& p,
                   double& cross, double& along) {
  const double d = angle(a, p);
  const double x = std::asin(std::sin(d) * std::sin(bearing(a, p) - bearing(a, b)));
  cross = x * R;
  along = std::acos(std::clamp(std::cos(d) / std::cos(x), -1.0, 1.0)) * R;
  if (std::cos(bearing(a, p) - bearing(a, b)) < 0) along = -along;
}
}  // namespace sphere

TEST(TunnelGates, NearTheAircraftStandOnTheRoutesGreatCirclesEvery800Metres) {
  // GeodSolve -p 9 -e 6371000.785 0: Q 14 km from P at 75 degrees, S 10 km on from Q at
  // 100.14 degrees (25 degrees right of the arrival course), and the aircraft 150 m left of
  // PQ 12 km from P.
  const ChartPosition P(9.0, 49.0), Q(9.18549289936029, 49.03243801629596),
      S(9.32047599853778, 49.01652632487218), aircraft(9.15845079523655, 49.02912596638443);
  // The test's sphere agrees with GeodSolve -i (75.0 degrees, 13999.999999999 m).
  ASSERT_NEAR(sphere::angle(P, Q) * sphere::R, 14000.0, 1e-3);
  ASSERT_NEAR(sphere::bearing(P, Q) * irr::core::RADTODEG64, 75.0, 1e-6);

  const TunnelMeshBuilder builder(cubeGate());
  const std::vector<CourseElement> courses = {point(P, 1500, 75.0), point(Q, 1500, 100.14),
                                              point(S, 1500, 100.24)};
  const Built b = build(builder, courses, aircraft, 1500.0);
  ASSERT_TRUE(b.ok);
  int checked = 0, pairs = 0;
  for (const std::vector<LaidGate>* gates : {&b.ahead, &b.behind}) {
    ChartPosition previous;
    int previousSegment = -1;
    for (const LaidGate& g : *gates) {
      const ChartPosition p = Vector3df642ChartPosition(aircraft, g.centre);
      // The segment it stands on: the one it lies along; the point Q starts QS.
      double cross0, along0, cross1, along1;
      sphere::crossAndAlong(P, Q, p, cross0, along0);
      sphere::crossAndAlong(Q, S, p, cross1, along1);
      const int segment = along1 > -1.0 ? 1 : 0;
      if (sphere::angle(aircraft, p) * sphere::R > 5000.0) {
        previousSegment = -1;
        continue;
      }
      ++checked;
      EXPECT_LT(std::fabs(segment ? cross1 : cross0), 2.0) << "gate " << checked;
      if (segment == previousSegment) {
        ++pairs;
        EXPECT_NEAR(sphere::angle(previous, p) * sphere::R, 800.0, 2.0) << "gate " << checked;
      }
      previous = p;
      previousSegment = segment;
    }
  }
  EXPECT_GE(checked, 10);
  EXPECT_GE(pairs, 8);
}

TEST(TunnelGateModel, IsMergedFromEveryBufferOrRefusedWithTheReason) {
  irr::scene::SMesh mesh;
  auto* plain = new irr::scene::SMeshBuffer();
  for (int i = 0; i < 3; ++i)
    plain->Vertices.push_back(S3DVertex(float(i), 0, 0, 0, 1, 0, SColor(0xFF102030), 0.5f, 0.25f));
  for (irr::u16 i : {0, 1, 2}) plain->Indices.push_back(i);
  auto* lightMapped = new irr::scene::SMeshBufferLightMap();
  for (int i = 0; i < 4; ++i)
    lightMapped->Vertices.push_back(irr::video::S3DVertex2TCoords(
        0, float(i), 0, SColor(0xFF405060), 0.f, 1.f, 0.5f, 0.5f));
  for (irr::u16 i : {0, 1, 2, 2, 3, 0}) lightMapped->Indices.push_back(i);
  mesh.addMeshBuffer(plain);
  mesh.addMeshBuffer(lightMapped);
  plain->drop();
  lightMapped->drop();

  TunnelMeshBuilder::Gate gate;
  ASSERT_EQ(TunnelMeshBuilder::mergeGate(&mesh, gate), "");
  ASSERT_EQ(gate.vertices.size(), 7u);
  EXPECT_EQ(gate.vertices[4].Pos, vector3df(0, 1, 0)) << "the second buffer's own vertex";
  EXPECT_EQ(gate.vertices[4].Color.color, 0xFF405060u);
  EXPECT_EQ(gate.vertices[1].TCoords, irr::core::vector2df(0.5f, 0.25f));
  EXPECT_EQ(gate.indices, (std::vector<irr::u16>{0, 1, 2, 3, 4, 5, 5, 6, 3}));

  // Refused: nothing, no triangles, too many vertices, an index outside its buffer.
  EXPECT_NE(TunnelMeshBuilder::mergeGate(nullptr, gate), "");
  EXPECT_TRUE(gate.vertices.empty());
  irr::scene::SMesh empty;
  EXPECT_NE(TunnelMeshBuilder::mergeGate(&empty, gate), "");
  irr::scene::SMesh big;
  auto* many = new irr::scene::SMeshBuffer();
  many->Vertices.set_used(40000);
  for (irr::u16 i : {0, 1, 2}) many->Indices.push_back(i);
  big.addMeshBuffer(many);
  many->drop();
  EXPECT_NE(TunnelMeshBuilder::mergeGate(&big, gate).find("40000"), std::string::npos);
  plain->Indices[2] = 3;
  EXPECT_NE(TunnelMeshBuilder::mergeGate(&mesh, gate), "");
  EXPECT_FALSE(TunnelMeshBuilder(gate).usable());
}
