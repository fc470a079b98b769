#include "ThreadPool.h"

#include <benchmark/benchmark.h>

namespace {

// A pool made and destroyed with all its workers idle: destruction wakes them at once
// rather than waiting for a poll. Milliseconds at the most; a tenth of a second is a fault.
void BM_IdlePoolLifetime(benchmark::State& state) {
  for (auto _ : state) {
    ThreadPool pool(unsigned(state.range(0)));
    benchmark::DoNotOptimize(&pool);
  }
}
BENCHMARK(BM_IdlePoolLifetime)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
