// The 3D view's chart element walk of one frame: the leaves overlapping a 25 km view around
// the aircraft, 5,000 elements in them (waypoints and obstacles), each filtered by its static
// bytes, loaded, and handed to a renderer that draws nothing (the renderer stand-in's 3D).
#include "AreaTree.h"
#include "IChartElementRenderer.h"
#include "IChartElementSource.h"
#include "Map3DElements.h"
#include "Map3DViewArea.h"
#include "ObstructionElement.h"
#include "WaypointElement.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Owns the area tree and the elements, and resolves the indices the walk passes in. The sign is
// tested before the cast to size_t, so a negative or too large index gives null.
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

// Both 3D and 2D prefilters answer true, so this renderer rejects no element by its static bytes;
// drawn counts the render3D calls.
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

void BM_ElementWalk25kmView(benchmark::State& state) {
  const ChartPosition aircraft(9.1, 48.52);
  const Map3DViewArea view = Map3DViewArea::around(aircraft, 25000.0);
  WorldChart chart;
  createWorldWideAreaTree(false, chart.areas);
  // The fixed seed gives the same scatter of elements on each run, so timings stay comparable.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> lon(view.west, view.east), lat(view.south, view.north);
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<IChartElement> element;
    // Every third element is an obstacle: of 5000, 1667 obstacles and 3333 waypoints.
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
    // The tree is given i, which must equal the element's place in chart.elements. The push_back
    // therefore follows once per pass, and only after this call, since the move empties element.
    updateAreaTree(chart.areas[0].get(), element.get(), i, chart.areas);
    chart.elements.push_back(std::move(element));
  }
  DrawsNothing standIn;
  IChartElementRenderer* table[kChartElementRendererCount] = {};
  for (IChartElementRenderer*& r : table) r = &standIn;
  Map3DElements walk(nullptr, table);
  double safety = 0.0;
  for (auto _ : state) {
    // Passed by pointer, so it is set again for each frame to start from the same value.
    safety = 300.0;
    walk.renderView(&chart, view, &safety);
    benchmark::DoNotOptimize(safety);
  }
  // drawn adds up over all timed frames of this call, hence the division by its iterations.
  state.counters["drawn per frame"] =
      benchmark::Counter(double(standIn.drawn) / double(state.iterations()));
}
BENCHMARK(BM_ElementWalk25kmView)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
