#include "RectangleGradientDescent.h"
#include "RectangleQuadTree.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

typedef RectangleGradientDescent::Rect Rect;

const double kDegree = 0.017453292522222223;

// Labels of 60 x 14 px on 10 x 10 symbols, scattered at the same density for every count: 1,000
// labels on a 1920 x 1080 screen, more labels on a proportionally larger space.
Rect spaceFor(int count) {
  const double scale = std::sqrt(count / 1000.0);
  return Rect(0, 0, 1920 * scale, 1080 * scale);
}

void fill(RectangleGradientDescent& d, int count) {
  const Rect space = spaceFor(count);
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> x(0, space.getWidth()), y(0, space.getHeight());
  for (int i = 0; i < count; ++i) {
    RectangleGradientDescent::Rectangle l;
    l.pivot = RectangleGradientDescent::Vector(x(rng), y(rng));
    l.width = 60;
    l.height = 14;
    l.rectWidth = l.rectHeight = 10;
    l.limit = d.getSpaceLimit();
    d.addRectangle(l);
  }
}

// The optimiser's own overlap measure of the current arrangement.
double overlapOf(const RectangleGradientDescent& d, const Rect& space) {
  RectangleQuadTree tree(space);
  for (uint32_t i = 0; i < d.getRectangleCount(); ++i) tree.insert(&d.getRectangle(i)->second);
  double sum = 0;
  for (uint32_t i = 0; i < d.getRectangleCount(); ++i)
    sum += tree.calcOverlappingArea(d.getRectangle(i), 0.0);
  return sum;
}

// A whole placement as the moving map runs it: up to 400 steps of one degree, threshold 0.01.
void BM_PlaceLabels(benchmark::State& state) {
  const int count = int(state.range(0));
  bool converged = false;
  double initial = 0, left = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RectangleGradientDescent d(spaceFor(count));
    fill(d, count);
    initial = overlapOf(d, spaceFor(count));
    state.ResumeTiming();
    d.setStallSteps(uint32_t(state.range(1)));
    converged = d.optimize(400, kDegree, 0.01, false);
    d.keepBestArrangement();
    if (state.range(2)) d.placeStuckLabels(false);
    benchmark::DoNotOptimize(d.getRectangle(0));
    state.PauseTiming();
    left = overlapOf(d, spaceFor(count));
    steps = d.getStepsTaken();
    d.clear();
    state.ResumeTiming();
  }
  state.counters["converged"] = converged ? 1 : 0;
  state.counters["steps"] = steps;
  state.counters["overlap_left_pct"] = initial > 0 ? 100.0 * left / initial : 0.0;
}
// Second argument: the stopping rule's steps without gain (0: off, every step is used); third:
// whether the labels left on others are then tried all the way round (1), as the map's runs do.
BENCHMARK(BM_PlaceLabels)
    ->Args({300, 20, 0})
    ->Args({300, 20, 1})
    ->Args({1000, 0, 0})
    ->Args({1000, 20, 0})
    ->Args({1000, 20, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 20, 0})
    ->Args({10000, 20, 1})
    ->Unit(benchmark::kMillisecond);

// One step (the index built and one query of three overlaps per label), the unit the worker checks
// its time-out after.
void BM_OneStep(benchmark::State& state) {
  const int count = int(state.range(0));
  RectangleGradientDescent d(spaceFor(count));
  fill(d, count);
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.optimize(1, kDegree, 0.01, false));
  }
}
BENCHMARK(BM_OneStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
