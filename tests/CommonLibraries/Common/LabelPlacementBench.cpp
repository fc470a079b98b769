#include "RectangleGradientDescent.h"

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

// A whole placement as the moving map runs it: up to 400 steps of one degree, threshold 0.01.
void BM_PlaceLabels(benchmark::State& state) {
  const int count = int(state.range(0));
  bool converged = false;
  for (auto _ : state) {
    state.PauseTiming();
    RectangleGradientDescent d(spaceFor(count));
    fill(d, count);
    state.ResumeTiming();
    converged = d.optimize(400, kDegree, 0.01, false);
    benchmark::DoNotOptimize(d.getRectangle(0));
    state.PauseTiming();
    d.clear();
    state.ResumeTiming();
  }
  state.counters["converged"] = converged ? 1 : 0;
}
BENCHMARK(BM_PlaceLabels)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One step (tree build and two overlap queries per label), the unit the worker checks its
// time-out after.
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
