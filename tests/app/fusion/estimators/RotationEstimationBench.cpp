#include "RotationEstimationFactories.h"
#include "SyntheticFlight.h"

#include <benchmark/benchmark.h>

#include <memory>

// One calculation per estimator type over a 2-s window of 1 kHz data (a steady 15° turn at
// 60 m/s), as the fusion thread asks for it; type 7 evaluated for 50 fallback speeds and type 8
// for the 25 hypotheses of one step.

namespace {

using namespace synthetic;

struct Prepared {
  std::unique_ptr<IRotationEstimation> estimator;
  std::unique_ptr<Flight> flight;
};

Prepared prepare(int type) {
  Options options;
  options.imuRate = 1000;
  Prepared p;
  p.flight.reset(new Flight(60, 0, {{Phase::STRAIGHT, 2}, {Phase::TURN, 8, 15}}, options));
  p.estimator.reset(createRotationEstimationFactories()[size_t(type)]->create());
  FlightDriver driver(*p.flight, {p.estimator.get()}, 60);
  while (driver.step()) {
  }
  return p;
}

void BM_Calculate(benchmark::State& state) {
  Prepared p = prepare(int(state.range(0)));
  std::vector<ISensor::WarningLevel> levels(ISensorData::TYPE_COUNT, ISensor::WRONG);
  double now = p.flight->duration();
  bool odd = false;
  for (auto _ : state) {
    // A new iteration time each round, so nothing is reused from the round before.
    odd = !odd;
    p.estimator->setIterationTime(odd ? now : now - 1e-6);
    p.estimator->calculateMultiPassConstants();
    p.estimator->setWarningLevels(levels.data(), ISensor::GOOD);
    Matrix3x3 m;
    benchmark::DoNotOptimize(p.estimator->calculateRotationMatrix(m));
    benchmark::DoNotOptimize(p.estimator->getConvergenceParameter());
  }
  state.SetLabel(createRotationEstimationFactories()[size_t(state.range(0))]->getName());
}
BENCHMARK(BM_Calculate)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_FixedVelocityTimes50(benchmark::State& state) {
  Prepared p = prepare(IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATION);
  double now = p.flight->duration();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    p.estimator->setIterationTime(odd ? now : now - 1e-6);
    for (int i = 0; i < 50; ++i) {
      p.estimator->setFallbackSpeed(1 + i * 2);
      Matrix3x3 m;
      benchmark::DoNotOptimize(p.estimator->calculateRotationMatrix(m));
    }
  }
}
BENCHMARK(BM_FixedVelocityTimes50)->Unit(benchmark::kMicrosecond);

void BM_ParticleTimes25(benchmark::State& state) {
  Prepared p = prepare(IRotationEstimationFactory::DELTA_ROTATION_PARTICLE);
  double now = p.flight->duration();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    p.estimator->setIterationTime(odd ? now : now - 1e-6);
    p.estimator->calculateMultiPassConstants();
    for (int i = 0; i < 25; ++i) {
      double c[2] = {1 - 0.5 * (i / 5), 1 - 0.5 * (i % 5)};
      p.estimator->setCustomData(c);
      Matrix3x3 m;
      benchmark::DoNotOptimize(p.estimator->calculateRotationMatrix(m));
    }
  }
}
BENCHMARK(BM_ParticleTimes25)->Unit(benchmark::kMicrosecond);

}  // namespace
