#ifndef FIXEDVELOCITYDELTAROTATIONESTIMATION_H_INCLUDED
#define FIXEDVELOCITYDELTAROTATIONESTIMATION_H_INCLUDED

#include "AccelerationHistory.h"
#include "DeltaRotation.h"
#include "IRotationEstimationFactory.h"
#include "RotationWindow.h"

// Assumes flight at the fallback speed along the device's forward axis: the gyro's turning of
// that axis over the last 2 s is the own acceleration, added to the accelerometer mean to give
// gravity. Heading from the ground track extrapolated with its rate while fresh, else from the
// magnetometer. The window depends only on the iteration time, so several evaluations with
// different fallback speeds in one iteration share one walk.
class FixedVelocityDeltaRotationEstimation : public IRotationEstimation {
 public:
  irr::core::vector3d<double> getAxisReliability() override { return axisReliability; }
  void setDebugStream(std::stringstream* s) override { debug = s; }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override;
  void setAverageGroundspeed(double* speed, double t1, double t2) override {
    if (speed && *speed > 5) groundSpeedTime = 0.5 * t1 + 0.5 * t2;
  }
  void setAcc_rel(irr::core::vector3d<double>* a, double t) override;
  void setBluredMag_rel(irr::core::vector3d<double>* m, double) override {
    if (m) magnetometer = *m;
  }
  void setFallbackSpeed(double v) override { fallbackSpeed = v; }
  void setAverageGroundtrack(double* track, double t1, double t2) override;
  void setIterationTime(double t) override { iterationTime = t; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;
  bool usableForGyroCalibration() override { return true; }

  const irr::core::vector3d<double>& getLinearAcceleration() const { return linear; }

 private:
  void prepareWindow();

  double iterationTime = 0;
  double fallbackSpeed = 61.73333328;
  double trackRate = 0;
  double groundTrack = 0;
  double groundTrackTime = 0;
  double groundSpeedTime = 0;
  AccelerationHistory history{60};
  bool accelerationReceived = false;
  irr::core::vector3d<double> meanAcceleration{0, -9.81, 0};
  irr::core::vector3d<double> magnetometer{0, 0, 0};
  RotationWindow deltaRotations{4};
  bool deltaRotationReceived = false;
  std::stringstream* debug = nullptr;
  irr::core::vector3d<double> axisReliability{0, 0, 0};
  // The window of the last prepared iteration time.
  bool windowPrepared = false;
  double windowTime = 0;
  irr::core::vector3d<double> forwardChange;  // w1 - w0
  irr::core::vector3d<double> linear;
};

class FixedVelocityDeltaRotationEstimationFactory
    : public RotationEstimationFactoryOf<FixedVelocityDeltaRotationEstimation,
                                         IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATION> {
 public:
  FixedVelocityDeltaRotationEstimationFactory()
      : RotationEstimationFactoryOf("Fixed Velocity DeltaRotations: acc+gps+mag+gyro") {}
};

#endif
