// The chart database's hot paths over the world area tree and the name trie: building the
// tree, the areas of a map view, the vicinity search through the element cache, loading an
// element from its package on a cache miss, and merging a package's name file.
#include "AreaTree.h"
#include "ChartElementCache.h"
#include "ChartPackageTesting.h"
#include "ChartPackageWriter.h"
#include "IIndexCorrectionCallback.h"
#include "SubChart.h"
#include "SyntheticChart.h"
#include "Trie.h"

#include "AreaTesting.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>

using namespace area_testing;

namespace {

size_t heapInUse() {
  return mallinfo2().uordblks;
}

void BM_BuildAreaTree(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    AreaArray areas;
    const size_t before = heapInUse();
    createWorldWideAreaTree(false, areas);
    bytes = heapInUse() - before;
    benchmark::DoNotOptimize(areas.data());
    state.PauseTiming();
    areas.clear();
    state.ResumeTiming();
  }
  state.counters["tree_MiB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildAreaTree)->Unit(benchmark::kMillisecond);

// The areas behind a 2 x 1 degree map view, as the map asks (factor 0.5).
void BM_BestFittingAreasOfA2x1View(benchmark::State& state) {
  TestSource source;
  size_t count = 0;
  for (auto _ : state) {
    const std::vector<int> areas = source.getBestFittingAreaList({8.3, 49.8}, {10.3, 48.8}, 0.5);
    count = areas.size();
    benchmark::DoNotOptimize(areas.data());
  }
  state.counters["areas"] = double(count);
}
BENCHMARK(BM_BestFittingAreasOfA2x1View)->Unit(benchmark::kMicrosecond);

// A package served as the chart database serves it: its leaves merged into the tree, its
// elements loaded through the element cache.
class PackageSource : public TestSource {
public:
  PackageSource() : cache(100000) {}
  IChartElement* getChartElement(int index) override {
    return cache.getChartElement(index, &packages);
  }
  ChartElementCache cache;
  ChartElementCache::Packages packages;
};

// The `chartpkg synth 10000` package: 10,000 waypoints spread evenly over 8-12 E, 48-50 N
// (1,250 a square degree) and 100 airspaces, all cached before the timing.
void BM_VicinityOf10000WaypointsWarm(benchmark::State& state) {
  TempFolder folder;
  {
    SyntheticChart::Params params;
    params.waypoints = 10000;
    params.seed = 49;
    ChartPackageWriter writer(folder.path());
    SyntheticChart(params).make([&](const IChartElement& element) { writer.add(element); });
    if (!writer.finish()) state.SkipWithError("the package cannot be written");
  }
  chart_package_testing::TestFactories factories;
  IniFile descriptor;
  descriptor.set("", "Location", folder.path());
  PackageSource source;
  source.packages.push_back(
      std::make_unique<SubChart>("/", factories.table(), nullptr, descriptor, 0));
  mergeAreaLeafes(source.packages[0]->getAreaLeafesPath(), 0, source.areas);
  const ChartPosition here(9.9, 49.2);
  source.findChartElementsInVicinity(here, 5.0, false, true);  // warms the cache
  const int missesWarm = source.cache.getElementCacheMissCount();
  size_t found = 0;
  for (auto _ : state) {
    const std::vector<int> near = source.findChartElementsInVicinity(here, 5.0, false, true);
    found = near.size();
    benchmark::DoNotOptimize(near.data());
  }
  state.counters["found"] = double(found);
  state.counters["misses_while_timed"] =
      double(source.cache.getElementCacheMissCount() - missesWarm);
}
BENCHMARK(BM_VicinityOf10000WaypointsWarm)->Unit(benchmark::kMicrosecond);

// An element loaded from its package through the element cache: capacity 1 and 1,000 records
// in turn, so every lookup misses, reads one record and evicts the element before it.
void BM_LoadOnAMiss(benchmark::State& state) {
  TempFolder folder;
  {
    ElementFileWriter writer(folder.path());
    for (int i = 0; i < 1000; ++i)
      writer.add(*chart_package_testing::waypoint(i, 8.0 + i * 0.001, 49.0));
    writer.finish();
  }
  chart_package_testing::TestFactories factories;
  IniFile descriptor;
  descriptor.set("", "Location", folder.path());
  ChartElementCache::Packages packages;
  packages.push_back(std::make_unique<SubChart>("/", factories.table(), nullptr, descriptor, 0));
  ChartElementCache cache(1);
  int index = 0;
  int64_t loaded = 0;
  for (auto _ : state) {
    IChartElement* element = cache.getChartElement(index, &packages);
    benchmark::DoNotOptimize(element);
    loaded += element != nullptr;
    index = (index + 1) % 1000;
  }
  state.counters["loaded"] = double(loaded);
  state.counters["misses"] = double(cache.getElementCacheMissCount());
}
BENCHMARK(BM_LoadOnAMiss)->Unit(benchmark::kMicrosecond);

class PackageNumber : public IIndexCorrectionCallback {
public:
  void OnIndexCorrect(int& out, int in) override {
    out = in < 0 ? in : int((uint32_t(in) & 0x7FFFFFu) | (7u << 23));
  }
  IChartElement* getChartElementWhileLoading(int) override { return nullptr; }
};

// A package's "Names.dat" of 100,000 names: half idents of 4-5 letters, half place names of
// 5-12 letters, each with its own element number.
void BM_Merge100000Names(benchmark::State& state) {
  TempFolder folder;
  {
    Trie names;
    std::mt19937 rng(49);
    std::uniform_int_distribution<int> letter('A', 'Z');
    for (int i = 0; i < 100000; ++i) {
      const int length = i % 2 ? 4 + int(rng() % 2) : 5 + int(rng() % 8);
      std::string name;
      for (int c = 0; c < length; ++c) name += char(letter(rng));
      names.insert(name, i);
    }
    SaveTrie(&names, folder / "Names.dat");
  }
  PackageNumber callback;
  size_t values = 0;
  for (auto _ : state) {
    auto trie = std::make_unique<Trie>();
    trie->mergeLoad(folder / "Names.dat", &callback);
    values = size_t(trie->getSubtreeCount());
    state.PauseTiming();
    trie.reset();
    state.ResumeTiming();
  }
  state.counters["names"] = double(values);
  state.counters["file_KiB"] = double(readFile(folder / "Names.dat").size()) / 1024.0;
}
BENCHMARK(BM_Merge100000Names)->Unit(benchmark::kMillisecond);

}  // namespace
