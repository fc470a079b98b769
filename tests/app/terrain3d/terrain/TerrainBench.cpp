// Terrain figures: generating and writing a leaf, reading one, the interpolated height query on
// a cached leaf, and the rebuild over eight generated leaves (per recomputed inner node and in
// all), with threads and without.
#include "CompressedBufferFile.h"
#include "MMTerrainNode.h"
#include "SyntheticTerrain.h"
#include "TerrainGrid.h"
#include "TerrainIndexFile.h"
#include "TerrainTileCache.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace terrain;

namespace {

// The fixed seed gives each benchmark the same terrain, which keeps the figures comparable between
// runs. Voids are switched on so that the measured data has gaps too.
SyntheticTerrain field() {
  SyntheticTerrain::Params p;
  p.seed = 7;
  p.voids = true;
  return SyntheticTerrain(p);
}

void BM_GenerateAndWriteLeaf(benchmark::State& state) {
  TempFolder folder;
  const SyntheticTerrain terrain = field();
  // Allocated once outside the loop, so that only filling, compressing and writing are timed.
  std::vector<int16_t> grid(static_cast<size_t>(kGridSamples));
  for (auto _ : state) {
    terrain.fillLeaf(10, 48, grid.data());
    // The name carries the number of the leaf with its north-west corner at 10° E, 48° N, the one
    // writeLeaf() returns in BM_ReadLeaf. Each iteration writes the same file again.
    if (compressBufferToFile(folder / "27863.terr", grid.data(), kGridBytes) != 0)
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_GenerateAndWriteLeaf)->Unit(benchmark::kMillisecond);

void BM_ReadLeaf(benchmark::State& state) {
  TempFolder folder;
  auto root = MMTerrainNode::createTree(nullptr);
  // SkipWithError() does not leave the function; it only keeps the timed loop from running.
  if (field().writeLeaf(root.get(), folder.path() + "/", 10, 48) != 27863) state.SkipWithError("no leaf");
  // The corners are north-west and south-east, one degree apart, which selects the leaf just
  // written.
  MMTerrainNode* leaf = findFittingNode(root.get(), ChartPosition(10, 48), ChartPosition(11, 47));
  MMData::Grid buffer(new int16_t[kGridSamples]);
  for (auto _ : state) {
    if (!leaf->loadCorrespondingData(folder.path() + "/", buffer)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer[600]);
  }
}
BENCHMARK(BM_ReadLeaf)->Unit(benchmark::kMillisecond);

void BM_InterpolatedQueryOnCachedLeaf(benchmark::State& state) {
  TempFolder folder;
  // Declared before the tree, which keeps a pointer to it, so the tree is destroyed first.
  TerrainTileCache cache(folder.path(), 22, nullptr);
  auto root = MMTerrainNode::createTree(&cache);
  field().writeLeaf(root.get(), folder.path() + "/", 10, 48);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> offset(0.0, 1.0);
  std::vector<ChartPosition> positions;
  // Offsets from 0 to 1 on the corner 10° E, 47° N keep the positions inside the one leaf. They
  // are drawn before the loop so that the random numbers are not timed.
  for (int i = 0; i < 4096; ++i) positions.emplace_back(10.0 + offset(random), 47.0 + offset(random));
  // This first query also brings the leaf into the cache, so the loop does not time reading the
  // file.
  if (!std::isfinite(root->getHeight(positions[0], 1e9, true, false))) state.SkipWithError("no data");
  size_t i = 0;
  for (auto _ : state) {
    // 4096 is a power of two, so the mask wraps the index: 4095 is followed by 0.
    benchmark::DoNotOptimize(root->getHeight(positions[i++ & 4095], 1e9, true, false));
  }
}
BENCHMARK(BM_InterpolatedQueryOnCachedLeaf);

// Eight leaves (six at 10° to 13° E, 46° to 48° N, two beside 0°) and the rebuild over them;
// argument: the processor cores offered (0: no memory budget, every task on one thread).
void BM_Rebuild(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder.path() + "/";
  auto root = MMTerrainNode::createTree(nullptr);
  const SyntheticTerrain terrain = field();
  // North-west corners. 359 and 0 are neighbours across the zero meridian, where longitudes wrap.
  const int spots[][2] = {{10, 48}, {11, 48}, {12, 48}, {10, 47}, {11, 47}, {12, 47}, {359, 48}, {0, 48}};
  for (const auto& s : spots) terrain.writeLeaf(root.get(), path, s[0], s[1]);
  const unsigned cores = unsigned(state.range(0));
  // Argument 8 gives 16 GiB and 8 cores; argument 0 gives 262144 bytes and, in the call below, 1
  // core.
  const uint64_t memory = cores == 0 ? 262144 : 16ull << 30;
  size_t nodes = 0;
  for (auto _ : state) {
    if (!root->OnUpdate(path.c_str(), nullptr, memory, cores == 0 ? 1 : cores))
      state.SkipWithError("cancelled");
    nodes = parseTIFile(path + "common.ti", nullptr, nullptr).size();
  }
  state.counters["inner_nodes"] = double(nodes);
  // The rate is nodes times iterations per second, and kInvert turns it into seconds per node: 40
  // nodes in 3 iterations of 4 s each give 10 per second, shown as 0.1.
  state.counters["s_per_node"] = benchmark::Counter(
      double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Wall-clock time, because the CPU time of the main thread would leave out the work of other
// threads.
BENCHMARK(BM_Rebuild)->Arg(8)->Arg(0)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
