#include "RotationEstimationFactories.h"
#include "SyntheticFlight.h"
#include "Timing.h"
#include "records/samples/ComputationPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// Every estimator flown twice through the same synthetic flight, once on the shortcuts and once
// with each window product, window mean, blur weight and pass constant computed directly from
// its samples: the two attitudes agree in tilt and heading wherever both are valid, and both are
// valid at the same steps.

namespace {

using namespace synthetic;

// One estimator with its own driver, run on one computation path.
struct PathRun {
  PathRun(IRotationEstimationFactory& factory, const Flight& flight, bool direct)
      : estimator(factory.create()), driver(flight, {estimator.get()}, 60), direct(direct) {}

  bool step(Matrix3x3& m, bool& valid) {
    ComputationPath::direct = direct;
    const bool more = driver.step();
    if (more) {
      estimator->setWarningLevels(levels.data(), driver.gnssLevel());
      valid = estimator->calculateRotationMatrix(m);
    }
    ComputationPath::direct = false;
    return more;
  }

  std::unique_ptr<IRotationEstimation> estimator;
  FlightDriver driver;
  bool direct;
  std::vector<ISensor::WarningLevel> levels =
      std::vector<ISensor::WarningLevel>(ISensorData::TYPE_COUNT, ISensor::WRONG);
};

struct Case {
  IRotationEstimationFactory::Type type;
  long minCompared;  // steps where both are valid, so that the comparison says something
};

class FastPathFlight : public testing::TestWithParam<Case> {};

TEST_P(FastPathFlight, MatchesDirectComputation) {
  const Case& c = GetParam();
  Options options;
  options.seed = 11 + unsigned(c.type);
  // From rest through a take-off run, straight flight, a turn and a climb: every estimator's
  // domain, and every window sliding over a steady and a changing rotation.
  const Flight flight(0, 30,
                      {{Phase::STANDSTILL, 8},
                       {Phase::ACCELERATE, 15, 4},
                       {Phase::STRAIGHT, 10},
                       {Phase::TURN, 25, 20, 1},
                       {Phase::CLIMB, 8, 3},
                       {Phase::STRAIGHT, 6}},
                      options);
  auto factories = createRotationEstimationFactories();
  // Some estimators start their series at the clock's time when they are made: both the same.
  setTestClock(0.0);
  PathRun fast(*factories[c.type], flight, false), direct(*factories[c.type], flight, true);
  clearTestClock();
  double worstTilt = 0, worstHeading = 0;
  long compared = 0, validityDiffers = 0;
  Matrix3x3 mf, md;
  bool vf = false, vd = false;
  while (fast.step(mf, vf)) {
    ASSERT_TRUE(direct.step(md, vd));
    if (vf != vd) {
      ++validityDiffers;
      continue;
    }
    if (!vf) continue;
    ++compared;
    worstTilt = std::max(worstTilt, tiltError(md, mf));
    worstHeading = std::max(worstHeading, headingError(md, mf));
  }
  std::printf("type %d compared %ld steps: tilt %.2e° heading %.2e° validity differs %ld\n",
              int(c.type), compared, worstTilt, worstHeading, validityDiffers);
  EXPECT_LE(worstTilt, 0.01);
  EXPECT_LE(worstHeading, 0.01);
  EXPECT_EQ(validityDiffers, 0);
  EXPECT_GE(compared, c.minCompared);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, FastPathFlight,
    testing::Values(Case{IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY, 1000},
                    Case{IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES, 1000},
                    Case{IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO, 1000},
                    Case{IRotationEstimationFactory::GPS_ACC_HIGH_VEL_NO_BLUR, 1000},
                    Case{IRotationEstimationFactory::DELTA_ROTATION, 1000},
                    Case{IRotationEstimationFactory::GPS_ACC_HIGH_VEL_LOW_SD, 1000},
                    Case{IRotationEstimationFactory::GPS_ACC_DELTA, 1000},
                    Case{IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATION, 1000},
                    Case{IRotationEstimationFactory::DELTA_ROTATION_PARTICLE, 1000},
                    Case{IRotationEstimationFactory::NO_DELTA_ROTATION, 1000},
                    Case{IRotationEstimationFactory::UNIT_MATRIX, 1000}),
    [](const testing::TestParamInfo<Case>& info) {
      return "type" + std::to_string(int(info.param.type));
    });

}  // namespace
