// The tile tree's shape and numbering, node densities, the sea bits and the height query with
// its level choice, position normalisation, rounding, bilinear and void rules.
#include "MMTerrainNode.h"
#include "TerrainGrid.h"
#include "TerrainTestHost.h"
#include "TerrainTileCache.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace terrain;

namespace {

class TerrainTree : public ::testing::Test {
 protected:
  TerrainTestHost host;
  std::unique_ptr<MMTerrainNode> root = MMTerrainNode::createTree(&host);
};

void collect(MMTerrainNode* node, std::vector<unsigned>& ids) {
  ids.push_back(node->getId());
  for (int i = 0; i < node->getChildrenCount(); ++i) collect(node->getChildNode(i), ids);
}

TEST_F(TerrainTree, NumbersItsNodesInPreOrder) {
  std::vector<unsigned> ids;
  collect(root.get(), ids);
  ASSERT_EQ(ids.size(), 133151u);
  for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], i);
  EXPECT_EQ(root->countChildren(), 133150);

  struct Case {
    double west, north, east, south;
    unsigned id;
    int children;
  };
  const Case cases[] = {
      {0, 100, 80, 60, 1, 25},
      {0, 100, 16, 92, 2, 4},
      {10, 48, 12, 47, 27862, 2},
      {10, 48, 11, 47, 27863, 0},
      {11, 48, 12, 47, 27864, 0},
  };
  for (const Case& c : cases) {
    MMTerrainNode* node = nodeAt(root.get(), c.west, c.north, c.east, c.south);
    ASSERT_NE(node, nullptr) << c.id;
    EXPECT_EQ(node->getId(), c.id);
    EXPECT_EQ(node->getChildrenCount(), c.children);
    if (c.children == 0) {
      EXPECT_EQ(node->countChildren(), 0);
    }
  }
  // Never the node searched from; an east edge given below the west one is taken 360° on.
  EXPECT_EQ(findFittingNode(root.get(), ChartPosition(0, 100), ChartPosition(400, -100)), nullptr);
  EXPECT_EQ(findFittingNode(root.get(), ChartPosition(359, 48), ChartPosition(0, 47))->getId(),
            findFittingNode(root.get(), ChartPosition(359, 48), ChartPosition(360, 47))->getId());
  EXPECT_EQ(findFittingNode(root.get(), ChartPosition(NAN, 48), ChartPosition(1, 47)), nullptr);
}

TEST_F(TerrainTree, DensityIsSamplesPerSquareKilometreOnTheGlobe) {
  struct Case {
    double west, north, east, south, density;
  };
  const Case cases[] = {
      {10, 48, 11, 47, 172.7}, {10, 48, 12, 47, 86.3}, {10, 1, 11, 0, 116.7}};
  for (const Case& c : cases) {
    EXPECT_NEAR(nodeAt(root.get(), c.west, c.north, c.east, c.south)->getDensity(), c.density, 0.1)
        << c.west << " " << c.north;
  }
  // Nodes wholly off the globe cover nothing; the root is finite.
  EXPECT_EQ(nodeAt(root.get(), 368, 52, 384, 44)->getDensity(), 0.0);
  EXPECT_TRUE(std::isfinite(root->getDensity()));
}

TEST_F(TerrainTree, SeaBitsFollowTheRule) {
  int set = 0;
  for (unsigned id = 0; id < 133151; ++id) set += isAllOcean(id);
  EXPECT_EQ(set, 48543);
  EXPECT_FALSE(isAllOcean(0));
  EXPECT_FALSE(isAllOcean(1));
  EXPECT_FALSE(isAllOcean(27863));
  EXPECT_FALSE(isAllOcean(133151));
  EXPECT_TRUE(isAllOcean(nodeAt(root.get(), 10, 86, 11, 85)->getId()));
  EXPECT_FALSE(isAllOcean(nodeAt(root.get(), 10, 85, 11, 84)->getId()));
  EXPECT_TRUE(isAllOcean(nodeAt(root.get(), 10, -56, 11, -57)->getId()));
  EXPECT_FALSE(isAllOcean(nodeAt(root.get(), 10, -55, 11, -56)->getId()));
  EXPECT_TRUE(isAllOcean(nodeAt(root.get(), 360, 48, 361, 47)->getId()));

  // A sea node answers 0 without any grid.
  MMTerrainNode* north = nodeAt(root.get(), 0, 100, 80, 60);
  EXPECT_TRUE(isAllOcean(nodeAt(root.get(), 0, 100, 16, 92)->getId()));
  EXPECT_EQ(nodeAt(root.get(), 0, 100, 16, 92)->getHeight(ChartPosition(5, 95), 1e9, true, false), 0.0f);
  EXPECT_EQ(north->getHeight(ChartPosition(5, 70), 1e9, true, false),
            std::numeric_limits<float>::infinity());
}

TEST_F(TerrainTree, AnswersFromTheCoarsestLevelDenseEnough) {
  host.setGrid(27862, [](int, int) { return int16_t(500); });  // 2° x 1°, density 86.3
  host.setGrid(27863, [](int, int) { return int16_t(900); });  // its west leaf, 172.7
  host.setGrid(27864, [](int, int) { return int16_t(300); });  // its east leaf
  const ChartPosition p(10.5, 47.5);
  EXPECT_EQ(root->getHeight(p, 100.0, false, false), 500.0f);
  EXPECT_EQ(root->getHeight(p, 200.0, false, false), 900.0f);
  // On the border of two leaves the first child in order answers.
  EXPECT_EQ(root->getHeight(ChartPosition(11.0, 47.5), 200.0, false, false), 900.0f);
  // A void leaf sample: its parent answers.
  host.grid(27863)[sampleIndex(600, 600)] = kVoid;
  EXPECT_EQ(root->getHeight(p, 200.0, false, false), 500.0f);
  // Where nothing has data: infinity, or 0 when asked for.
  const ChartPosition elsewhere(20.5, 47.5);
  EXPECT_EQ(root->getHeight(elsewhere, 200.0, false, false), std::numeric_limits<float>::infinity());
  EXPECT_EQ(root->getHeight(elsewhere, 200.0, false, true), 0.0f);
  for (const ChartPosition& bad : {ChartPosition(NAN, 47.5), ChartPosition(10.5, INFINITY),
                                   ChartPosition(-INFINITY, 0)}) {
    EXPECT_EQ(root->getHeight(bad, 200.0, true, false), std::numeric_limits<float>::infinity());
    EXPECT_EQ(root->getHeight(bad, 200.0, true, true), 0.0f);
  }
}

TEST_F(TerrainTree, NormalisesPositionsBeforeTheQuery) {
  // The root answers a query of density 0: column = 3 x longitude, row = 6 x (100 - latitude).
  host.setGrid(0, [](int r, int c) { return int16_t(c + 2000 * (r == 90) + 4000 * (r == 60)); });
  struct Case {
    double longitude, latitude;
    int expected;
  };
  const Case cases[] = {
      {-10, 85, 1050 + 2000},  // 350° E
      {370, 85, 30 + 2000},    // 10° E
      {-710, 85, 30 + 2000},
      {10, 95, 30 + 2000},     // mirrored over the pole back to 85° N
      {10, 455, 30 + 2000},    // once around, then over the pole
      {10, 95 - 360, 30 + 2000},
      {10, 90, 30 + 4000},     // the pole itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(root->getRawHeight(ChartPosition(c.longitude, c.latitude), 0.0, false), c.expected)
        << c.longitude << " " << c.latitude;
  }
}

// Bilinear interpolation and its void rules on one leaf (47° to 48° N, 10° to 11° E), asked at
// a fraction of a sample from its north-west corner.
TEST_F(TerrainTree, InterpolatesAndSkipsVoids) {
  MMTerrainNode* leaf = nodeAt(root.get(), 10, 48, 11, 47);
  const int16_t V = kVoid;
  struct Case {
    int16_t h00, h01, h10, h11;
    double x, y;  // in samples east and south of the corner
    float interpolated;
    float nearest;
  };
  const Case cases[] = {
      {100, 200, 300, 400, 0.6, 0.6, 280, 400},
      {100, 200, 300, 400, 0.25, 0.0, 125, 100},
      {100, 200, 300, 400, 0.0, 0.75, 250, 300},
      {100, 200, 300, 400, 1.0, 0.0, 200, 200},    // a whole x uses only that column
      {-1, -2, -1, -2, 0.6, 0.0, -2, -2},          // -1.6 rounds away from zero
      {V, V, 300, 400, 0.6, 0.6, 300, 400},        // void h00: first of h01, h10 with data
      {V, 200, 300, 400, 0.6, 0.6, 200, 400},
      {V, V, V, 400, 0.6, 0.6, 400, 400},
      {100, 200, 300, V, 0.6, 0.6, 100, 0},        // a void among the others: h00
      {V, V, V, V, 0.6, 0.6, 0, 0},                // all void reads as 0
  };
  for (const Case& c : cases) {
    host.setGrid(leaf->getId(), [&](int r, int col) {
      if (r == 0 && col == 0) return c.h00;
      if (r == 0 && col == 1) return c.h01;
      if (r == 1 && col == 0) return c.h10;
      if (r == 1 && col == 1) return c.h11;
      return int16_t(7);
    });
    const ChartPosition p(10.0 + c.x / 1200.0, 48.0 - c.y / 1200.0);
    EXPECT_EQ(leaf->getHeight(p, 1e9, true, false), c.interpolated) << c.h00 << " " << c.x << " " << c.y;
    EXPECT_EQ(leaf->getHeight(p, 1e9, false, false), c.nearest) << c.h00 << " " << c.x << " " << c.y;
  }
  EXPECT_EQ(leaf->getRawHeight(ChartPosition(10.5 / 1200.0 + 10.0, 48.0), 1e9, true), 7);
  host.setGrid(leaf->getId(), [](int, int) { return kVoid; });
  EXPECT_EQ(leaf->getRawHeight(ChartPosition(10.5, 47.5), 1e9, true), kVoid);
}

TEST(TerrainTreeFiles, AMissingFileIsMissingAndNotOpenedAgain) {
  TempFolder folder;
  TerrainTileCache cache(folder.path(), 4, nullptr);
  auto root = MMTerrainNode::createTree(&cache);
  const ChartPosition p(10.5, 47.5);
  EXPECT_EQ(root->getHeight(p, 1e9, true, false), std::numeric_limits<float>::infinity());
  EXPECT_EQ(root->getHeight(p, 1e9, true, true), 0.0f);
  // A file that appears now is not looked at until the flags are reset.
  MMTerrainNode* leaf = nodeAt(root.get(), 10, 48, 11, 47);
  MMData plane(MMData::Grid(new int16_t[kGridSamples]));
  std::fill(plane.getGrid(), plane.getGrid() + kGridSamples, int16_t(1234));
  leaf->saveCorrespondingData((folder.path() + "/").c_str(), &plane);
  EXPECT_EQ(root->getHeight(p, 1e9, true, false), std::numeric_limits<float>::infinity());
  root->resetLoadable();
  EXPECT_EQ(root->getHeight(p, 1e9, true, false), 1234.0f);
}

}  // namespace
