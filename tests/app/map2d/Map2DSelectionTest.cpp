// The 2D map's tap search over the real area tree with renderers that report hits by index:
// ranking by select priority with the found order kept, one candidate per index across
// leaves, elements hidden by the pre-filter and type 10 never loaded, index 0 found, and the
// list entry a cursor picks after the list was rebuilt.
#include "Map2DSelection.h"

#include "../chart/AreaTesting.h"
#include "IChartElementRenderer.h"
#include "Map2DRenderQueue.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>

using area_testing::point;
using area_testing::TestElement;
using area_testing::TestSource;

namespace {

class HitRenderer : public IChartElementRenderer {
 public:
  void render3D(IChartElement*, Map3D*, int) override {}
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement*, int index,
                     const irr::core::vector2d<irr::s32>& mouse) override {
    EXPECT_EQ(mouse, irr::core::vector2d<irr::s32>(320, 240));
    return hits->count(index) > 0;
  }
  int getSelectPriority(IChartElement* element) override {
    auto it = priorities->find(element);
    return it == priorities->end() ? 0 : it->second;
  }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return shown; }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return true; }

  bool shown = true;
  const std::set<int>* hits = nullptr;
  const std::map<IChartElement*, int>* priorities = nullptr;
};

class Map2DSelectionTest : public testing::Test {
 protected:
  Map2DSelectionTest()
      : view(1280, 800, 40),
        queue(&source, table.data(), view, settings, nullptr),
        selection(queue, table.data(), nullptr) {
    for (size_t type = 0; type < table.size(); ++type) {
      renderers[type].hits = &hits;
      renderers[type].priorities = &priorities;
      table[type] = &renderers[type];
    }
  }

  // An element at (lon, lat) under the tap when hit, with its select priority.
  void add(int index, IChartElement::Type type, double lon, double lat, int priority,
           bool hit = true) {
    auto element = point(type, lon, lat);
    priorities[element.get()] = priority;
    if (hit) hits.insert(index);
    source.add(index, std::move(element));
  }
  std::vector<Map2DSelection::Candidate> tap() {
    return selection.collect(&source, {320, 240}, ChartPosition(9.25, 49.25));
  }

  TestSource source;
  MapView view;
  DisplaySettings settings;
  std::array<HitRenderer, kChartElementRendererCount> renderers;
  std::array<IChartElementRenderer*, kChartElementRendererCount> table{};
  std::set<int> hits;
  std::map<IChartElement*, int> priorities;
  Map2DRenderQueue queue;
  Map2DSelection selection;
};

}  // namespace

TEST_F(Map2DSelectionTest, RankedByPriorityWithTheFoundOrderKept) {
  add(11, IChartElement::AIRPORT, 9.2, 49.2, 102410);
  add(12, IChartElement::VOR, 9.21, 49.2, 102530);
  add(13, IChartElement::MARK, 9.22, 49.2, 0);
  add(17, IChartElement::WAYPOINT, 9.23, 49.2, 5);
  add(14, IChartElement::WAYPOINT, 9.24, 49.2, 5);
  add(15, IChartElement::NDB, 9.25, 49.2, 999, false);  // not under the tap
  const std::vector<Map2DSelection::Candidate> expected = {
      {102530, 12}, {102410, 11}, {5, 17}, {5, 14}, {0, 13}};
  EXPECT_EQ(tap(), expected);

  EXPECT_TRUE(Map2DSelection::pairLess({2, 0}, {1, 0}));
  EXPECT_FALSE(Map2DSelection::pairLess({1, 0}, {1, 0}));
}

TEST_F(Map2DSelectionTest, OneCandidatePerIndexAndIndexZeroFound) {
  // A segment registered in two leaves, and the element of chart index 0.
  auto segment = std::make_unique<TestElement>(
      IChartElement::AIRWAY_SEGMENT, std::vector<ChartPosition>{{9.2, 49.2}, {9.7, 49.2}});
  priorities[segment.get()] = 7;
  hits.insert(21);
  source.add(21, std::move(segment));
  add(0, IChartElement::MARK, 9.3, 49.3, 1);
  const std::vector<Map2DSelection::Candidate> expected = {{7, 21}, {1, 0}};
  EXPECT_EQ(tap(), expected);
}

TEST_F(Map2DSelectionTest, HiddenElementsAndTypeTenAreNeverLoaded) {
  add(31, IChartElement::POI, 9.2, 49.2, 3);
  add(32, IChartElement::INVALID, 9.2, 49.2, 4);
  add(33, IChartElement::MARK, 9.2, 49.2, 2);
  renderers[IChartElement::POI].shown = false;
  const std::vector<Map2DSelection::Candidate> expected = {{2, 33}};
  EXPECT_EQ(tap(), expected);
  EXPECT_EQ(source.loads, 1);

  // No chart, no renderer table: nothing, and nothing read.
  EXPECT_TRUE(selection.collect(nullptr, {320, 240}, ChartPosition(9.25, 49.25)).empty());
  Map2DSelection bare(queue, nullptr, nullptr);
  std::vector<Map2DSelection::Candidate> none;
  bare.checkSelection(source.getChartElement(33), {320, 240}, 33, none);
  EXPECT_TRUE(none.empty());
}

TEST(Map2DSelection, TheCursorPicksAnEntryOfTheCurrentList) {
  struct Case {
    int cursor;
    size_t count;
    int index;
  } cases[] = {
      {0, 0, -1}, {3, 0, -1}, {0, 3, 0}, {5, 3, 2}, {4, 2, 0}, {-1, 3, 2}, {-2147483647 - 1, 3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Map2DSelection::indexInList(c.cursor, c.count), c.index)
        << c.cursor << " of " << c.count;
  }
}
