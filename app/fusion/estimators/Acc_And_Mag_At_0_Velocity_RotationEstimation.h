#ifndef ACC_AND_MAG_AT_0_VELOCITY_ROTATIONESTIMATION_H_INCLUDED
#define ACC_AND_MAG_AT_0_VELOCITY_ROTATIONESTIMATION_H_INCLUDED

#include "DeltaRotation.h"
#include "IRotationEstimationFactory.h"

// Tilt from the blurred accelerometer taken as gravity, heading from the magnetometer or a fresh
// ground track, carried forward from the blurred vectors' time with the gyro. Right at rest and
// in steady flight; always reports valid.
class Acc_And_Mag_At_0_Velocity_RotationEstimation : public IRotationEstimation {
 public:
  Acc_And_Mag_At_0_Velocity_RotationEstimation();

  irr::core::vector3d<double> getAxisReliability() override { return {1, 0.1, 1}; }
  void setDebugStream(std::stringstream* s) override { debug = s; }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override;
  void setAverageGroundspeed(double* speed, double t1, double t2) override;
  void setBluredAcc_rel(irr::core::vector3d<double>* v, double t) override;
  void setBluredMag_rel(irr::core::vector3d<double>* v, double t) override;
  void setAverageGroundtrack(double* track, double t1, double t2) override;
  void setIterationTime(double t) override { iterationTime = t; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;
  // Only while no ground speed of 5 m/s or more came in the last 5 s: moving, the acceleration
  // is not gravity alone (in a coordinated turn it shows no bank at all), and the pull toward
  // this tilt would be taken for a gyro bias.
  bool usableForGyroCalibration() override;

 private:
  double groundTrack = -1;
  double groundTrackTime = -1;
  std::stringstream* debug = nullptr;
  irr::core::vector3d<double> gravityDirection{0, -1, 0};
  irr::core::vector3d<double> magneticDirection{0, 0, 1};
  bool accelerationReceived = false;
  bool magnetometerReceived = false;
  double bluredTime;
  double iterationTime = -1;
  double groundSpeedTime = -10;
  DeltaRotationList deltaRotations{10};
};

class Acc_And_Mag_At_0_Velocity_RotationEstimationFactory
    : public RotationEstimationFactoryOf<Acc_And_Mag_At_0_Velocity_RotationEstimation,
                                         IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY> {
 public:
  Acc_And_Mag_At_0_Velocity_RotationEstimationFactory()
      : RotationEstimationFactoryOf("acc+mag at v=0") {}
};

#endif
