// The 2D map's tap search among 50,000 cached point elements within the +-0.25 degree frame
// around the tap (target 5 ms): the real area tree, renderers that project each element and
// hit within half a symbol, as a point renderer does.
// Run: build/bench/Map2DSelectionBench
#include "../chart/AreaTesting.h"
#include "IChartElementRenderer.h"
#include "Map2DRenderQueue.h"
#include "Map2DSelection.h"
#include "Map2DSettings.h"
#include "MapView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kElements = 50000;

class PointRenderer : public IChartElementRenderer {
 public:
  explicit PointRenderer(const MapView& view) : view(view) {}
  void render3D(IChartElement*, Map3D*, int) override {}
  void render2D(IChartElement*, Map2D*, int, bool, bool) override {}
  bool isMouseOver2D(Map2D*, IChartElement* element, int,
                     const irr::core::vector2d<irr::s32>& mouse) override {
    const irr::core::vector2df p = view.calcScreenCoordinatesf32(element->getPosition(), false);
    const float half = 0.5f * float(view.symbolSize);
    return std::fabs(p.X - float(mouse.X)) <= half && std::fabs(p.Y - float(mouse.Y)) <= half;
  }
  int getSelectPriority(IChartElement* element) override { return int(element->getType()); }
  bool isPotentiallyRenderable(int, Map2D*, char*) override { return true; }
  bool isPotentiallyRenderable3D(int, Map3D*, char*) override { return true; }
  const MapView& view;
};

// The test source's elements by index in a vector: an element cache that answers at once,
// so that the figure is the search's own.
class CachedSource : public area_testing::TestSource {
 public:
  IChartElement* getChartElement(int index) override {
    ++loads;
    return index >= 0 && size_t(index) < cached.size() ? cached[size_t(index)] : nullptr;
  }
  std::vector<IChartElement*> cached;
};

void BM_TapSearch50000(benchmark::State& state) {
  CachedSource source;
  const ChartPosition centre(9.25, 49.25);
  // A 224 x 224 lattice over the 0.5 x 0.5 degree frame, types in turn.
  const int side = int(std::ceil(std::sqrt(double(kElements))));
  for (int i = 0; i < kElements; ++i) {
    const double lon = centre.longitude - 0.249 + 0.498 * (i % side) / side;
    const double lat = centre.latitude - 0.249 + 0.498 * (i / side) / side;
    source.add(i, area_testing::point(IChartElement::Type(i % 10), lon, lat));
  }
  for (const auto& entry : source.elements) {
    source.cached.resize(std::max(source.cached.size(), size_t(entry.first) + 1));
    source.cached[size_t(entry.first)] = entry.second.get();
  }
  source.loads = 0;
  MapView view(1280, 800, 40);
  view.aircraftPosition = centre;
  view.setPanelRect(0, 0, 1280, 800);
  view.zoom = 1.0 / 30.0;
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  view.calculateDegAreaOverScreenArea();
  DisplaySettings settings;
  PointRenderer renderer(view);
  std::array<IChartElementRenderer*, kChartElementRendererCount> table;
  table.fill(&renderer);
  Map2DRenderQueue queue(&source, table.data(), view, settings, nullptr);
  Map2DSelection selection(queue, table.data(), nullptr);
  size_t found = 0;
  for (auto _ : state) {
    const auto candidates = selection.collect(&source, {640, 400}, centre);
    found = candidates.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["candidates"] = double(found);
  state.counters["loads"] = double(source.loads) / double(state.iterations());
}
BENCHMARK(BM_TapSearch50000)->Unit(benchmark::kMillisecond);

}  // namespace
