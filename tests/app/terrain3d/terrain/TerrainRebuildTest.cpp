// The rebuild of the overview levels on generated leaves: six at 10° to 13° E, 46° to 48° N and
// two beside 0°; means, shared edges, the 360° seam, "common.ti", cancel, removed leaves, and
// the same files from a pool of threads as from none.
#include "ITerrainRebuildProgress.h"
#include "MMTerrainNode.h"
#include "SyntheticTerrain.h"
#include "TerrainGrid.h"
#include "TerrainIndexFile.h"
#include "TerrainRebuild.h"
#include "TerrainTestHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

using namespace terrain;

namespace {

// The north-west corner of a 1° leaf in whole degrees, with longitudes from 0 to 359.
struct Spot {
  int west, north;
};
const Spot kSixLeaves[] = {{10, 48}, {11, 48}, {12, 48}, {10, 47}, {11, 47}, {12, 47}};
const Spot kSeamLeaves[] = {{359, 48}, {0, 48}};
constexpr uint64_t kLargeMemory = 16ull << 30;

SyntheticTerrain::Params fieldWithVoids() {
  SyntheticTerrain::Params p;
  p.seed = 7;
  p.voids = true;
  return p;
}

// Checks the arguments of each progress call and can cancel the rebuild: renderAll returns true at
// call number cancelAtCall, counted from 1. The default -1 is never reached, so nothing is
// cancelled.
class Progress : public ITerrainRebuildProgress {
 public:
  explicit Progress(int cancelAtCall = -1) : cancelAt(cancelAtCall) {}
  bool renderAll(const wchar_t* text, double fraction) override {
    EXPECT_NE(text, nullptr);
    EXPECT_GE(fraction, 0.0);
    EXPECT_LE(fraction, 1.0);
    return ++calls == cancelAt;
  }
  void showState(const wchar_t* text) override { states.push_back(text); }
  int calls = 0;
  std::vector<std::wstring> states;

 private:
  int cancelAt;
};

class TerrainRebuildTest : public ::testing::Test {
 protected:
  MMTerrainNode* node(double west, double north, double east, double south) {
    return nodeAt(root.get(), west, north, east, south);
  }
  void generate(const std::string& path, const std::vector<Spot>& spots) {
    for (const Spot& s : spots) ASSERT_GT(terrain.writeLeaf(root.get(), path, s.west, s.north), 0);
  }
  // The inner nodes above the leaves.
  std::set<int> ancestors(const std::vector<Spot>& spots) {
    // Leaves share their parents, so a set is needed to count each node once. The walk ends at the
    // root, which has no parent.
    std::set<int> ids;
    for (const Spot& s : spots) {
      for (MMTerrainNode* n = node(s.west, s.north, s.west + 1, s.north - 1)->getParent(); n;
           n = n->getParent())
        ids.insert(int(n->getId()));
    }
    return ids;
  }
  std::set<int> nodeFiles(const std::string& path) {
    std::set<int> ids;
    for (const auto& e : std::filesystem::directory_iterator(path)) {
      const std::string name = e.path().filename().string();
      // stoi stops at the dot, so "27862.terr" gives 27862. The extension test comes first in
      // effect: "common.ti" must not get as far as stoi, which would throw.
      if (e.path().extension() == ".terr") ids.insert(std::stoi(name));
    }
    return ids;
  }
  std::set<int> indexIds(const std::string& path) {
    const std::vector<int> ids = parseTIFile(path + "common.ti", nullptr, nullptr);
    EXPECT_TRUE(std::filesystem::exists(path + "common.ti"));
    return std::set<int>(ids.begin(), ids.end());
  }
  MMData::Grid gridOf(MMTerrainNode* n, const std::string& path) {
    // An earlier load or rebuild may have cleared the flag, and then the file would not be read at
    // all.
    n->setLoadable(true);
    MMData::Grid grid;
    EXPECT_TRUE(n->loadCorrespondingData(path, grid)) << n->getId();
    return grid;
  }
  int16_t leafSample(int west, int north, int row, int column) {
    // Counts samples over the whole globe, 1200 per degree, with rows running south. Row 1200 of
    // the leaf at 48° N is 57600 - 1200 = 56400, the same line as row 0 of the leaf at 47° N, so
    // adjoining leaves agree on their shared edge.
    return terrain.heightAt(int64_t(west) * 1200 + column, int64_t(north) * 1200 - row);
  }

  TerrainTestHost host;
  std::unique_ptr<MMTerrainNode> root = MMTerrainNode::createTree(&host);
  SyntheticTerrain terrain{fieldWithVoids()};
  std::vector<Spot> all = {std::begin(kSixLeaves), std::end(kSixLeaves)};
  TempFolder folder;
  std::string path = folder.path() + "/";

  void SetUp() override { all.insert(all.end(), std::begin(kSeamLeaves), std::end(kSeamLeaves)); }
};

TEST(TerrainRebuildBudget, FollowsMemoryAndCores) {
  struct Case {
    uint64_t memory;
    unsigned cores;
    int cpuMax, sync, overview;
    uint64_t budget;
  };
  // Each budget is a tenth of the memory in whole numbers, times 7, less 325000000, and at least
  // 0. 1073741824 gives 107374182 * 7 = 751619274 and so 426619274; 464285719 would give -3. The
  // CPU limit is two threads per core up to 4 cores, 8 threads up to 8 cores, then one per core.
  // At 1 GiB the memory still allows 8 sync threads but just 2 for the overviews.
  const Case cases[] = {
      {kLargeMemory, 1, 2, 2, 2, 11700908426ull},
      {kLargeMemory, 4, 8, 8, 8, 11700908426ull},
      {kLargeMemory, 5, 8, 8, 8, 11700908426ull},
      {kLargeMemory, 7, 8, 8, 8, 11700908426ull},
      {kLargeMemory, 8, 8, 8, 8, 11700908426ull},
      {kLargeMemory, 16, 16, 16, 16, 11700908426ull},
      {1073741824, 4, 8, 8, 2, 426619274},
      {2147483648, 4, 8, 8, 6, 1178238548},
      {4294967296, 4, 8, 8, 8, 2681477103},
      {464285720, 4, 8, 0, 0, 4},
      {464285719, 4, 8, 0, 0, 0},  // would be negative
      {262144, 4, 8, 0, 0, 0},     // what is known when the memory cannot be asked
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto b = TerrainRebuild::threadBudget(c.memory, c.cores, 58);
    EXPECT_EQ(b.cpuMaxThreads, c.cpuMax) << c.memory << " " << c.cores;
    EXPECT_EQ(b.memoryBudget, c.budget) << c.memory << " " << c.cores;
    EXPECT_EQ(b.maxSyncThreadCount, c.sync) << c.memory << " " << c.cores;
    EXPECT_EQ(b.maxThreadCount, c.overview) << c.memory << " " << c.cores;
  }
  TerrainTestHost host;
  // Ties the 58 passed in above to the real tree. If the tree's shape changes, this line fails and
  // the thread counts in the table need another look.
  EXPECT_EQ(TerrainRebuild::chainOf(MMTerrainNode::createTree(&host).get()), 58);
}

TEST_F(TerrainRebuildTest, ComputesMeansEdgesAndSeamTheSameWithAndWithoutThreads) {
  generate(path, all);
  TempFolder inlineFolder;
  const std::string inlinePath = inlineFolder.path() + "/";
  // The copy has to come before the update, so that the second folder starts with the leaves alone
  // and has to build every overview itself.
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    std::filesystem::copy_file(e.path(), inlinePath + e.path().filename().string());

  Progress progress;
  ASSERT_TRUE(root->OnUpdate(path.c_str(), &progress, kLargeMemory, 8));
  EXPECT_GT(progress.calls, 0);
  EXPECT_EQ(progress.states,
            (std::vector<std::wstring>{L"Calculating terrain levels...", L"Finalizing terrain data..."}));
  EXPECT_NE(host.log().find("cpuMaxThreads: 8 maxSyncThreadCount: 8 maxThreadCount: 8\n"),
            std::string::npos);

  // Every inner node above a leaf was written and listed, nothing else.
  const std::set<int> expected = ancestors(all);
  // Eight leaves have just 18 inner nodes above them because they share parents: the lowest level
  // already needs only six 2° x 1° nodes, and all paths meet in the root.
  EXPECT_EQ(expected.size(), 18u);
  EXPECT_EQ(indexIds(path), expected);
  std::set<int> files = expected;
  // The index lists the overviews but not the leaves, while the folder holds both.
  for (const Spot& s : all) files.insert(int(node(s.west, s.north, s.west + 1, s.north - 1)->getId()));
  EXPECT_EQ(nodeFiles(folder.path()), files);
  // After the update the flag follows the files: set for an overview that was just written,
  // cleared for a node without leaves below it.
  EXPECT_TRUE(node(10, 48, 12, 47)->isLoadable());
  EXPECT_FALSE(node(20, 48, 22, 47)->isLoadable());

  // 2° x 1°: the mean of two leaf samples, voids left out; two voids stay void.
  MMTerrainNode* n27862 = node(10, 48, 12, 47);
  ASSERT_EQ(n27862->getId(), 27862u);
  const MMData::Grid level5 = gridOf(n27862, path);
  int voids = 0;
  // The loops stop before row and column 1200, since these come from the neighbours and are
  // checked further down.
  for (int r = 0; r < kGridLast; ++r) {
    for (int c = 0; c < kGridLast; ++c) {
      // The west half comes from the leaf at 10° and the east half from the one at 11°. Column 700
      // takes columns 200 and 201 of the eastern leaf. The row stays the same, because this node
      // is as high as its leaves.
      const int west = c < 600 ? 10 : 11, cc = c < 600 ? 2 * c : 2 * c - 1200;
      const int16_t a = leafSample(west, 48, r, cc), b = leafSample(west, 48, r, cc + 1);
      int16_t want;
      if (a == kVoid && b == kVoid) {
        want = kVoid;
        ++voids;
      } else if (a == kVoid || b == kVoid) {
        want = a == kVoid ? b : a;
      } else {
        // Dividing by a float keeps the half, and lround rounds it away from zero: 3 and 4 give 4,
        // -3 and -4 give -4. Integer division would give 3 and -3.
        want = int16_t(std::lround((a + b) / 2.0f));
      }
      ASSERT_EQ(level5[size_t(sampleIndex(r, c))], want) << r << " " << c;
    }
  }
  EXPECT_GT(voids, 0);
  // 4° x 2°: the 2 x 2 means of its children, here the north-east block from 27862.
  const MMData::Grid level4 = gridOf(node(8, 48, 12, 46), path);
  for (int rr = 0; rr < 600; ++rr) {
    for (int cc = 0; cc < 600; ++cc) {
      int sum = 0, count = 0;
      for (int y = 2 * rr; y < 2 * rr + 2; ++y)
        for (int x = 2 * cc; x < 2 * cc + 2; ++x)
          if (level5[size_t(sampleIndex(y, x))] != kVoid) {
            sum += level5[size_t(sampleIndex(y, x))];
            ++count;
          }
      // Voids count neither in the sum nor in the divisor: 10, 11, 11 and a void give 32 / 3,
      // rounded to 11. Four voids stay void, which also avoids a division by zero.
      const int16_t want = count ? int16_t(std::lround(float(sum) / float(count))) : kVoid;
      // The node spans 8° to 12° E and 48° to 46° N, so 27862 fills its rows 0 to 599 and columns
      // 600 to 1199.
      ASSERT_EQ(level4[size_t(sampleIndex(rr, 600 + cc))], want) << rr << " " << cc;
    }
  }

  // Shared edges: column 1200 from the east neighbour, row 1200 from the south one.
  const MMData::Grid east = gridOf(node(12, 48, 14, 47), path);
  const MMData::Grid south = gridOf(node(10, 47, 12, 46), path);
  const MMData::Grid southEast = gridOf(node(12, 47, 14, 46), path);
  for (int i = 0; i < kGridLast; ++i) {
    ASSERT_EQ(level5[size_t(sampleIndex(i, kGridLast))], east[size_t(sampleIndex(i, 0))]) << i;
    ASSERT_EQ(level5[size_t(sampleIndex(kGridLast, i))], south[size_t(sampleIndex(0, i))]) << i;
  }
  // The corner belongs to both edges and is left out of the loop. Its value comes from the node
  // diagonally opposite, not from the east or south one.
  EXPECT_EQ(level5[size_t(sampleIndex(kGridLast, kGridLast))], southEast[0]);

  // The seam: 360° repeats 0°, in the root and in the 2° x 1° node west of it.
  const MMData::Grid rootGrid = gridOf(root.get(), path);
  const MMData::Grid westOfSeam = gridOf(node(358, 48, 360, 47), path);
  const MMData::Grid eastOfSeam = gridOf(node(0, 48, 2, 47), path);
  bool seamHasLand = false;
  for (int r = 0; r <= kGridLast; ++r) {
    // The root has 3 columns per degree, so 360° falls on column 1080, not on 1200 as in the 2° x
    // 1° node. Column 1081 has to repeat column 0 as well.
    ASSERT_EQ(rootGrid[size_t(sampleIndex(r, 1080))], rootGrid[size_t(sampleIndex(r, 0))]) << r;
    ASSERT_EQ(rootGrid[size_t(sampleIndex(r, 1081))], rootGrid[size_t(sampleIndex(r, 0))]) << r;
    ASSERT_EQ(westOfSeam[size_t(sampleIndex(r, kGridLast))], eastOfSeam[size_t(sampleIndex(r, 0))]) << r;
    // Without a height above zero on the seam, the comparisons could pass on empty columns alone.
    seamHasLand = seamHasLand || eastOfSeam[size_t(sampleIndex(r, 0))] > 0;
  }
  EXPECT_TRUE(seamHasLand);

  // No threads at all (no memory budget): the same files.
  TerrainTestHost inlineHost;
  auto inlineRoot = MMTerrainNode::createTree(&inlineHost);
  Progress inlineProgress;
  // 262144 bytes give a budget of 0 and therefore no threads. A new tree is used so that no flags
  // carry over from the first run.
  ASSERT_TRUE(inlineRoot->OnUpdate(inlinePath.c_str(), &inlineProgress, 262144, 4));
  EXPECT_NE(inlineHost.log().find("maxSyncThreadCount: 0 maxThreadCount: 0\n"), std::string::npos);
  EXPECT_EQ(indexIds(inlinePath), expected);
  for (int id : files) {
    // Compares the packed files byte for byte, so neither the samples nor the compression may
    // depend on the number of threads or the order in which they finish.
    ASSERT_EQ(readFile(inlinePath + std::to_string(id) + ".terr"),
              readFile(path + std::to_string(id) + ".terr"))
        << id;
  }
}

TEST_F(TerrainRebuildTest, CancelStillListsWhatWasWrittenAndSynchronisesNothing) {
  generate(path, all);
  // Cancels at the very first progress call.
  Progress progress(1);
  EXPECT_FALSE(root->OnUpdate(path.c_str(), &progress, kLargeMemory, 8));
  const std::set<int> expected = ancestors(all);
  const std::set<int> listed = indexIds(path);
  // How many overviews are finished by then depends on the threads, so the test asks for a subset
  // of the expected nodes and not for a fixed number.
  for (int id : listed) EXPECT_EQ(expected.count(id), 1u) << id;
  // No edge or seam pass ran: every written overview still has its column 1200 at 0.
  for (int id : nodeFiles(folder.path())) {
    // Leaves are skipped: they are not in the index, and their column 1200 holds generated
    // heights.
    if (!expected.count(id)) continue;
    EXPECT_EQ(listed.count(id), 1u) << id;
    MMData::Grid grid;
    TerrainTestHost h;
    auto tree = MMTerrainNode::createTree(&h);
    MMTerrainNode* n = tree.get();
    while (int(n->getId()) != id) {
      // Ids grow in depth-first order, so the target lies below the last child whose id is not
      // above it. With children 1, 100 and 200, id 150 is found under 100.
      int i = n->getChildrenCount() - 1;
      while (int(n->getChildNode(i)->getId()) > id) --i;
      n = n->getChildNode(i);
    }
    ASSERT_TRUE(n->loadCorrespondingData(path, grid));
    for (int r = 0; r <= kGridLast; ++r) ASSERT_EQ(grid[size_t(sampleIndex(r, kGridLast))], 0) << id;
  }
  // Both state texts appear even after a cancel, because the index is still written.
  EXPECT_EQ(progress.states.size(), 2u);
}

TEST_F(TerrainRebuildTest, ARemovedLeafLeavesNoStaleOverview) {
  generate(path, all);
  // The first run writes the overviews that the second one must clear away. It also shows that an
  // update works without a progress object.
  ASSERT_TRUE(root->OnUpdate(path.c_str(), nullptr, kLargeMemory, 4));
  for (const Spot& s : kSeamLeaves) {
    std::filesystem::remove(path + std::to_string(node(s.west, s.north, s.west + 1, s.north - 1)->getId()) + ".terr");
  }
  ASSERT_TRUE(root->OnUpdate(path.c_str(), nullptr, kLargeMemory, 4));
  const std::vector<Spot> six(std::begin(kSixLeaves), std::end(kSixLeaves));
  // The root and other nodes shared with the six leaves must stay; those that had just the seam
  // leaves below them must go from both index and folder.
  const std::set<int> expected = ancestors(six);
  EXPECT_EQ(indexIds(path), expected);
  std::set<int> files = expected;
  for (const Spot& s : six) files.insert(int(node(s.west, s.north, s.west + 1, s.north - 1)->getId()));
  EXPECT_EQ(nodeFiles(folder.path()), files);
  // This node was loadable after the first run, so the second one has to clear its flag along with
  // its file.
  EXPECT_FALSE(node(358, 48, 360, 47)->isLoadable());
}

}  // namespace
