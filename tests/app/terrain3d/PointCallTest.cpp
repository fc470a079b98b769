// Height profiles: the airspaces a route crosses, found in time slices over a real area tree
// with real airspace elements, and the point-in-polygon test it uses.
#include "../chart/AreaTesting.h"
#include "AirspaceElement.h"
#include "InsidePolygon.h"
#include "PointCall.h"
#include "Timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Crossings = std::vector<PointCall::Crossing>;
using Point = irr::core::vector2d<double>;

constexpr double kRouteLat = 47.3;

std::unique_ptr<AirspaceElement> airspace(const std::string& kind,
                                          std::vector<ChartPosition> vertices) {
  auto a = std::make_unique<AirspaceElement>();
  a->airspaceClass = kind;
  a->vertices = std::move(vertices);
  a->recalculateBoundingBox();
  return a;
}

// A box of longitudes along the route, 0.1° high.
std::unique_ptr<AirspaceElement> box(double west, double east, const std::string& kind = "D") {
  return airspace(kind, {{west, kRouteLat + 0.05},
                         {east, kRouteLat + 0.05},
                         {east, kRouteLat - 0.05},
                         {west, kRouteLat - 0.05}});
}

class AirspaceFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 101 samples from 11.00° to 12.00° E, one every 0.01°.
    for (unsigned i = 0; i < 101; ++i)
      route.positions[i] = ChartPosition(11.0 + 0.01 * i, kRouteLat);
    chart.add(1, box(11.095, 11.195));  // samples 10 to 19
    // A U open to the north: samples 30 to 37 and 43 to 50, over the leaf edge at 11.5° E.
    chart.add(2, airspace("D", {{11.295, 47.35},
                                {11.375, 47.35},
                                {11.375, 47.28},
                                {11.425, 47.28},
                                {11.425, 47.35},
                                {11.505, 47.35},
                                {11.505, 47.25},
                                {11.295, 47.25}}));
    chart.add(3, box(11.955, 12.1));         // still inside at the end
    chart.add(4, box(10.9, 11.005));         // inside at the start
    chart.add(5, box(11.6, 11.7, "TP"));     // traffic patterns are left out
    chart.add(6, box(11.75, 11.85, "CTA"));  // a class the user finds irrelevant
    chart.add(7, area_testing::point(IChartElement::AIRSPACE, 11.62, 47.31));  // one point
    route.setClassFilter([](const std::string& kind) { return kind == "CTA"; });
  }
  Crossings crossings(const PointCall& p) {
    return Crossings(p.getCrossings().begin(), p.getCrossings().end());
  }

  area_testing::TestSource chart;
  PointCall route{nullptr, 101, 0.25, 75000.0};
  const Crossings expected = {{1, 10, 20}, {2, 30, 38}, {2, 43, 51}, {4, 0, 1}, {3, 96, 100}};
};

}  // namespace

TEST_F(AirspaceFillTest, FindsEntriesExitsAndReentriesOnceEach) {
  EXPECT_GE(route.findAreas(&chart).size(), 3u) << "the leaves along the route";
  route.fillAirspaceList(&chart);
  EXPECT_TRUE(route.isFillingFinished());
  Crossings found = crossings(route);
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.entry < b.entry; });
  Crossings want = expected;
  std::sort(want.begin(), want.end(),
            [](const auto& a, const auto& b) { return a.entry < b.entry; });
  EXPECT_EQ(found, want);
  // A second whole fill does nothing: the fill has started.
  route.fillAirspaceList(&chart);
  EXPECT_EQ(crossings(route).size(), expected.size());
}

TEST_F(AirspaceFillTest, SlicedFillEqualsTheWholeFill) {
  PointCall whole{nullptr, 101, 0.25, 75000.0};
  whole.positions = route.positions;
  whole.setClassFilter([](const std::string& kind) { return kind == "CTA"; });
  whole.fillAirspaceList(&chart);

  // Slices that run out at once stop after every tenth point and sample; slices of 0.03 s as
  // the profile panel gives them.
  for (double budget : {0.0, 0.03}) {
    PointCall sliced{nullptr, 101, 0.25, 75000.0};
    sliced.positions = route.positions;
    sliced.setClassFilter([](const std::string& kind) { return kind == "CTA"; });
    sliced.prepareAirspaceFill(&chart);
    EXPECT_TRUE(sliced.isFilling());
    int slices = 1;
    while (!sliced.continueAirspaceFill(&chart, budget)) ASSERT_LT(++slices, 10000);
    if (budget == 0.0) {
      EXPECT_GT(slices, 10);
    }
    sliced.finishAirspaceFill();
    EXPECT_EQ(crossings(sliced), crossings(whole)) << budget;
    EXPECT_TRUE(sliced.continueAirspaceFill(&chart, 0.0)) << "a finished fill stays finished";
    EXPECT_EQ(crossings(sliced), crossings(whole));
  }
}

TEST_F(AirspaceFillTest, ASplicedFillIsTakenOverOnlyWhenFinished) {
  route.fillAirspaceList(&chart);
  PointCall next{nullptr, 101, 0.25, 75000.0};
  next.spliceFilledAirspaces(&route);
  EXPECT_TRUE(next.isFillingFinished());
  EXPECT_EQ(crossings(next).size(), expected.size());
  EXPECT_TRUE(route.isFilledFinished());
  EXPECT_TRUE(route.getCrossings().empty());

  // An unfinished fill starts again in the new request: nothing is counted twice.
  PointCall running{nullptr, 101, 0.25, 75000.0};
  running.positions = route.positions;
  running.prepareAirspaceFill(&chart);
  running.continueAirspaceFill(&chart, 0.0);
  PointCall after{nullptr, 101, 0.25, 75000.0};
  after.positions = route.positions;
  after.setClassFilter([](const std::string& kind) { return kind == "CTA"; });
  after.spliceFilledAirspaces(&running);
  EXPECT_FALSE(after.isFilled());
  after.fillAirspaceList(&chart);
  EXPECT_EQ(crossings(after).size(), expected.size());
}

TEST(InsidePolygon, SquareVertexRayAndDegeneratePolygons) {
  const std::vector<Point> square = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  const Point a(0, 0), b(1000, 1000);
  EXPECT_TRUE(isInsidePolygon(square, Point(500, 500), a, b, 5));
  EXPECT_FALSE(isInsidePolygon(square, Point(500, 1010), a, b, 5));
  EXPECT_FALSE(isInsidePolygon(square, Point(-10, 500), a, b, 5));
  EXPECT_FALSE(isInsidePolygon(std::vector<Point>{{0, 0}, {1000, 0}}, Point(500, 0), a, b, 5));

  // One ray only, which enters across an edge and leaves through the vertex (200, 1000): two
  // crossings, outside. Counting the vertex for both of its edges would make it three.
  const std::vector<Point> quad = {{0, 0}, {1000, -200}, {1200, 1300}, {200, 1000}};
  const Point qa(0, 1300), qb(1200, -200);
  Point u = quad[0] - quad[3];
  u.normalize();
  const Point along(-u.Y, u.X);
  const Point far = quad[3] + along * (2.0 * qa.getDistanceFrom(qb) + 500.0);
  EXPECT_FALSE(isInsidePolygon(quad, far, qa, qb, 1));
  EXPECT_TRUE(isInsidePolygon(quad, Point(600, 500), qa, qb, 5));
}
