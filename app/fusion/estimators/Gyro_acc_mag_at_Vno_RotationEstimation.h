/*
 * Holds the latest smoothed sensor vectors and the assumed speed from which tilt, bank and heading
 * are calculated. The setters come first; calculateRotationMatrix reads the stored members and
 * changes none of them, so repeated calls without new input give the same matrix.
 */
#ifndef GYRO_ACC_MAG_AT_VNO_ROTATIONESTIMATION_H_INCLUDED
#define GYRO_ACC_MAG_AT_VNO_ROTATIONESTIMATION_H_INCLUDED

#include "IRotationEstimationFactory.h"

// Assumes a coordinated turn at the fallback cruising speed: the accelerometer then shows no
// bank, so the bank that the measured turn rate implies at that speed is added.
class Gyro_acc_mag_at_Vno_RotationEstimation : public IRotationEstimation {
 public:
  // Pitch has full trust because it comes straight from the gravity direction; bank depends on an
  // assumed speed and heading on the magnetometer, hence 0.1.
  irr::core::vector3d<double> getAxisReliability() override { return {1, 0.1, 0.1}; }
  void setBluredAcc_rel(irr::core::vector3d<double>* v, double t) override;
  void setBluredMag_rel(irr::core::vector3d<double>* v, double t) override;
  void setBluredGyro_rel(irr::core::vector3d<double>* v, double t) override;
  void setFallbackSpeed(double speed) override { fallbackSpeed = speed; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;

 private:
  // Level until a non-zero sample arrives: with y up, gravity points along -y.
  irr::core::vector3d<double> gravityDirection{0, -1, 0};
  irr::core::vector3d<double> magneticDirection{0, 0, 1};
  irr::core::vector3d<double> turnRate{0, 0, 0};
  bool accelerationReceived = false;
  bool magnetometerReceived = false;
  bool gyroReceived = false;
  double accelerationLength = 9.81;
  double fallbackSpeed = 61.73333328;
};

class Gyro_acc_mag_at_Vno_RotationEstimationFactory
    : public RotationEstimationFactoryOf<Gyro_acc_mag_at_Vno_RotationEstimation,
                                         IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO> {
 public:
  Gyro_acc_mag_at_Vno_RotationEstimationFactory()
      : RotationEstimationFactoryOf("gyro+acc+mag at Vno") {}
};

#endif
