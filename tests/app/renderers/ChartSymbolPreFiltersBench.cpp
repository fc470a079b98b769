// Libraries: veltrin_test_renderers
// The pre-filters of the chart symbol renderers (VOR, NDB, waypoint, and the others of their
// kind in the program's table: airways, obstacles, marks, points of interest) over 100,000
// static-byte triples, as the 2D map's and the 3D view's element walks call them: the renderer
// looked up from byte 0, then its pre-filter on a real map on the null device at a zoom where
// the navaids' switch rules apply; a 2D pass is framed by the hooks the map's walk calls.
// The ...Batch cases ask as the walks do: the triples as one leaf, sorted by type, each
// renderer asked once for all of its type (LeafPreFilter); the others ask per element.
// Target: 1 ms for the 100,000.
// Run: build/bench/ChartSymbolPreFiltersBench
#include "AreaLeaf.h"
#include "IChartElement.h"
#include "LeafPreFilter.h"
#include "Map2D.h"
#include "Map2DFactory.h"
#include "Map3D.h"
#include "NullDevice.h"
#include "RendererTestContext.h"
#include "records/Position_Data.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kTriples = 100000;
// The element types of the chart symbols.
const int kTypes[] = {IChartElement::AIRWAY_SEGMENT, IChartElement::OBSTRUCTION,
                      IChartElement::WAYPOINT,       IChartElement::MARK,
                      IChartElement::NDB,            IChartElement::VOR,
                      IChartElement::POI};

struct Setup {
  Setup() {
    ctx.set(std::make_unique<Position_Data>(9.5, 48.25, 1));
    map.reset(static_cast<Map2D*>(factory.Create()));
    map->render(irr::core::recti(0, 0, 1280, 800));
    // Between the NDB's and the VOR's thresholds: zoom, flags and switches all count.
    map->view.currentDegAreaOverScreenArea = 5.0;
    std::mt19937 random(59);
    bytes.resize(3 * kTriples);
    for (int i = 0; i < kTriples; ++i) {
      bytes[3 * i] = char(kTypes[random() % (sizeof kTypes / sizeof kTypes[0])]);
      bytes[3 * i + 1] = char(random());
      bytes[3 * i + 2] = char(random());
      const uint8_t triple[3] = {uint8_t(bytes[3 * i]), uint8_t(bytes[3 * i + 1]),
                                 uint8_t(bytes[3 * i + 2])};
      leaf.addElement(i, triple);
    }
  }
  NullScreen screen;
  RendererTestContext ctx{screen.device};
  Map2DFactory factory{&ctx};
  std::unique_ptr<Map2D> map;
  Map3D view{&ctx, Map3DSettings()};
  std::vector<char> bytes;
  AreaLeaf leaf{ChartPosition(9.5, 48.5), ChartPosition(10.0, 48.0), 0};
  LeafPreFilter filter;
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_PreFilters2D(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    // A drawing pass: the map's walk tells every renderer where it begins and ends.
    for (IChartElementRenderer* r : s.ctx.renderers)
      if (r) r->OnPreRender2D();
    int passed = 0;
    for (int i = 0; i < kTriples; ++i) {
      char* b = &s.bytes[3 * size_t(i)];
      IChartElementRenderer* r = rendererOfType(s.ctx.renderers, b[0] & 0x3f);
      passed += r && r->isPotentiallyRenderable(i, s.map.get(), b);
    }
    for (IChartElementRenderer* r : s.ctx.renderers)
      if (r) r->OnPostRender2D();
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * kTriples);
}
BENCHMARK(BM_PreFilters2D)->Unit(benchmark::kMicrosecond);

void BM_PreFilters3D(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    int passed = 0;
    for (int i = 0; i < kTriples; ++i) {
      char* b = &s.bytes[3 * size_t(i)];
      IChartElementRenderer* r = rendererOfType(s.ctx.renderers, b[0] & 0x3f);
      passed += r && r->isPotentiallyRenderable3D(i, &s.view, b);
    }
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * kTriples);
}
BENCHMARK(BM_PreFilters3D)->Unit(benchmark::kMicrosecond);

void BM_PreFilters2DBatch(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    for (IChartElementRenderer* r : s.ctx.renderers)
      if (r) r->OnPreRender2D();
    const std::vector<uint8_t>& passes = s.filter.filter2D(s.ctx.renderers, s.map.get(), s.leaf);
    for (IChartElementRenderer* r : s.ctx.renderers)
      if (r) r->OnPostRender2D();
    benchmark::DoNotOptimize(passes.data());
  }
  state.SetItemsProcessed(state.iterations() * kTriples);
}
BENCHMARK(BM_PreFilters2DBatch)->Unit(benchmark::kMicrosecond);

void BM_PreFilters3DBatch(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    const std::vector<uint8_t>& passes = s.filter.filter3D(s.ctx.renderers, &s.view, s.leaf);
    benchmark::DoNotOptimize(passes.data());
  }
  state.SetItemsProcessed(state.iterations() * kTriples);
}
BENCHMARK(BM_PreFilters3DBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
