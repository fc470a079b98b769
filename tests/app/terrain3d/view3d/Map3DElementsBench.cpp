// The 3D view's chart element walk of one frame: the leaves overlapping a 25 km view around
// the aircraft, 5,000 elements in them (waypoints and obstacles), each filtered by its static
// bytes, loaded, and handed to a renderer that draws nothing (the renderer stand-in's 3D).
// Once over an area tree of the elements held in memory (the walk alone), once through the
// chart database over a package of them (its element cache warm after the first frame).
// Run: build/bench/Map3DElementsBench
#include "../chart/ChartDataFolderTesting.h"
#include "AreaTree.h"
#include "ExtendedChart.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "Map3DElements.h"
#include "Map3DViewArea.h"
#include "ObstructionElement.h"
#include "WaypointElement.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

class WorldChart : public IChartElementSource {
 public:
  IChartElement* getChartElement(int index) override {
    return index >= 0 && size_t(index) < elements.size() ? elements[size_t(index)].get() : nullptr;
  }
  IArea* getArea(int index) override {
    return index >= 0 && size_t(index) < areas.size() ? areas[size_t(index)].get() : nullptr;
  }
  AreaArray areas;
  std::vector<std::unique_ptr<IChartElement>> elements;
};

class DrawsNothing : public IChartElementRenderer {
 public:
  void render3D(IChartElement*, Map3D*, int) override { ++drawn; }
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement*, int, const irr::core::vector2d<irr::s32>&) override {
    return false;
  }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return true; }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return true; }
  long drawn = 0;
};

const ChartPosition kAircraft(9.1, 48.52);

// A third obstacles, the rest waypoints, spread evenly over the view area.
std::vector<std::unique_ptr<IChartElement>> elementsAround(const Map3DViewArea& view, int count) {
  std::vector<std::unique_ptr<IChartElement>> out;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> lon(view.west, view.east), lat(view.south, view.north);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<IChartElement> element;
    if (i % 3 == 0) {
      auto o = std::make_unique<ObstructionElement>();
      o->longitude = lon(random);
      o->latitude = lat(random);
      o->altitudeMSL = 1000 + i % 2000;
      element = std::move(o);
    } else {
      auto w = std::make_unique<WaypointElement>();
      w->setDefaults();
      w->longitude = lon(random);
      w->latitude = lat(random);
      element = std::move(w);
    }
    out.push_back(std::move(element));
  }
  return out;
}

void walkFrames(benchmark::State& state, IChartElementSource* chart, const Map3DViewArea& view) {
  DrawsNothing standIn;
  IChartElementRenderer* table[kChartElementRendererCount] = {};
  for (IChartElementRenderer*& r : table) r = &standIn;
  Map3DElements walk(nullptr, table);
  double safety = 0.0;
  for (auto _ : state) {
    safety = 300.0;
    walk.renderView(chart, view, &safety);
    benchmark::DoNotOptimize(safety);
  }
  state.counters["drawn_per_frame"] = double(standIn.drawn) / double(state.iterations());
}

void BM_ElementWalk25kmView(benchmark::State& state) {
  const Map3DViewArea view = Map3DViewArea::around(kAircraft, 25000.0);
  WorldChart chart;
  createWorldWideAreaTree(false, chart.areas);
  chart.elements = elementsAround(view, int(state.range(0)));
  for (size_t i = 0; i < chart.elements.size(); ++i)
    updateAreaTree(chart.areas[0].get(), chart.elements[i].get(), int(i), chart.areas);
  walkFrames(state, &chart, view);
}
BENCHMARK(BM_ElementWalk25kmView)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ElementWalk25kmViewThroughTheDatabase(benchmark::State& state) {
  using namespace chart_database_testing;
  const Map3DViewArea view = Map3DViewArea::around(kAircraft, 25000.0);
  TempFolder temp;
  FolderContext context(temp.path());
  const std::string folder = temp / "ChartData/view";
  std::filesystem::create_directories(folder);
  {
    ChartPackageWriter writer(folder);
    for (const auto& element : elementsAround(view, int(state.range(0)))) writer.add(*element);
    writer.finish();
  }
  ChartPackageWriter::descriptor("XXView", "View", 1, "view").save(temp / "ChartData/view.sci");
  writeFile(temp / "data/data.ini", "Vendor=XXView\n");
  TestFactories factories;
  ChartDatabaseEnvironment env;
  env.context = &context;
  env.factories = factories.table();
  ExtendedChart chart(env, false, nullptr, 100000, 80);
  walkFrames(state, &chart, view);
  state.counters["elements_loaded"] = double(chart.getElementCacheMissCount());
}
BENCHMARK(BM_ElementWalk25kmViewThroughTheDatabase)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
