/*
 * Checks the tree of areas that covers the world in half-degree leaves: its numbering and edges,
 * the test of a position against an area, and how elements get into leaves and out again. Several
 * tests build a full tree, file elements under an index and read the leaves back. Sampling along
 * segments is checked without a tree, by an area that records the positions it is asked about.
 * Hand-made bytes then show what the reader of leaf files keeps when the data is damaged.
 */
#include "AreaLeaf.h"
#include "AreaNode.h"
#include "AreaTree.h"
#include "Geodesy.h"

#include "AreaTesting.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace area_testing;

namespace {

// Fails the test when the index is outside the tree or belongs to an inner area: at() checks the
// range, and the cast to a reference throws std::bad_cast.
const AreaLeaf& leafAt(const AreaArray& areas, int index) {
  return dynamic_cast<const AreaLeaf&>(*areas.at(size_t(index)));
}

// Every leaf that holds the element index, in index order.
std::vector<int> leavesHolding(const AreaArray& areas, int element) {
  std::vector<int> found;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!areas[i]->isLeaf()) continue;
    const auto& elements = static_cast<const AreaLeaf&>(*areas[i]).getElements();
    if (std::find(elements.begin(), elements.end(), element) != elements.end()) {
      found.push_back(int(i));
    }
  }
  return found;
}

// An area that holds nothing and notes every position it is asked about.
class RecordingArea : public IArea {
public:
  // Since no position is accepted, updateAreaTree goes on to the next sample, and the list ends up
  // with all of them in order.
  bool isInside(const ChartPosition& p) const override {
    asked.push_back(p);
    return false;
  }
  bool isLeaf() const override { return false; }
  ChartPosition getNWEdge() const override { return {}; }
  ChartPosition getSEEdge() const override { return {}; }
  void print() const override {}
  int getParentIndex() const override { return -1; }
  mutable std::vector<ChartPosition> asked;
};

// Copies the number as it lies in memory, so the result is little endian only on a little-endian
// host.
std::string le32(int32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

// One record of a leaf file: area number, count, then the numbers, four bytes each. The count
// matches the list here, so the cases with a wrong count build their header from le32.
std::string record(int32_t area, std::vector<int32_t> numbers) {
  std::string bytes = le32(area) + le32(int32_t(numbers.size()));
  for (int32_t n : numbers) bytes += le32(n);
  return bytes;
}

}  // namespace

TEST(AreaTree, NumbersAndEdgesFollowTheFixedShape) {
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  ASSERT_EQ(areas.size(), 431576u);
  struct Case {
    int index;
    double west, north, east, south;
    int parent;
    bool leaf;
  };
  // Numbers run depth first, and the root's children go down one column before the next begins.
  // Area 1 and its descendants take 1 to 17263, so the area below it is 17264, and the top of the
  // second column is 1 + 5 * 17263 = 86316.
  const Case cases[] = {
      {0, 0, 90, 360, -90, -1, false},
      {1, 0, 90, 72, 54, 0, false},
      {17264, 0, 54, 72, 18, 0, false},
      {86316, 72, 90, 144, 54, 0, false},
      {7, 0, 90, 0.5, 89.5, 6, true},
      {8, 0.5, 90, 1, 89.5, 6, true},
      {10, 0, 89.5, 0.5, 89, 9, true},
      {18148, 10, 50, 10.5, 49.5, 18147, true},
      {215809, 180, 0.5, 180.5, 0, 215808, true},
      {431575, 359.5, -89.5, 360, -90, 431573, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const IArea& area = *areas[size_t(c.index)];
    EXPECT_DOUBLE_EQ(area.getNWEdge().longitude, c.west);
    EXPECT_DOUBLE_EQ(area.getNWEdge().latitude, c.north);
    EXPECT_DOUBLE_EQ(area.getSEEdge().longitude, c.east);
    EXPECT_DOUBLE_EQ(area.getSEEdge().latitude, c.south);
    EXPECT_EQ(area.getParentIndex(), c.parent);
    EXPECT_EQ(area.isLeaf(), c.leaf);
  }
  int leaves = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    ASSERT_TRUE(areas[i]) << i;
    if (areas[i]->isLeaf()) {
      ++leaves;
      continue;
    }
    for (int child : static_cast<const AreaNode&>(*areas[i]).getChildren()) {
      ASSERT_EQ(areas[size_t(child)]->getParentIndex(), int(i));
    }
  }
  // Half-degree leaves give 720 columns times 360 rows.
  EXPECT_EQ(leaves, 259200);
}

// The positions and leaves come from tests/fixtures/chartpackages/area-oracle.py, which
// computes them from the shape of the tree alone.
TEST(AreaTree, RandomPositionsLandInTheLeavesOfAnIndependentOracle) {
  std::ifstream oracle(VELTRIN_FIXTURES_DIR "/chartpackages/area-oracle.txt");
  ASSERT_TRUE(oracle);
  TestSource source;
  int index = 0;
  double lon, lat, west, north, east, south;
  int leaf;
  // Ends at the end of the file or at the first field that does not parse; the count of 200 after
  // the loop catches a file that stopped early.
  while (oracle >> lon >> lat >> leaf >> west >> north >> east >> south) {
    SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
    const IArea& area = *source.areas[size_t(leaf)];
    ASSERT_TRUE(area.isLeaf());
    EXPECT_EQ(area.getNWEdge(), ChartPosition(west, north));
    EXPECT_EQ(area.getSEEdge(), ChartPosition(east, south));
    EXPECT_TRUE(area.isInside({lon, lat}));
    EXPECT_EQ(source.getOverlappingLeafes({lon, lat}, {lon, lat}), std::vector<int>{leaf});
    source.add(++index, point(IChartElement::WAYPOINT, lon, lat));
    EXPECT_EQ(leafAt(source.areas, leaf).getElements().back(), index);
  }
  EXPECT_EQ(index, 200);
}

TEST(AreaTree, PointTestFoldsLongitudesAndAllowsATenThousandthOfADegree) {
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  const int seamArea = 1 + 4 * 5 * 17263;  // column 4 of the root: 288..360 x 90..54
  struct Case {
    int area;
    ChartPosition position;
    bool inside;
  };
  // Longitudes are taken modulo 360: -179.75 becomes 180.25 and 370.25 becomes 10.25. The
  // tolerance also reaches over the seam: 0.00005 counts as inside the area that ends at 360,
  // while 0.0002 is too far.
  const Case cases[] = {
      {0, {123, 45}, true},
      {0, {0, -90}, true},
      {0, {-0.5, 10}, true},
      {seamArea, {0.00005, 60}, true},
      {seamArea, {0.0002, 60}, false},
      {seamArea, {-10, 60}, true},
      {215809, {-179.75, 0.25}, true},
      {18148, {10, 49.5}, true},
      {18148, {9.99995, 49.75}, true},
      {18148, {9.9998, 49.75}, false},
      {18148, {10.25, 50.00009}, true},
      {18148, {10.25, 50.0002}, false},
      {18148, {370.25, 49.75}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(areas[size_t(c.area)]->isInside(c.position), c.inside)
        << c.area << " " << c.position.longitude << " " << c.position.latitude;
  }
}

TEST(AreaTree, ElementsEnterEveryLeafTheirPointsOrSegmentSamplesTouch) {
  TestSource source;
  // A point on the corner of four leaves is in all four; a point far west of Greenwich is
  // filed at its longitude east of it.
  source.add(1, point(IChartElement::WAYPOINT, 10.0, 50.0, 0x55));
  EXPECT_EQ(leavesHolding(source.areas, 1), (std::vector<int>{17985, 18004, 18129, 18148}));
  EXPECT_EQ(leafAt(source.areas, 18148).getStaticData(), (std::vector<uint8_t>{3, 0x55, 0}));
  source.add(2, point(IChartElement::MARK, -179.75, 0.25));
  EXPECT_EQ(leavesHolding(source.areas, 2), std::vector<int>{215809});

  // A ring of 2 x 1 degrees reaches the leaves of its outline, not the leaf inside it.
  source.add(3,
             std::make_unique<TestElement>(
                 IChartElement::AIRSPACE,
                 std::vector<ChartPosition>{{9.6, 50.3}, {10.9, 50.3}, {10.9, 49.2}, {9.6, 49.2}}));
  // At this latitude half a degree of longitude is about 36 km, so samples 10 km apart along these
  // sides cannot step over a leaf.
  const std::vector<int> ring = leavesHolding(source.areas, 3);
  EXPECT_EQ(ring.size(), 8u);  // the 3 x 3 leaves it spans but the middle one
  EXPECT_EQ(std::count(ring.begin(), ring.end(), 18148), 0);

  // Elements without points are nowhere.
  source.add(4,
             std::make_unique<TestElement>(IChartElement::AIRSPACE, std::vector<ChartPosition>{}));
  EXPECT_TRUE(leavesHolding(source.areas, 4).empty());
}

TEST(AreaTree, SegmentsAreSampledEveryTenKilometresUpToFiveThousand) {
  AreaArray areas;
  const ChartPosition start(8.0, 1.0);
  auto east = [&](double metres) { return Vector3df642ChartPosition(start, {metres, 0.0, 0.0}); };
  struct Case {
    const char* what;
    double length;
    std::vector<double> sampled;  // distances from the start of the points tested, in order
  };
  // Samples fall every 10 km, followed by the end point. At exactly 20 km the last step is the end
  // itself, which is not asked twice. Above 5,000 km only the two ends are tested.
  const Case cases[] = {
      {"25 km", 25000, {0, 10000, 20000, 25000}},
      {"9 km", 9000, {0, 9000}},
      {"exactly 20 km", 20000, {0, 10000, 20000}},
      {"6,000 km", 6000000, {0, 6000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingArea area;
    TestElement line(IChartElement::AIRWAY_SEGMENT, {start, east(c.length)});
    updateAreaTree(&area, &line, 1, areas);
    ASSERT_EQ(area.asked.size(), c.sampled.size());
    for (size_t i = 0; i < c.sampled.size(); ++i) {
      EXPECT_NEAR(area.asked[i].longitude, east(c.sampled[i]).longitude, 1e-6);
      EXPECT_NEAR(area.asked[i].latitude, start.latitude, 1e-9);
    }
  }
  // A ring's closing segment is sampled as well: three 15 km sides give a sample each.
  RecordingArea area;
  const ChartPosition b = Vector3df642ChartPosition(start, {15000.0, 0.0, 0.0});
  const ChartPosition c = Vector3df642ChartPosition(start, {7500.0, 0.0, 12990.0});
  TestElement ring(IChartElement::AIRSPACE, {start, b, c});
  updateAreaTree(&area, &ring, 1, areas);
  // Three corners and one sample 10 km along each side; an open line through the same points would
  // give five.
  EXPECT_EQ(area.asked.size(), 6u);
}

TEST(AreaTree, RemovalTakesEveryEntryOfTheIndexWithItsStaticBytes) {
  TestSource source;
  source.add(5, point(IChartElement::WAYPOINT, 10.25, 49.75, 5));
  source.add(6, point(IChartElement::VOR, 10.3, 49.7, 6));
  source.add(5, point(IChartElement::WAYPOINT, 10.25, 49.75, 5));  // registered again
  source.add(7, point(IChartElement::NDB, 10.35, 49.65, 7));
  deleteElementFromAreaTree(99, source.areas);
  EXPECT_EQ(leafAt(source.areas, 18148).getElements(), (std::vector<int32_t>{5, 6, 5, 7}));
  deleteElementFromAreaTree(5, source.areas);
  const AreaLeaf& leaf = leafAt(source.areas, 18148);
  // Each hole is filled with the last entry instead of shifting the rest, which turns 5, 6, 5, 7
  // into 7, 6.
  EXPECT_EQ(leaf.getElements(), (std::vector<int32_t>{7, 6}));
  // The three bytes move with their entry: 5, 7, 0 belong to the NDB under 7 and 6, 6, 0 to the
  // VOR under 6.
  EXPECT_EQ(leaf.getStaticData(), (std::vector<uint8_t>{5, 7, 0, 6, 6, 0}));
  EXPECT_TRUE(leavesHolding(source.areas, 5).empty());
}

TEST(AreaTree, AreaLeafesFilesAddTheirPackageNumbersUpToTheFirstDamage) {
  // A version byte of 1, then the records. The second number has all bits above the low 23 set;
  // they must not survive, so both numbers come out as element 5 of the package.
  const std::string good = std::string("\x01", 1) + record(18148, {5, int32_t(0xFF800005)}) +
                           record(1, {7}) +  // an inner area: skipped
                           record(7, {9});
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int32_t> leaf18148, leaf7;
    bool clean;
  };
  // The package number sits above the low 23 bits, so element 5 of package 3 is 3 * 8388608 + 5 =
  // 25165829.
  const int32_t p3 = 3 << 23;
  // The first 17 bytes of the good file are the version byte and the whole record for leaf 18148:
  // 1 + 4 + 4 + 2 * 4. Cases that cut there show that entries read before the damage are kept. An
  // impossible area number ends the reading but still returns true, while a bad count or a cut
  // header returns false.
  const Case cases[] = {
      {"good", good, {p3 + 5, p3 + 5}, {p3 + 9}, true},
      {"version 2", "\x02" + good.substr(1), {}, {}, true},
      {"empty", "", {}, {}, true},
      {"area beyond the tree ends it",
       good.substr(0, 17) + record(431576, {1}) + record(7, {9}),
       {p3 + 5, p3 + 5},
       {},
       true},
      {"negative area ends it",
       good.substr(0, 17) + record(-1, {}) + record(7, {9}),
       {p3 + 5, p3 + 5},
       {},
       true},
      {"negative count",
       good.substr(0, 17) + le32(7) + le32(-1) + le32(9),
       {p3 + 5, p3 + 5},
       {},
       false},
      {"count beyond the bytes left",
       good.substr(0, 17) + le32(7) + le32(2) + le32(9),
       {p3 + 5, p3 + 5},
       {},
       false},
      {"count 2^31 - 1", "\x01" + le32(7) + le32(0x7FFFFFFF) + le32(9), {}, {}, false},
      {"header cut", good.substr(0, 17) + le32(7), {p3 + 5, p3 + 5}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AreaArray areas;
    createWorldWideAreaTree(false, areas);
    std::istringstream in(c.bytes);
    EXPECT_EQ(mergeAreaLeafes(in, 259, areas), c.clean);  // 259: only its low 8 bits count
    EXPECT_EQ(leafAt(areas, 18148).getElements(), c.leaf18148);
    EXPECT_EQ(leafAt(areas, 7).getElements(), c.leaf7);
    EXPECT_TRUE(dynamic_cast<AreaNode&>(*areas[1]).getChildren().size() == 9);
  }

  TempFolder folder;
  writeFile(folder / "AreaLeafes.dat", good);
  AreaArray areas;
  createWorldWideAreaTree(false, areas);
  // A missing file is no error: the call returns true and adds nothing.
  EXPECT_TRUE(mergeAreaLeafes(folder / "missing.dat", 3, areas));
  EXPECT_TRUE(leafAt(areas, 7).getElements().empty());
  EXPECT_TRUE(mergeAreaLeafes(folder / "AreaLeafes.dat", 3, areas));
  EXPECT_EQ(leafAt(areas, 7).getElements(), std::vector<int32_t>{p3 + 9});
}
