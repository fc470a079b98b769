/*
 * Times two pieces of the attitude fusion with input prepared once, outside the timed loops: a
 * sphere fit over a filled voxel grid and one gyro fusion call against a list of reference
 * matrices. Fixed seeds and formulas keep the input the same from run to run. The gyro case sets
 * the test clock first and clears it after its loop.
 */
#include "GyroFusion.h"
#include "Ransac.h"
#include "SphereModel.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <list>
#include <random>

// The magnetometer sphere search as the fusion thread runs it (100 kept readings, 100
// iterations, threshold 1.0), and one gyro fusion step against 50 references.

namespace {

using V = irr::core::vector3d<double>;

void BM_RansacDetectModel(benchmark::State& state) {
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, 0.5);
  std::uniform_real_distribution<double> unit(-1, 1);
  Ransac ransac(10, 100);
  ransac.seed(1);
  // Counts kept readings, since one in an occupied cell replaces the old one. An argument above
  // the capacity of 100 would loop forever.
  while (ransac.getSampleCount() < unsigned(state.range(0))) {
    V d(unit(random), unit(random), unit(random));
    if (d.getLength() < 1e-3) continue;
    ransac.addSample(V(10, -20, 5) + d.normalize() * 40 + V(noise(random), 0, noise(random)));
  }
  SphereModel sphere;
  for (auto _ : state) benchmark::DoNotOptimize(ransac.detectModel(&sphere, 1.0, 100));
  state.counters["readings"] = ransac.getSampleCount();
}
BENCHMARK(BM_RansacDetectModel)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GyroFusionStep(benchmark::State& state) {
  setTestClock(0.0);
  GyroFusion fusion(0.5, 5, 5, 100);
  std::list<Matrix3x3> references;
  for (int i = 0; i < state.range(0); ++i)
    references.push_back(createYawMatrix(0.01 * i) * createPitchMatrix(0.002 * i));
  int set = 0;
  double t = 0;
  Matrix3x3 gyro, out;
  for (auto _ : state) {
    t += 0.025 + 1e-9;  // every call makes a step
    benchmark::DoNotOptimize(fusion.fuseN(t, gyro, references, 0.5, &set, V(1, 1, 1), out));
  }
  clearTestClock();
}
BENCHMARK(BM_GyroFusionStep)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
