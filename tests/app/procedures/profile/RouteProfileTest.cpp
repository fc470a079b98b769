// The route's height profile: sampling the course lists of the remaining legs, the legs'
// altitude handles and element marks, and the terrain cross-section painted from the heights.
#include "Geodesy.h"
#include "PointCall.h"
#include "RouteProfile.h"
#include "ScriptedLeg.h"
#include "TerrainColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

CourseElement point(double lon, double lat, double altitude, bool entry = false) {
  CourseElement e;
  e.position = ChartPosition(lon, lat);
  e.altitude = altitude;
  e.entry = entry;
  return e;
}

// The far end of 10 km from 47 N 11 E on 60 degrees (GeodSolve -p 9 -e 6371000.785 0).
const ChartPosition kTenKmEnd(11.11429512654383, 47.04490924783828);

std::unique_ptr<ScriptedLeg> leg(CourseList list, bool mutableAltitude = false,
                                 double target = IProcedure::AUTO_ALTITUDE) {
  auto l = std::make_unique<ScriptedLeg>();
  l->setCourseList(std::move(list));
  l->altitudeMutable = mutableAltitude;
  l->setLocationAltitude(target);
  return l;
}

}  // namespace

TEST(RouteProfile, SampleCountIsThePowerOfTwoOfTheScreenWidth) {
  const std::pair<int, unsigned> cases[] = {
      {800, 512}, {1024, 1024}, {1280, 1024}, {1920, 1024}, {2560, 2048}, {1, 2}, {0, 2}, {-5, 2}};
  for (const auto& c : cases) EXPECT_EQ(profileSampleCount(c.first), c.second) << c.first;
}

TEST(RouteProfile, TenKilometresIn512SamplesEndOnThePointsAndFollowTheGeodesic) {
  auto a = leg({point(11, 47, 1000), point(kTenKmEnd.longitude, kTenKmEnd.latitude, 2022)});
  const auto p = buildRouteProfile({a.get()}, 512, nullptr);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->getSampleCount(), 512u);
  EXPECT_NEAR(p->getLength(), 10000.0, 0.01);
  const double spacing = 0.5 * 10.0 / 511.0;
  EXPECT_NEAR(p->getAreaPerSample(), spacing * spacing, 1e-12);
  EXPECT_NEAR(calcDistance2(p->positions[0], ChartPosition(11, 47)), 0.0, 0.01);
  EXPECT_NEAR(calcDistance2(p->positions[511], kTenKmEnd), 0.0, 0.01);
  EXPECT_NEAR(calcDistance2(p->positions[200], p->positions[201]), 19.57, 0.01);
  // Samples 1, 100, 255 and 510 as GeodSolve -L 47 11 60 puts them at k / 511 of 10 km.
  const struct {
    unsigned k;
    ChartPosition at;
  } oracle[] = {{1, {11.00022348176380, 47.00008799601501}},
                {100, {11.02235182041850, 47.00879744887119}},
                {255, {11.05701169237419, 47.02242489577364}},
                {510, {11.11407126921548, 47.04482147392302}}};
  for (const auto& o : oracle)
    EXPECT_LT(calcDistance2(p->positions[o.k], o.at), 0.1) << "sample " << o.k;
  // Longitudes as the vector conversion gives them, in 0..360.
  EXPECT_GE(p->positions[0].longitude, 0.0);
  EXPECT_FLOAT_EQ(p->plannedAltitudes[0], 1000.f);
  EXPECT_NEAR(p->plannedAltitudes[511], 2022.f, 0.01);
  EXPECT_NEAR(p->plannedAltitudes[255], 1000.0 + 1022.0 * 255.0 / 511.0, 0.01);
}

TEST(RouteProfile, NoProfileForTooFewPointsOrUnderOneMetre) {
  auto single = leg({point(11, 47, 0)});
  EXPECT_EQ(buildRouteProfile({single.get()}, 512, nullptr), nullptr);
  auto empty = leg({});
  EXPECT_EQ(buildRouteProfile({empty.get(), single.get()}, 512, nullptr), nullptr);
  // 0.5 m long.
  auto tiny = leg({point(11, 47, 0), point(11, 47.0000045, 0)});
  EXPECT_EQ(buildRouteProfile({tiny.get()}, 512, nullptr), nullptr);
  // A point that is nowhere is left out rather than put at a distance of NaN.
  auto broken = leg({point(11, 47, 0), point(NAN, 47, 0)});
  EXPECT_EQ(buildRouteProfile({broken.get()}, 512, nullptr), nullptr);
}

TEST(RouteProfile, ASegmentUnderOneMetreIsSampledAtItsMiddle) {
  // Two points at the same place in the middle of a 2 km route: the sample at 1000 m falls on
  // them and mixes them half and half (their altitudes 100 and 300 give 200).
  auto a = leg({point(11, 47, 0), point(11, 47.0089932, 100), point(11, 47.0089932, 300),
                point(11, 47.0179864, 300)});
  const auto p = buildRouteProfile({a.get()}, 3, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->plannedAltitudes[1], 100.f, 0.5f) << "the segment before the pair ends there";
  auto b = leg({point(11, 47, 100), point(11, 47, 300), point(11, 47.0179864, 300)});
  const auto q = buildRouteProfile({b.get()}, 3, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(q->plannedAltitudes[0], 200.f);
}

TEST(RouteProfile, HandlesSitAtTheFirstSampleOfTheNextLegAndStayBelowN) {
  // Three legs of 1 km each north; the middle one's altitude is fixed, the last one's mutable.
  auto a = leg({point(11, 47, 500), point(11, 47.0089932, 500)}, true, 500);
  auto b = leg({point(11, 47.0089932, 500), point(11, 47.0179864, 800)}, false);
  auto c = leg({point(11, 47.0179864, 800), point(11, 47.0269796, 800)}, true);
  const auto p = buildRouteProfile({a.get(), b.get(), c.get()}, 16, nullptr);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->altitudeMarks.size(), 2u);
  const PointCall::AltitudeMark& first = p->altitudeMarks.front();
  EXPECT_EQ(first.procedure, a.get());
  EXPECT_DOUBLE_EQ(first.altitude, 500.0);
  // Sample 5 lies at 5 / 15 of 3 km = 1000 m, on the boundary: still leg a's segment (the 1 m
  // tolerance); sample 6 is the first whose segment ends in leg b.
  EXPECT_EQ(first.sample, 6);
  const PointCall::AltitudeMark& last = p->altitudeMarks.back();
  EXPECT_EQ(last.procedure, c.get());
  EXPECT_EQ(last.sample, 15);
  EXPECT_EQ(last.altitude, IProcedure::AUTO_ALTITUDE);
  for (const auto& h : p->altitudeMarks) EXPECT_LT(unsigned(h.sample), p->getSampleCount());
}

TEST(RouteProfile, ChartElementLegsGetAMarkEvenWithoutCoursePoints) {
  auto a = leg({point(11, 47, 0), point(11, 47.0089932, 0)});
  a->locationType = 2;
  a->locationChartIndex = 7;
  auto empty = leg({});
  empty->locationType = 2;
  empty->locationChartIndex = 8;
  auto free = leg({point(11, 47.0089932, 0), point(11, 47.0179864, 0)});
  free->locationType = 1;
  auto d = leg({point(11, 47.0179864, 0), point(11, 47.0269796, 0)});
  d->locationType = 2;
  d->locationChartIndex = 9;
  const auto p = buildRouteProfile({a.get(), empty.get(), free.get(), d.get()}, 64, nullptr);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->labels.size(), 3u);
  auto it = p->labels.begin();
  EXPECT_EQ(it->element, 7);
  EXPECT_NEAR(it->distance, 1000.0, 1.0);
  ++it;
  EXPECT_EQ(it->element, 8);
  EXPECT_NEAR(it->distance, 1000.0, 1.0) << "where the previous leg ended";
  ++it;
  EXPECT_EQ(it->element, 9);
  EXPECT_NEAR(it->distance, p->getLength(), 1e-6);
}

TEST(RouteProfile, FlagsComeFromThePointThatStartsTheSegment) {
  auto a = leg({point(11, 47, 0, true), point(11, 47.0089932, 0, false),
                point(11, 47.0179864, 0, false)});
  const auto p = buildRouteProfile({a.get()}, 5, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->courseFlags[0], 1);
  EXPECT_EQ(p->courseFlags[1], 1);
  EXPECT_EQ(p->courseFlags[3], 0);
}

namespace {

std::unique_ptr<PointCall> flatProfile(std::vector<float> heights) {
  auto p = std::make_unique<PointCall>(nullptr, unsigned(heights.size()), 1.0, 1000.0);
  p->terrainHeights = std::move(heights);
  return p;
}

}  // namespace

TEST(RouteProfile, PaintsColumnsUpToTheirHeight) {
  const auto owned = flatProfile({100.f, 300.f, 200.f, 100.f});
  PointCall& p = *owned;
  p.minimumHeight = 100.f;
  p.maximumHeight = 300.f;
  std::vector<uint32_t> pixels(4 * kProfileRows, 0xdeadbeef);
  paintRouteProfile(p, pixels.data(), 4);
  const auto at = [&](unsigned column, unsigned row) { return pixels[row * 4 + column]; };
  for (unsigned row = 0; row < kProfileRows; ++row) {
    EXPECT_EQ(at(0, row), 0u) << "the lowest column has no terrain at all, row " << row;
    EXPECT_NE(at(1, row), 0u) << "the highest column is filled to the top, row " << row;
  }
  // The middle column: terrain in the lower half only (y = 128: rows above 127 filled).
  EXPECT_EQ(at(2, 127), 0u);
  EXPECT_NE(at(2, 128), 0u);
  // Colours as the terrain colour of each row's elevation, without warning colours.
  const float bottom = 100.f + 200.f * 0.f / 256.f;
  EXPECT_EQ(at(1, 255), calcTerrainColor(1300.f, bottom, 200.f, 300.f, true, false));
  EXPECT_EQ(at(1, 255) >> 24, 0xffu) << "opaque";
}

TEST(RouteProfile, FlatTerrainUsesARangeOfOneMetre) {
  const auto owned = flatProfile({50.f, 50.f});
  PointCall& p = *owned;
  p.minimumHeight = p.maximumHeight = 50.f;
  std::vector<uint32_t> pixels(2 * kProfileRows, 1);
  paintRouteProfile(p, pixels.data(), 2);
  for (uint32_t px : pixels) ASSERT_EQ(px, 0u) << "heights at the minimum draw nothing";
  p.terrainHeights[1] = 50.5f;
  paintRouteProfile(p, pixels.data(), 2);
  EXPECT_EQ(pixels[127 * 2 + 1], 0u);
  EXPECT_NE(pixels[128 * 2 + 1], 0u) << "half a metre over a 1 m range fills half the column";
}

TEST(RouteProfile, BadTerrainHeightsShowAsNoTerrain) {
  const auto owned = flatProfile({NAN, 200.f, 1e30f, -1e30f, INFINITY, 400.f});
  PointCall& p = *owned;
  // As the terrain thread leaves them: the huge values have become the extremes.
  p.minimumHeight = -1e30f;
  p.maximumHeight = 1e30f;
  EXPECT_EQ(dropBadTerrainHeights(p), 4u);
  EXPECT_FLOAT_EQ(p.minimumHeight, 200.f);
  EXPECT_FLOAT_EQ(p.maximumHeight, 400.f);
  for (float h : p.terrainHeights) EXPECT_TRUE(h == 200.f || h == 400.f) << h;
  std::vector<uint32_t> pixels(6 * kProfileRows, 1);
  paintRouteProfile(p, pixels.data(), 6);
  for (unsigned row = 0; row < kProfileRows; ++row) {
    EXPECT_EQ(pixels[row * 6 + 0], 0u);
    EXPECT_EQ(pixels[row * 6 + 2], 0u);
  }
  const auto empty = flatProfile({NAN, NAN});
  PointCall& none = *empty;
  EXPECT_EQ(dropBadTerrainHeights(none), 2u);
  EXPECT_EQ(none.minimumHeight, 0.f);
  EXPECT_EQ(none.maximumHeight, 0.f);
}
