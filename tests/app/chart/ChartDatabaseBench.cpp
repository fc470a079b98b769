// The chart database's start-up over one synthetic package of 100,000 elements (90,000
// beacons and 10,000 small airspaces over 0-20 E, 40-55 N): with the package's acceleration
// file in place (every start), and the rebuild of that file (the first start after an
// install), with the memory each takes. Run: build/bench/ChartDatabaseBench
#include "AreaStaticData.h"
#include "AreaTree.h"
#include "ChartDataFolderTesting.h"
#include "ExtendedChart.h"
#include "ICommonAppContext.h"
#include "SubChart.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>

using namespace chart_database_testing;

namespace {

size_t heapInUse() {
  return mallinfo2().uordblks;
}

// A program without an engine device whose data paths lie in one folder.
class FolderContext : public ICommonAppContext {
 public:
  explicit FolderContext(std::string home) : home(std::move(home)) {}
  IMultiEventReceiver* getEventReceiver() override { return nullptr; }
  Drawer2D* getDrawer() override { return nullptr; }
  irr::IrrlichtDevice* getIrrlichtDevice() override { return nullptr; }
  FlexibleFont* getFlexibleFont() override { return nullptr; }
  irr::s32 getRecommendedButtonWidth() override { return 100; }
  irr::s32 getRecommendedButtonHeight() override { return 40; }
  std::string getPath(const std::string& relPath) override { return home + "/" + relPath; }
  void setSoftInputVisibility(bool) override {}
  void gotoURL(const std::string&) override {}

 private:
  std::string home;
};

constexpr int kElements = 100000;

// The data folder with the package, written once per run.
struct SyntheticData {
  SyntheticData() : context(temp.path()) {
    std::mt19937 rng(51);
    std::uniform_real_distribution<double> lon(0.0, 20.0), lat(40.0, 55.0);
    std::vector<std::string> inis;
    inis.reserve(kElements);
    for (int i = 0; i < kElements; ++i) {
      const double x = lon(rng), y = lat(rng);
      inis.push_back(i % 10 == 9 ? airspaceIni("XXA" + std::to_string(i), x, y + 0.1, x + 0.2, y)
                                 : ndbIni("XX" + std::to_string(i), x, y));
    }
    folder =
        writePackage(temp.path() + "/ChartData", "synth.sci", "XXSYNTH", "synth", elementsOf(inis));
    writeFile(temp / "data/data.ini", "Vendor=XXSYNTH\n");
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
