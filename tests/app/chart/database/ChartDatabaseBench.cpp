// The chart database's start-up over one synthetic package of 100,000 elements (the package
// tool's synth: 99,010 waypoints and 990 airspaces over 8-12 E, 48-50 N): with the package's
// static data file in place (every start), and the rebuild of that file (the first start
// after an install), with the memory each takes. Run: build/bench/ChartDatabaseBench
#include "AreaStaticData.h"
#include "AreaTree.h"
#include "ChartDataFolderTesting.h"
#include "ExtendedChart.h"
#include "SubChart.h"
#include "SyntheticChart.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>

using namespace chart_database_testing;

namespace {

size_t heapInUse() {
  return mallinfo2().uordblks;
}

constexpr int kWaypoints = 99010;  // and one airspace per hundred: 100,000 elements

// The data folder with the package, written once per run.
struct SyntheticData {
  SyntheticData() : context(temp.path()) {
    writeSyntheticDataFolder(temp.path(), kWaypoints);
    folder = temp / "ChartData/synth";
    env.context = &context;
    env.factories = factories.table();
  }

  TempFolder temp;
  FolderContext context;
  TestFactories factories;
  ChartDatabaseEnvironment env;
  std::string folder;
};

SyntheticData& data() {
  static SyntheticData instance;
  return instance;
}

void BM_StartUpWithAccelerationFile(benchmark::State& state) {
  SyntheticData& d = data();
  ExtendedChart(d.env, false, nullptr, 100000, 80);  // writes the file if it is not there
  size_t bytes = 0;
  int misses = 0, count = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    auto chart = std::make_unique<ExtendedChart>(d.env, false, nullptr, 100000, 80);
    bytes = heapInUse() - before;
    misses = chart->getElementCacheMissCount();
    count = chart->getStaticElementCount();
    state.PauseTiming();
    chart.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = double(count);
  state.counters["elements_loaded"] = double(misses);
  state.counters["database_MiB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartUpWithAccelerationFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// The acceleration file computed anew: every element of the package loaded once.
void BM_StaticDataRebuild(benchmark::State& state) {
  SyntheticData& d = data();
  IniFile descriptor;
  descriptor.set("", "Location", d.folder);
  SubChart package("/", d.factories.table(), nullptr, descriptor, 0);
  long loaded = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AreaArray areas;
    createWorldWideAreaTree(false, areas);
    mergeAreaLeafes(package.getAreaLeafesPath(), 0, areas);
    const size_t before = heapInUse();
    state.ResumeTiming();
    loaded = mergeAreaStaticData(package, areas, true, true, {}, {}).loaded;
    state.PauseTiming();
    bytes = heapInUse() - before;
    areas.clear();
    state.ResumeTiming();
  }
  state.counters["elements_loaded"] = double(loaded);
  state.counters["static_bytes_MiB"] = double(bytes) / (1024.0 * 1024.0);
  state.counters["file_MiB"] =
      double(readFile(package.getAreaLeafesAccPath()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StaticDataRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
