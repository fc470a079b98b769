#include "AreaNode.h"
#include "Geodesy.h"
#include "IChartElementSource.h"

#include "AreaTesting.h"

#include <gtest/gtest.h>

#include <set>

using namespace area_testing;

namespace {

ChartPosition offset(const ChartPosition& from, double eastNM, double northNM) {
  return Vector3df642ChartPosition(from, {eastNM * 1852.0, 0.0, northNM * 1852.0});
}

double sizeOf(const IArea& area) {
  return (area.getSEEdge().longitude - area.getNWEdge().longitude) *
         (area.getNWEdge().latitude - area.getSEEdge().latitude);
}

}  // namespace

TEST(AreaQueries, OverlappingLeafesOfSmallSeamAndCornerRectangles) {
  TestSource source;
  EXPECT_EQ(source.getOverlappingLeafes({10.1, 49.9}, {10.2, 49.8}), std::vector<int>{18148});
  // Across the seam the part east of it comes first.
  EXPECT_EQ(source.getOverlappingLeafes({359.9, 0.4}, {0.1, 0.1}),
            (std::vector<int>{36680, 394865}));
  EXPECT_EQ(source.getOverlappingLeafes({-0.1, 0.4}, {0.1, 0.1}),
            (std::vector<int>{36680, 394865}));
  // Edges are closed: a corner on the meeting point of four leaves takes all four.
  EXPECT_EQ(source.getOverlappingLeafes({10.0, 50.0}, {10.2, 49.8}),
            (std::vector<int>{17985, 18004, 18129, 18148}));
}

TEST(AreaQueries, BestFittingAreasAreTheCoarsestNoLargerThanTheTarget) {
  TestSource source;
  // 10 x 5 degrees with factor 0.5: a target of 25 square degrees; the 8 x 4 areas are larger,
  // so the 4 x 2 areas overlapping the view (touching counts) are the answer.
  const std::vector<int> view = source.getBestFittingAreaList({8, 52}, {18, 47}, 0.5);
  EXPECT_EQ(view.size(), 16u);
  EXPECT_EQ(std::set<int>(view.begin(), view.end()).size(), view.size());
  for (int index : view) {
    const IArea& area = *source.getArea(index);
    EXPECT_DOUBLE_EQ(sizeOf(area), 8.0) << index;
    EXPECT_TRUE(areaOverlaps(area, {8, 52}, {18, 47})) << index;
  }
  // 1 x 0.5 degrees: a target of 0.25, so leaves, in the order of the overlapping leaves.
  EXPECT_EQ(source.getBestFittingAreaList({10.1, 49.9}, {11.1, 49.4}, 0.5),
            source.getOverlappingLeafes({10.1, 49.9}, {11.1, 49.4}));
  EXPECT_EQ(source.getBestFittingAreaList({0, 90}, {360, -90}, 1.0), std::vector<int>{0});
  // Across the seam the part west of it comes first: the reverse of the overlapping leaves.
  EXPECT_EQ(source.getBestFittingAreaList({359.9, 0.4}, {0.1, 0.1}, 0.5),
            (std::vector<int>{394865, 36680}));
  std::vector<int> halves = source.getBestFittingAreaList({359, 2}, {359.999, 0}, 0.5);
  const std::vector<int> east = source.getBestFittingAreaList({0, 2}, {1, 0}, 0.5);
  halves.insert(halves.end(), east.begin(), east.end());
  EXPECT_EQ(source.getBestFittingAreaList({359, 2}, {1, 0}, 0.5), halves);
}

TEST(AreaQueries, AreaListsExpandIntoTheirLeavesDepthFirst) {
  TestSource source;
  EXPECT_EQ(source.getLeafesFromAreaList(std::vector<int>{18147, 7, -5, 431576}),
            (std::vector<int>{18148, 18149, 7}));
  const std::vector<int> view = source.getBestFittingAreaList({8, 52}, {18, 47}, 0.5);
  const std::vector<int> leaves = source.getLeafesFromAreaList(std::vector<int>{view.front()});
  EXPECT_EQ(leaves.size(), 32u);  // 4 x 2 degrees of 0.5 x 0.5 leaves
  for (int leaf : leaves) EXPECT_TRUE(source.getArea(leaf)->isLeaf());
}

TEST(AreaQueries, VicinityFindsWhatLiesWithinTheRadiusAndSortsItOnce) {
  TestSource source;
  const ChartPosition here(10.2, 49.8);
  source.add(
      1, point(IChartElement::WAYPOINT, offset(here, 0, 3).longitude, offset(here, 0, 3).latitude));
  source.add(2,
             point(IChartElement::VOR, offset(here, 4, 0).longitude, offset(here, 4, 0).latitude));
  source.add(
      3, point(IChartElement::NDB, offset(here, 0, -6).longitude, offset(here, 0, -6).latitude));
  source.add(4, point(IChartElement::MARK, here.longitude, here.latitude));
  source.add(5, point(IChartElement::MARK, offset(here, 0.0005, 0).longitude, here.latitude));

  EXPECT_EQ(source.findChartElementsInVicinity(here, 5, false, false),
            (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(source.findChartElementsInVicinity(here, 5, false, true),
            (std::vector<int>{4, 5, 1, 2}));
  EXPECT_EQ(source.findChartElementsInVicinity(here, 0, false, true), std::vector<int>{4});
  EXPECT_TRUE(source.findChartElementsInVicinity(here, -1, false, true).empty());

  // Each element is looked up once to collect and once to sort; one that cannot be loaded
  // any more when the sort asks goes last.
  source.loads = 0;
  source.loadsLeft[4] = 1;
  EXPECT_EQ(source.findChartElementsInVicinity(here, 5, false, true),
            (std::vector<int>{5, 1, 2, 4}));
  EXPECT_EQ(source.loads, 5 + 4);  // the five in the leaves, then the four found
}

TEST(AreaQueries, VicinityAcrossTheSeamAndOnLeafEdges) {
  TestSource source;
  source.add(1, point(IChartElement::WAYPOINT, -0.01, 10.1));
  EXPECT_EQ(source.findChartElementsInVicinity({0.01, 10.1}, 5, false, false), std::vector<int>{1});
  // On the edge of two leaves: registered in both, listed once per leaf.
  source.add(2, point(IChartElement::WAYPOINT, 10.5, 49.75));
  EXPECT_EQ(source.findChartElementsInVicinity({10.5, 49.76}, 2, false, false),
            (std::vector<int>{2, 2}));
}

TEST(AreaQueries, AirportsOnlyLoadsAirportsAndPrivateHeliportsAreNeverFound) {
  TestSource source;
  const ChartPosition here(8.6, 49.6);
  const double lon = here.longitude;
  source.add(1, point(IChartElement::AIRPORT, lon, 49.61, kPrivate));
  source.add(2, point(IChartElement::AIRPORT, lon, 49.62, kHeliport | kPrivate));
  source.add(3, point(IChartElement::AIRPORT, lon, 49.63, kHeliport));
  source.add(4, point(IChartElement::WAYPOINT, lon, 49.64));
  source.add(5, point(IChartElement::VOR, lon, 49.65));
  source.add(6, point(IChartElement::AIRPORT, lon, 49.66));

  EXPECT_EQ(source.findChartElementsInVicinity(here, 10, false, true),
            (std::vector<int>{1, 3, 4, 5, 6}));
  source.loads = 0;
  EXPECT_EQ(source.findChartElementsInVicinity(here, 10, true, false), (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(source.loads, 4);  // the four airports, nothing else
}
