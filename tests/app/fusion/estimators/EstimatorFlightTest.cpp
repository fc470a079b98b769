#include "RotationEstimationFactories.h"
#include "SyntheticFlight.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

// Each estimator flown through simulated flights of its domain. Counted while it reports valid,
// from the settling time after the start of each phase (each phase begins with a 2-s roll from
// the bank before; the worst tilt while settling is printed, not gated): the tilt error (angle between the true and the estimated up axis,
// which leaves the heading out) in every phase, the heading error in straight phases from 3 s
// after they begin (the track-based headings lag a fix or two behind a roll-out), and the share
// of the counted time the estimator reported valid. The worst figures are printed per phase.

namespace {

using namespace synthetic;

struct PhaseFigures {
  double worstTilt = 0, worstHeading = 0, worstTiltSettling = 0;
  long counted = 0, valid = 0;
};

struct Figures {
  std::vector<PhaseFigures> phases;
  double worstTilt() const {
    double w = 0;
    for (auto& p : phases) w = std::max(w, p.worstTilt);
    return w;
  }
  double worstHeading() const {
    double w = 0;
    for (auto& p : phases) w = std::max(w, p.worstHeading);
    return w;
  }
  double validShare() const {
    long c = 0, v = 0;
    for (auto& p : phases) c += p.counted, v += p.valid;
    return c ? double(v) / c : 0;
  }
};

Figures fly(IRotationEstimationFactory::Type type, const Flight& flight, double fallbackSpeed,
            double settle, const char* label) {
  auto factories = createRotationEstimationFactories();
  std::unique_ptr<IRotationEstimation> e(factories[type]->create());
  FlightDriver driver(flight, {e.get()}, fallbackSpeed);
  Figures f;
  f.phases.resize(100);
  std::vector<ISensor::WarningLevel> levels(ISensorData::TYPE_COUNT, ISensor::WRONG);
  double phaseStart = 0;
  int lastPhase = -1;
  while (driver.step()) {
    double t = driver.time();
    int phase = flight.phaseIndexAt(t);
    if (phase != lastPhase) phaseStart = t, lastPhase = phase;
    e->setWarningLevels(levels.data(), driver.gnssLevel());
    Matrix3x3 m;
    bool valid = e->calculateRotationMatrix(m);
    PhaseFigures& p = f.phases[size_t(phase)];
    const Matrix3x3& truth = flight.attitude(t);
    if (t - phaseStart < settle) {
      if (valid && t >= settle) p.worstTiltSettling = std::max(p.worstTiltSettling, tiltError(truth, m));
      continue;
    }
    ++p.counted;
    if (!valid) continue;
    ++p.valid;
    p.worstTilt = std::max(p.worstTilt, tiltError(truth, m));
    Phase::Kind kind = flight.phaseAt(t).kind;
    if ((kind == Phase::STRAIGHT || kind == Phase::STANDSTILL) && t - phaseStart >= 3)
      p.worstHeading = std::max(p.worstHeading, headingError(truth, m));
  }
  size_t n = 0;
  while (n < f.phases.size() && f.phases[n].counted) ++n;
  f.phases.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const PhaseFigures& p = f.phases[i];
    std::printf(
        "type %d %-18s phase %zu %-10s tilt %6.2f° heading %6.2f° valid %5.1f %% "
        "(settling: tilt %6.2f°)\n",
        int(type), label, i, flight.getPhases()[i].name().c_str(), p.worstTilt, p.worstHeading,
        p.counted ? 100.0 * p.valid / p.counted : 0, p.worstTiltSettling);
  }
  return f;
}

struct Case {
  IRotationEstimationFactory::Type type;
  double tiltLimit;
  double headingLimit;  // 3 from the ground track, 5 from the magnetometer
  double settle;
  // A tilt miss explained in the note: printed, and the test fails once it no longer misses.
  const char* knownTiltMiss = nullptr;
};

// A right turn at 15° bank and 60 m/s in a slight climb, between straight legs.
std::vector<Phase> gatingTurn() {
  return {{Phase::STRAIGHT, 20}, {Phase::TURN, 40, 15, 1}, {Phase::STRAIGHT, 20}};
}

// Above 10 m/s with good GNSS: straight, the gating turn, a climb, an acceleration.
std::vector<Phase> gnssFlight() {
  return {{Phase::STRAIGHT, 20},  {Phase::TURN, 40, 15, 1}, {Phase::STRAIGHT, 20},
          {Phase::CLIMB, 20, 3},  {Phase::ACCELERATE, 10, 1}, {Phase::STRAIGHT, 15}};
}

void expectWithin(const Case& c, const Figures& f) {
  if (c.knownTiltMiss) {
    std::printf("type %d known tilt miss: %.2f° > %.0f°: %s\n", int(c.type), f.worstTilt(),
                c.tiltLimit, c.knownTiltMiss);
    EXPECT_GT(f.worstTilt(), c.tiltLimit) << "no longer misses: remove the mark";
  } else {
    EXPECT_LE(f.worstTilt(), c.tiltLimit);
  }
  EXPECT_LE(f.worstHeading(), c.headingLimit);
  EXPECT_GE(f.validShare(), 0.9);
}

class EstimatorFlight : public testing::TestWithParam<Case> {};

TEST_P(EstimatorFlight, InItsDomain) {
  const Case& c = GetParam();
  Options options;
  options.seed = 7 + unsigned(c.type);
  if (c.type == IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY) {
    Flight rest(0, 0, {{Phase::STANDSTILL, 30}}, options);
    expectWithin(c, fly(c.type, rest, 61.7, c.settle, "standstill"));
    Flight straight(50, 120, {{Phase::STRAIGHT, 60}}, options);
    expectWithin(c, fly(c.type, straight, 61.7, c.settle, "straight"));
    return;
  }
  Flight flight(60, 30, c.type == IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO ||
                                c.type == IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATION
                            ? gatingTurn()
                            : gnssFlight(),
                options);
  expectWithin(c, fly(c.type, flight, 60, c.settle, "flight, 15° turn"));
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, EstimatorFlight,
    testing::Values(Case{IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY, 2, 3, 4},
                    Case{IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES, 3, 3, 4,
                         "its low-pass of 3 fix periods lags roll-in and roll-out"},
                    Case{IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO, 2, 5, 4},
                    Case{IRotationEstimationFactory::GPS_ACC_HIGH_VEL_NO_BLUR, 3, 3, 4},
                    Case{IRotationEstimationFactory::DELTA_ROTATION, 2, 3, 4},
                    Case{IRotationEstimationFactory::GPS_ACC_HIGH_VEL_LOW_SD, 3, 3, 4},
                    Case{IRotationEstimationFactory::GPS_ACC_DELTA, 3, 3, 4},
                    Case{IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATION, 2, 3, 4},
                    Case{IRotationEstimationFactory::DELTA_ROTATION_PARTICLE, 2, 3, 4,
                         "at hypothesis (0, 0) the speed change is dropped whenever the newest "
                         "fix-interval middle is over 1 s old, half of every second at 1 Hz: "
                         "1 m/s² along the track shows as a 5.7° pitch error"},
                    Case{IRotationEstimationFactory::NO_DELTA_ROTATION, 3, 3, 7}),
    [](const testing::TestParamInfo<Case>& info) {
      return "type" + std::to_string(int(info.param.type));
    });

// Measured, not gated: the same flights with a 30° turn.
TEST(EstimatorFlight, ThirtyDegreeTurnIsMeasured) {
  Flight flight(60, 30, {{Phase::STRAIGHT, 20}, {Phase::TURN, 40, 30, 1}, {Phase::STRAIGHT, 20}});
  for (int type = 1; type < 10; ++type)
    fly(IRotationEstimationFactory::Type(type), flight, 60, type == 9 ? 7 : 4, "30° turn");
}

// A whole flight through all eleven with no debug stream writes nothing to standard output.
TEST(EstimatorFlight, SilentWithoutDebugStream) {
  Flight flight(0, 0, {{Phase::STANDSTILL, 5}, {Phase::ACCELERATE, 15, 4}, {Phase::TURN, 20, 20, 1}});
  auto factories = createRotationEstimationFactories();
  std::vector<std::unique_ptr<IRotationEstimation>> owned;
  std::vector<IRotationEstimation*> all;
  for (auto& f : factories) {
    owned.emplace_back(f->create());
    all.push_back(owned.back().get());
  }
  FlightDriver driver(flight, all);
  std::vector<ISensor::WarningLevel> levels(ISensorData::TYPE_COUNT, ISensor::WRONG);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  while (driver.step()) {
    for (IRotationEstimation* e : all) {
      e->setWarningLevels(levels.data(), driver.gnssLevel());
      Matrix3x3 m;
      e->calculateRotationMatrix(m);
      e->getConvergenceParameter();
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
