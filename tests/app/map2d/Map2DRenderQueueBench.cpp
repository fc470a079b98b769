// The 2D map's element pass over 10,000 cached elements in view: the chart database over the
// synthetic package of the package tool (10,000 waypoints and 100 airspaces over 8-12 E,
// 48-50 N) with every element in its element cache, the view covering all of it, renderers
// that accept everything and draw nothing. Queueing alone (prepareRender and the queue phase;
// target 20 ms) and the whole pass.
// Run: build/bench/Map2DRenderQueueBench
#include "AreaStaticData.h"
#include "AreaTree.h"
#include "ChartDatabaseEnvironment.h"
#include "ChartElementFactories.h"
#include "ChartPackageWriter.h"
#include "ExtendedChart.h"
#include "Geodesy.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "ICommonAppContext.h"
#include "IniFile.h"
#include "Map2DRenderQueue.h"
#include "Map2DSettings.h"
#include "MapView.h"
#include "SyntheticChart.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Builds a synthetic chart package in a temporary folder, opens it as a chart and times the render
// queue over it. Both benchmarks take chart, view and renderer table from one shared Setup, whose
// constructor loads the static elements before any timing starts. One benchmark repeats only the
// queueing steps, the other lets continueRender go on to the drawing calls.
constexpr int kWaypoints = 10000;

// Accepts each element in the pre-filter, so none is dropped before it is fetched, and leaves only
// the cost of the virtual calls in the draw phase. The priority given at construction decides
// which bucket of the queue the elements land in.
class NoOpRenderer : public IChartElementRenderer {
 public:
  explicit NoOpRenderer(int priority) : priority(priority) {}
  void render3D(IChartElement*, Map3D*, int) override {}
  void render2D(IChartElement*, Map2D*, int, bool, bool) override { ++draws; }
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  int getPriority(IChartElement*) override { return priority; }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return true; }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return true; }
  int priority;
  long draws = 0;
};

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
  // Absolute paths pass unchanged and others are put under home: "data/data.ini" becomes home +
  // "/data/data.ini".
  std::string getPath(const std::string& relPath) override {
    return relPath.rfind("/", 0) == 0 ? relPath : home + "/" + relPath;
  }
  void setSoftInputVisibility(bool) override {}
  void gotoURL(const std::string&) override {}

 private:
  std::string home;
};

// The member order matters: context is initialised from temp, and destruction in reverse releases
// the chart before the environment, factories and folder it was built on.
struct Setup {
  Setup() : context(temp.path()), view(1280, 800, 40) {
    const std::string folder = temp / "ChartData/synth";
    std::filesystem::create_directories(folder);
    SyntheticChart::Params params;
    params.waypoints = kWaypoints;
    ChartPackageWriter writer(folder);
    SyntheticChart(params).make([&](const IChartElement& element) { writer.add(element); });
    // The package, its descriptor and data.ini have to be on disk before the ExtendedChart below
    // is constructed.
    writer.finish();
    ChartPackageWriter::descriptor("XXSynth", "Synthetic", 1, "synth")
        .save(temp / "ChartData/synth.sci");
    // The vendor has to stay the same as in the descriptor above.
    writeFile(temp / "data/data.ini", "Vendor=XXSynth\n");

    factories[IChartElement::AIRSPACE] = std::make_unique<AirspaceFactory>(nullptr);
    factories[IChartElement::WAYPOINT] = std::make_unique<WaypointFactory>(nullptr);
    // Types without a factory stay null in the table; the package holds only airspaces and
    // waypoints.
    for (size_t i = 0; i < factories.size(); ++i) factoryTable[i] = factories[i].get();
    env.context = &context;
    env.factories = factoryTable.data();
    chart = std::make_unique<ExtendedChart>(env, false, nullptr, 100000, 80);
    // Fetches each static element once, so that the timed loops measure cache hits and not
    // loading.
    for (int i = 0; i < chart->getStaticElementCount(); ++i) chart->getChartElement(i);

    for (int type = 0; type < kChartElementRendererCount; ++type) {
      renderers[size_t(type)] = std::make_unique<NoOpRenderer>(type == 0 ? 100 : 500);
      table[size_t(type)] = renderers[size_t(type)].get();
    }
    // The frame reaches 0.1 degrees past the data on each side. It spans 4.2 x 2.2 = 9.24 square
    // degrees at a screen share of 1, above the limit of 6 for texts.
    view.viewNW = view.extendedNW = ChartPosition(7.9, 50.1);
    view.viewSE = view.extendedSE = ChartPosition(12.1, 47.9);
    view.screenAreaShare = 1.0;
  }

  TempFolder temp;
  FolderContext context;
  std::array<std::unique_ptr<IChartElementFactory>, IChartElement::INVALID> factories;
  std::array<IChartElementFactory*, IChartElement::INVALID> factoryTable{};
  ChartDatabaseEnvironment env;
  std::unique_ptr<ExtendedChart> chart;
  std::array<std::unique_ptr<NoOpRenderer>, kChartElementRendererCount> renderers;
  std::array<IChartElementRenderer*, kChartElementRendererCount> table{};
  MapView view;
  DisplaySettings settings;
};

// Built on the first call and then kept, so the package is written once and the second benchmark
// finds the cache already filled.
Setup& setup() {
  static Setup instance;
  return instance;
}

// Sums the element lists of all priorities.
size_t queuedCount(const Map2DRenderQueue& queue) {
  size_t n = 0;
  for (const auto& entry : queue.getRenderQueue()) n += entry.second.size();
  return n;
}

// prepareRender and the queue phase as continueRender runs it.
void BM_QueueCachedElementsInView(benchmark::State& state) {
  Setup& s = setup();
  // The map pointer may be null here because the no-op renderers ignore it.
  Map2DRenderQueue queue(s.chart.get(), s.table.data(), s.view, s.settings, nullptr);
  // Taken after setup() has filled the cache, so the difference below leaves out the misses of the
  // filling.
  const int missesBefore = s.chart->getElementCacheMissCount();
  for (auto _ : state) {
    queue.prepareRender(false);
    const ChartPosition nw(Angle0to360(queue.getQueryNW().longitude), queue.getQueryNW().latitude);
    const ChartPosition se(Angle0to360(queue.getQuerySE().longitude), queue.getQuerySE().latitude);
    for (int area : queue.getRenderAreas()) {
      queue.pushMapElementsToRenderQueue(s.chart.get(), area, nw, se, false);
    }
    benchmark::DoNotOptimize(queue.getRenderQueue());
  }
  // Read after the loop, so this is the queue as the last iteration left it, not a sum over
  // iterations.
  state.counters["queued"] = double(queuedCount(queue));
  // 0: every element came from the cache.
  state.counters["cache_misses"] = double(s.chart->getElementCacheMissCount() - missesBefore);
  state.counters["areas"] = double(queue.getRenderAreas().size());
}
BENCHMARK(BM_QueueCachedElementsInView)->Unit(benchmark::kMillisecond);

// The whole pass: queueing, drawing through the no-op renderers (texts are off at this zoom).
void BM_WholePassNoOpRenderers(benchmark::State& state) {
  Setup& s = setup();
  Map2DRenderQueue queue(s.chart.get(), s.table.data(), s.view, s.settings, nullptr);
  for (auto _ : state) {
    queue.prepareRender(false);
    // continueRender returns true once the pass is complete and can stop earlier when the budget
    // is used up. The result is not looked at, so the time stands for a whole pass only while one
    // call gets through within 300.
    queue.continueRender(false, 300.0);
  }
  state.counters["queued"] = double(queuedCount(queue));
}
BENCHMARK(BM_WholePassNoOpRenderers)->Unit(benchmark::kMillisecond);

}  // namespace
