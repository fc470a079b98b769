#include "SyntheticFlight.h"

#include <gtest/gtest.h>

// The generator's readings must follow the estimators' conventions: reintegrating the noise-free
// delta rotations gives back the true attitude, the accelerometer points along gravity, a
// coordinated turn banks the right way at the right rate.

namespace {

using namespace synthetic;

Options noiseFree() {
  Options o;
  o.accNoise = o.gyroNoise = o.gnssWander = o.gnssWhite = o.velocityNoise = 0;
  o.gyroBiasDeg = V();
  return o;
}

TEST(SyntheticFlight, DeltaRotationsReintegrateTheTruth) {
  Flight flight(60, 30,
                {{Phase::STRAIGHT, 5}, {Phase::TURN, 20, 15, 1}, {Phase::CLIMB, 5, 3},
                 {Phase::ACCELERATE, 5, 1}},
                noiseFree());
  Sensors sensors(flight);
  Matrix3x3 integrated = flight.samples()[0].attitude;
  for (size_t i = 1; i < flight.samples().size(); ++i) {
    integrated = integrated * sensors.imu(i).delta;
    if (i % 1000 == 0) EXPECT_LT(tiltError(flight.samples()[i].attitude, integrated), 1e-4);
  }
  EXPECT_LT(headingError(flight.samples().back().attitude, integrated), 1e-4);
}

TEST(SyntheticFlight, ReadingsAtRestAndInARightTurn) {
  Flight still(0, 0, {{Phase::STANDSTILL, 2}}, noiseFree());
  ImuReading rest = Sensors(still).imu(100);
  EXPECT_NEAR((rest.acc - V(0, -G, 0)).getLength(), 0, 1e-9);
  EXPECT_NEAR((rest.mag - V(0, -1.4, -1)).getLength(), 0, 1e-9);
  Flight flight(60, 0, {{Phase::TURN, 20, 15}}, noiseFree());
  Sensors sensors(flight);
  // Mid-turn: banked 15° right, heading rising by g tan(15°) / V, load factor 1 / cos(15°).
  size_t mid = size_t(10 * 200);
  ImuReading turn = sensors.imu(mid);
  V right = flight.samples()[mid].attitude.getColumn(0);
  EXPECT_NEAR(std::asin(-right.Y) * DEG, 15, 1e-6);
  EXPECT_NEAR(turn.acc.getLength(), G / std::cos(15 / DEG), 1e-3);
  EXPECT_NEAR(turn.acc.X, 0, 1e-3);  // coordinated: no side force
  double rate = G * std::tan(15 / DEG) / 60;
  Matrix3x3 heading0 = flight.samples()[mid].attitude, heading1 = flight.samples()[mid + 200].attitude;
  double h0 = std::atan2(heading0.getColumn(2).X, heading0.getColumn(2).Z);
  double h1 = std::atan2(heading1.getColumn(2).X, heading1.getColumn(2).Z);
  EXPECT_NEAR(h1 - h0, rate, 1e-6);
  // By the delta-rotation convention a turn from north toward east is a positive rate about up.
  V worldRate = flight.samples()[mid].attitude * (turn.gyro);
  EXPECT_NEAR(worldRate.Y, rate, 1e-6);
}

TEST(SyntheticFlight, FixesAreSeededAndCarryTimeSatellitesAndFlags) {
  Flight flight(50, 90, {{Phase::STRAIGHT, 120}});
  Sensors a(flight), b(flight);
  double worst = 0;
  for (size_t i = 0; i < flight.samples().size(); i += 200) {
    Fix fa = a.fix(i), fb = b.fix(i);
    EXPECT_EQ(fa.data.latitude, fb.data.latitude);
    EXPECT_EQ(fa.data.satellites, 10);
    EXPECT_GT(fa.data.pdop, 0);
    EXPECT_TRUE(fa.data.positionAvailable && fa.data.speedAvailable && fa.data.timeAvailable);
    EXPECT_NEAR(fa.data.groundSpeed * 0.514444444, 50, 0.3);
    EXPECT_NEAR(fa.data.groundTrack, 90, 0.3);
    worst = std::max(worst, std::fabs(fa.data.altitude - flight.samples()[i].position.Y));
  }
  EXPECT_LT(worst, 15);  // a wandering error of σ 3 m
}

}  // namespace
