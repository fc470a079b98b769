// The 3D view's chart element walk and view area: which leaves and elements reach the
// renderers, what is never loaded, the safety height raised by obstacles, and the view box.
#include "AreaLeaf.h"
#include "AreaNode.h"
#include "Geodesy.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "Map3DElements.h"
#include "Map3DViewArea.h"
#include "ObstructionElement.h"
#include "WaypointElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// An area tree of a few areas and the elements it names; records what is loaded.
class SmallChart : public IChartElementSource {
 public:
  // The index is recorded before the lookup, so a request for an element that cannot be delivered
  // still shows up in loaded.
  IChartElement* getChartElement(int index) override {
    loaded.push_back(index);
    auto it = elements.find(index);
    return it == elements.end() ? nullptr : it->second.get();
  }
  // An unknown index gives null, which the walk over area 77 relies on; the map keeps ownership of
  // what is returned.
  IArea* getArea(int index) override {
    auto it = areas.find(index);
    return it == areas.end() ? nullptr : it->second.get();
  }
  // Makes a leaf half a degree on each side from its north-west corner. The chart owns it, and the
  // returned pointer stays valid because moving the unique_ptr into the map does not move the leaf
  // itself.
  AreaLeaf* leaf(int index, double west, double north) {
    auto leaf = std::make_unique<AreaLeaf>(ChartPosition(west, north),
                                           ChartPosition(west + 0.5, north - 0.5), 0);
    AreaLeaf* raw = leaf.get();
    areas[index] = std::move(leaf);
    return raw;
  }
  // Registers the element in the leaf with its own static bytes.
  void add(AreaLeaf* leaf, int index, std::unique_ptr<IChartElement> element) {
    uint8_t bytes[3];
    element->writeStaticData(bytes);
    leaf->addElement(index, bytes);
    elements[index] = std::move(element);
  }

  std::map<int, std::unique_ptr<IArea>> areas;
  std::map<int, std::unique_ptr<IChartElement>> elements;
  std::vector<int> loaded;
};

// Decides from the static bytes as told, records what it is asked and what it draws.
class RecordingRenderer : public IChartElementRenderer {
 public:
  explicit RecordingRenderer(bool accept) : accept(accept) {}
  void render3D(IChartElement*, Map3D*, int index) override { drawn.push_back(index); }
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return accept; }
  // Records the question before answering, so a declined element appears in asked but not in
  // drawn.
  bool isPotentiallyRenderable3D(int index, Map3D*, char*) override {
    asked.push_back(index);
    return accept;
  }
  bool accept;
  std::vector<int> asked, drawn;
};

// The top is given in feet, while the safety height it is checked against is in metres.
std::unique_ptr<IChartElement> obstacle(double lon, double lat, int32_t topFeet) {
  auto o = std::make_unique<ObstructionElement>();
  o->longitude = lon;
  o->latitude = lat;
  o->altitudeMSL = topFeet;
  return o;
}

// The position is written after setDefaults, so no default can replace it.
std::unique_ptr<IChartElement> waypoint(double lon, double lat) {
  auto w = std::make_unique<WaypointElement>();
  w->setDefaults();
  w->longitude = lon;
  w->latitude = lat;
  return w;
}

TEST(Map3DElements, FilterBeforeLoadingAndObstaclesRaiseTheSafetyHeight) {
  SmallChart chart;
  // The root names its children by index only; the walk reaches the leaves through getArea, so
  // they can be created after this.
  auto root = std::make_unique<AreaNode>(ChartPosition(9.0, 49.0), ChartPosition(10.0, 48.0), -1);
  root->addChild(1);
  root->addChild(2);
  chart.areas[0] = std::move(root);
  AreaLeaf* inView = chart.leaf(1, 9.0, 49.0);
  // This leaf starts at 9.5° E and 48.5° N, while the view box ends at 9.45° E and 48.55° N.
  AreaLeaf* outside = chart.leaf(2, 9.5, 48.5);  // the view box below stops short of it
  chart.add(inView, 10, obstacle(9.1, 48.9, 1500));
  chart.add(inView, 11, waypoint(9.2, 48.8));
  // No element 12 exists in the chart, but an attempt to load it would still leave 12 in loaded.
  const uint8_t noType[3] = {10, 0, 0};
  inView->addElement(12, noType);
  // Added with its element first so that the leaf holds real obstacle bytes for 14; after the
  // erase below the walk still asks for it and gets null.
  chart.add(inView, 14, obstacle(9.3, 48.7, 100));
  chart.elements.erase(14);     // listed, but the database cannot load it
  inView->addElementIndex(13);  // the last entry: its static bytes never came
  // Were this leaf visited, 9000 ft would lift the safety height to about 2804 m, so the height
  // check also catches a wrong leaf choice.
  chart.add(outside, 20, obstacle(9.6, 48.4, 9000));

  const ChartPosition nw(9.05, 48.95), se(9.45, 48.55);
  // The first pass leaves the obstacle slot empty, the second fills it; the safety height and the
  // loaded list must come out the same in both.
  for (bool standIn : {false, true}) {
    // The chart is shared by both passes, so its record has to start empty each time.
    chart.loaded.clear();
    RecordingRenderer obstacles(true), waypoints(false);
    IChartElementRenderer* table[kChartElementRendererCount] = {};
    if (standIn) table[IChartElement::OBSTRUCTION] = &obstacles;
    table[IChartElement::WAYPOINT] = &waypoints;
    Map3DElements walk(nullptr, table);
    // Starts below the obstacle's demand: 1500 ft x 0.3048 = 457.2 m, plus 61 m gives the 518.2
    // expected below.
    double safety = 300.0;
    walk.renderMapElements(&chart, 0, &safety, nw, se);
    EXPECT_NEAR(safety, 518.2, 1e-9) << "1500 ft + 61 m, drawn or not; standIn " << standIn;
    EXPECT_EQ(chart.loaded, (std::vector<int>{10, 14}))
        << "the waypoint its renderer declines, the type 10, the entry without bytes and the "
           "leaf out of view are never loaded";
    // The waypoint renderer is asked about its own type only: neither the obstacles nor entries 12
    // and 13 reach it.
    EXPECT_EQ(waypoints.asked, std::vector<int>{11});
    EXPECT_TRUE(waypoints.drawn.empty());
    // Element 14 passes the filter but loads as null, so only 10 is drawn.
    EXPECT_EQ(obstacles.drawn, standIn ? std::vector<int>{10} : std::vector<int>{});
  }

  // Starts above the 518.2 m that the obstacle in view asks for.
  double safety = 600.0;
  IChartElementRenderer* none[kChartElementRendererCount] = {};
  Map3DElements(nullptr, none).renderMapElements(&chart, 0, &safety, nw, se);
  EXPECT_EQ(safety, 600.0) << "a lower obstacle never lowers it";
  // These two calls have no expectation: an unknown area index, then a null chart with a null
  // table, must simply return.
  Map3DElements(nullptr, none).renderMapElements(&chart, 77, &safety, nw, se);
  Map3DElements(nullptr, nullptr).renderMapElements(nullptr, 0, &safety, nw, se);
}

// A view whose west is greater than its east, such as 350 to 10, runs through 0°. Touching edges
// count as overlap: leaf 345 to 350 passes for that view, and leaf 8.5 to 9 for the view 9 to 10.
TEST(Map3DElements, LeafTestAcrossLongitudeZero) {
  const struct {
    double west, east, leafWest, leafEast;
    bool passes;
  } cases[] = {
      {350, 10, 355, 360, true},  {350, 10, 0, 5, true},     {350, 10, 20, 25, false},
      {350, 10, 340, 345, false}, {350, 10, 345, 350, true}, {-10, 10, 0, 5, true},
      {9, 10, 8, 8.5, false},     {9, 10, 8.5, 9, true},     {9, 10, 9.2, 9.4, true},
      {9.2, 9.3, 9, 9.5, true},
  };
  // The view's latitudes, 48.2 to 48.1, lie within the leaf's 48.5 to 48.0, so longitude alone
  // decides these cases.
  for (const auto& c : cases) {
    EXPECT_EQ(Map3DElements::leafOverlaps(ChartPosition(c.west, 48.2), ChartPosition(c.east, 48.1),
                                          ChartPosition(c.leafWest, 48.5),
                                          ChartPosition(c.leafEast, 48.0)),
              c.passes)
        << c.west << ".." << c.east << " leaf " << c.leafWest << ".." << c.leafEast;
  }
  // Here the longitudes overlap and only latitude rejects: the view's south edge at 48.6 is above
  // the leaf's north edge at 48.5.
  EXPECT_FALSE(Map3DElements::leafOverlaps(ChartPosition(9, 49.2), ChartPosition(10, 48.6),
                                           ChartPosition(9, 48.5), ChartPosition(9.5, 48)))
      << "north of the leaf";
}

TEST(Map3DViewArea, ReachesTheViewRangeEachWay) {
  // The extents are full widths: 25 km each way is 50 km, about 0.4497° of latitude. At 60° the
  // cosine is 0.5, which doubles the longitude extent to 0.8994°. The edges lie half an extent
  // from the centre, hence 0.22485° to the north.
  const Map3DViewArea at60 = Map3DViewArea::around(ChartPosition(10.0, 60.0), 25000.0);
  EXPECT_NEAR(at60.latitudeExtent, 0.4497, 1e-4);
  EXPECT_NEAR(at60.longitudeExtent, 0.8994, 1e-4);
  EXPECT_NEAR(at60.west, 10.0 - 0.4497, 1e-4);
  EXPECT_NEAR(at60.north, 60.0 + 0.22485, 1e-4);

  // Half the extent is about 0.225°, so the box runs from about 179.675° across the seam to about
  // -179.875°.
  const Map3DViewArea seam = Map3DViewArea::around(ChartPosition(179.9, 0.0), 25000.0);
  EXPECT_GT(seam.west, seam.east) << "across 180° the west edge lies east of the east edge";
  EXPECT_TRUE(seam.isInside(ChartPosition(-179.95, 0.0)));
  EXPECT_TRUE(seam.isInside(ChartPosition(179.8, 0.1)));
  // The corner is given in 0 to 360 degrees, unlike the east field, which is negative here.
  EXPECT_NEAR(seam.southEast().longitude, Angle0to360(seam.east), 1e-12);

  // The cosine of the latitude vanishes at the pole, so dividing by it unguarded would blow up the
  // longitude extent.
  const Map3DViewArea pole = Map3DViewArea::around(ChartPosition(0.0, 90.0), 25000.0);
  EXPECT_TRUE(std::isfinite(pole.longitudeExtent));
}

// The west edge is exclusive and the east edge inclusive, while both latitude edges are inclusive.
// Longitudes are wrapped first: 369.5 counts as 9.5.
TEST(Map3DViewArea, InsideTest) {
  Map3DViewArea box;
  box.west = 9.0;
  box.east = 10.0;
  box.north = 49.0;
  box.south = 48.0;
  const struct {
    double lon, lat;
    bool inside;
  } cases[] = {
      {9.0, 48.5, false},  {10.0, 48.5, true},  {9.5, 49.0, true},   {9.5, 48.0, true},
      {9.5, 49.01, false}, {369.5, 48.5, true}, {10.1, 48.5, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(box.isInside(ChartPosition(c.lon, c.lat)), c.inside) << c.lon << " " << c.lat;
  box.east = 9.0;
  EXPECT_TRUE(box.isInside(ChartPosition(200.0, 48.5))) << "west on east: the full circle";
}

// Both ends move inwards by the larger overshoot past the 20 pixel margin, and each side moves in
// by 0.3 of that. In the first case the limits are 20 and 380: the top is 10 over and the bottom
// 20, so both move by 20 and the sides by 6. In the second only the top is over, by 10, yet the
// bottom also rises from 370 to 360. The last case has its limits at 120 and 480 because the panel
// starts at 100.
TEST(Map3DViewArea, TapeRectangleKeepsWithinThePanel) {
  const struct {
    irr::core::recti in;
    int panelY, panelHeight;
    irr::core::recti out;
  } cases[] = {
      {{100, 10, 140, 400}, 0, 400, {106, 30, 134, 380}},
      {{100, 10, 140, 370}, 0, 400, {103, 20, 137, 360}},
      {{100, 50, 140, 350}, 0, 400, {100, 50, 140, 350}},
      {{100, 110, 140, 500}, 100, 400, {106, 130, 134, 480}},
  };
  for (const auto& c : cases) {
    irr::core::recti r = c.in;
    correctPFDRect(r, 20, c.panelY, c.panelHeight, 0.3);
    EXPECT_EQ(r, c.out) << c.in.UpperLeftCorner.Y << " " << c.in.LowerRightCorner.Y;
  }
  irr::core::recti r(100, 10, 140, 400);
  // The vertical shrink of 20 does not depend on the ratio and still takes place.
  correctPFDRect(r, 20, 0, 400, std::nan(""));
  EXPECT_EQ(r, irr::core::recti(100, 30, 140, 380)) << "a ratio not a number keeps the width";
}

}  // namespace
