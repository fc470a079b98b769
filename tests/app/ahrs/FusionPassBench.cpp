#include "FusionThread.h"
#include "InternalSensorFusion.h"
#include "RotationEstimationFactories.h"
#include "SyntheticRawSource.h"
#include "TempFolder.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

// One pass of the fusion thread as it runs once a millisecond: a synthetic source with every
// sensor and a 1 Hz fix, cruising at 60 m/s, all eleven estimators; the argument is the mode
// (0 automatic, 3 fixed-velocity hypotheses, 5 particle grid).

namespace {

void BM_FusionPass(benchmark::State& state) {
  setTestClock(1000.0);
  synthetic::Flight flight(60, 30, {{synthetic::Phase::STRAIGHT, 900}});
  InternalSensorFusion::setRawSourceFactory(
      [&](ThreadInfo*, int) { return new SyntheticRawSource(flight, 1000.0); });
  InternalSensorFusion::EstimatorTable estimators;
  for (auto& factory : createRotationEstimationFactories()) {
    estimators[size_t(factory->getType())].reset(factory->create());
  }
  InternalSensorFusion::Settings settings;
  settings.estimationMode = int(state.range(0));
  TempFolder folder;
  InternalSensorFusion fusion(FusionEnvironment{}, std::move(estimators),
                              folder.path() + "/cal.ini", settings, true, false, false);
  {
    FusionThread work(fusion);
    // Ten seconds of warm-up: fixes, filters and the state machine settle.
    for (int i = 0; i < 10000; ++i) {
      advanceTestClock(0.001);
      work.pass();
    }
    for (auto _ : state) {
      advanceTestClock(0.001);
      work.pass();
    }
    state.counters["state"] = work.getSelection().getState();
  }
  InternalSensorFusion::setRawSourceFactory(nullptr);
  clearTestClock();
}
BENCHMARK(BM_FusionPass)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
