#include "Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "AttitudeFromVectors.h"
#include "Gyro_acc_mag_at_Vno_RotationEstimation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// The estimators that take the tilt from the blurred accelerometer: at rest (type 0) and in a
// coordinated turn at the fallback speed (type 2).

namespace {

using V = irr::core::vector3d<double>;
constexpr double DEG = 57.29577950560105;

double headingOf(const Matrix3x3& m) {
  V f = m.getColumn(2);
  double h = std::atan2(f.X, f.Z) * DEG;
  return h < 0 ? h + 360 : h;
}

// A magnetometer reading that gives heading h for a level device.
V magFor(double h) { return createYawMatrix(h / DEG).getTranspose() * V(0, -1.4, -1); }

TEST(Acc_And_Mag_At_0_Velocity, HeadingSource) {
  struct Case {
    const char* what;
    bool mag;
    double trackAge, speed, speedAge;  // trackAge < 0: no track
    bool useTrack;
  } cases[] = {
      {"track 3 s old, fast speed 6 s ago", true, 3, 5, 6, false},
      {"fresh track, speeds 4.9 m/s", true, 0.5, 4.9, 0.5, false},
      {"fresh track, one interval at 5.0 m/s", true, 0.5, 5.0, 0.5, true},
      {"no magnetometer, old track", false, 100, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Acc_And_Mag_At_0_Velocity_RotationEstimation e;
    std::stringstream debug;
    e.setDebugStream(&debug);
    double now = 1000;
    V acc(0, -9.81, 0), mag = magFor(90);
    e.setBluredAcc_rel(&acc, now);
    if (c.mag) e.setBluredMag_rel(&mag, now);
    double track = 200, speed = c.speed;
    e.setAverageGroundtrack(&track, now - c.trackAge + 0.5, now - c.trackAge - 0.5);
    e.setAverageGroundspeed(&speed, now - c.speedAge + 0.5, now - c.speedAge - 0.5);
    e.setIterationTime(now);
    Matrix3x3 m;
    EXPECT_TRUE(e.calculateRotationMatrix(m));
    EXPECT_NEAR(headingOf(m), c.useTrack ? 200 : 90, 1e-6);
    EXPECT_EQ(debug.str().substr(0, 8), c.useTrack ? "useGt: 1" : "useGt: 0");
    EXPECT_NE(debug.str().find(" timeout: 5\n"), std::string::npos);
  }
}

TEST(Acc_And_Mag_At_0_Velocity, WithoutHeadingSourceLevelAndSilent) {
  Acc_And_Mag_At_0_Velocity_RotationEstimation e;
  std::stringstream debug;
  e.setDebugStream(&debug);
  V acc(0, -9.81, 0);
  e.setBluredAcc_rel(&acc, 1);
  Matrix3x3 m;
  EXPECT_TRUE(e.calculateRotationMatrix(m));
  EXPECT_EQ(debug.str(), "");
  EXPECT_NEAR(m.e00, 1, 1e-12);
  // Level, magnetometer giving 90°: the forward column points east.
  V mag = magFor(90);
  e.setBluredMag_rel(&mag, 1);
  e.calculateRotationMatrix(m);
  EXPECT_NEAR((m.getColumn(2) - V(1, 0, 0)).getLength(), 0, 1e-9);
}

TEST(Acc_And_Mag_At_0_Velocity, CarriesForwardOnlyTheRotationSinceTheBluredTime) {
  Acc_And_Mag_At_0_Velocity_RotationEstimation e;
  V acc(0, -9.81, 0), mag = magFor(0);
  // One degree of yaw per 0.1 s for 1 s; the blurred vectors stand for 0.5 s ago.
  Matrix3x3 step = createYawMatrix(1 / DEG);
  for (int i = 0; i < 10; ++i) e.setDeltaRotation(&step, 10 + 0.1 * i, 10.1 + 0.1 * i);
  e.setBluredAcc_rel(&acc, 10.5);
  e.setBluredMag_rel(&mag, 10.5);
  e.setIterationTime(11);
  Matrix3x3 m;
  e.calculateRotationMatrix(m);
  EXPECT_NEAR(headingOf(m), 5, 1e-6);
}

TEST(Acc_And_Mag_At_0_Velocity, WarningLevelsAndNullClearsTheFlag) {
  Acc_And_Mag_At_0_Velocity_RotationEstimation e;
  std::array<ISensor::WarningLevel, 21> levels;
  levels.fill(ISensor::GOOD);
  V v(0, -9.81, 0);
  e.setBluredAcc_rel(&v, 1);
  e.setBluredMag_rel(&v, 1);
  e.setWarningLevels(levels.data(), ISensor::MAYBE_WRONG);
  EXPECT_EQ(levels[1], ISensor::MAYBE_WRONG);
  EXPECT_EQ(levels[2], ISensor::MAYBE_WRONG);
  EXPECT_EQ(levels[3], ISensor::GOOD);
  e.setBluredAcc_rel(nullptr, 2);
  e.setBluredMag_rel(nullptr, 2);
  e.setWarningLevels(levels.data(), ISensor::GOOD);
  EXPECT_EQ(levels[1], ISensor::GOOD);
  EXPECT_EQ(levels[2], ISensor::WRONG);
  EXPECT_EQ(levels[3], ISensor::WRONG);
}

TEST(Acc_And_Mag_At_0_Velocity, CalibratesTheGyroOnlyWhenNotMoving) {
  // A fix interval (middle at 100 s) at the given speed, asked at the given time.
  const struct {
    double speed, at;
    bool usable;
  } cases[] = {{4.9, 100.5, true}, {5.0, 100.5, false}, {5.0, 104.9, false}, {5.0, 105.0, true}};
  for (const auto& c : cases) {
    Acc_And_Mag_At_0_Velocity_RotationEstimation e;
    double speed = c.speed;
    e.setAverageGroundspeed(&speed, 100.5, 99.5);
    e.setIterationTime(c.at);
    EXPECT_EQ(e.usableForGyroCalibration(), c.usable) << c.speed << " at " << c.at;
  }
}

TEST(Gyro_acc_mag_at_Vno, BankFromTurnRateAtFallbackSpeed) {
  Gyro_acc_mag_at_Vno_RotationEstimation e;
  V acc(0, -9.81, 0), gyro(0, 0.1, 0), mag = magFor(40);
  Matrix3x3 m;
  e.setBluredAcc_rel(&acc, 1);
  EXPECT_FALSE(e.calculateRotationMatrix(m));  // no gyro vector yet: bank 0, invalid
  EXPECT_NEAR(m.getColumn(0).Y, 0, 1e-12);
  e.setBluredGyro_rel(&gyro, 1);
  e.setBluredMag_rel(&mag, 1);
  EXPECT_TRUE(e.calculateRotationMatrix(m));
  // -atan2(0.1 × 61.73333328, 9.81) = -32.18°: out = A × roll(-32.18°), right wing down.
  double bank = std::asin(-m.getColumn(0).Y) * DEG;
  EXPECT_NEAR(bank, 32.18, 0.005);
  EXPECT_NEAR(-std::atan2(6.173333328, 9.81) * DEG, -32.18, 0.005);
  // The heading comes from the tilt without the bank.
  EXPECT_NEAR(headingOf(m), 40, 1e-6);
  V shortAcc(0, -0.2, 0);
  e.setBluredAcc_rel(&shortAcc, 2);
  EXPECT_FALSE(e.calculateRotationMatrix(m));
}

}  // namespace
