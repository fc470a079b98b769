#ifndef GPSACCHIGHVELLOWSD_ROTATIONESTIMATION_H_INCLUDED
#define GPSACCHIGHVELLOWSD_ROTATIONESTIMATION_H_INCLUDED

#include "AccelerationHistory.h"
#include "AttitudeFromVectors.h"
#include "IRotationEstimationFactory.h"

// Aligns the GNSS acceleration between the last two fixes with the accelerometer mean over
// exactly that interval; heading from the mean of the two ground tracks.
class GPSAccHighVelLowSD_RotationEstimation : public IRotationEstimation {
 public:
  irr::core::vector3d<double> getAxisReliability() override;
  void setAverageVel_abs(irr::core::vector3d<double>* v, double t1, double t2) override;
  void setAverageGroundspeed(double* speed, double t1, double t2) override;
  void setAverageGroundtrack(double* track, double t1, double t2) override;
  void setAcc_rel(irr::core::vector3d<double>* v, double t) override;
  void setGPSFilterResult(GPS_Filter::FilterResult r) override { filterResult = r; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;
  bool usableForGyroCalibration() override { return true; }

  // The newest two values of one fix quantity, each stamped with its fix interval's middle.
  struct FixPair {
    double value[2] = {0, 0};  // older, newer
    double time[2] = {0, 0};
    void store(double v, double t1, double t2);
  };

 private:
  AccelerationHistory history{30};
  bool accelerationReceived = false;
  FixPair track, speed, verticalSpeed;
  GPS_Filter::FilterResult filterResult = GPS_Filter::REJECTED;
};

class GPSAccHighVelLowSD_RotationEstimationFactory
    : public RotationEstimationFactoryOf<GPSAccHighVelLowSD_RotationEstimation,
                                         IRotationEstimationFactory::GPS_ACC_HIGH_VEL_LOW_SD> {
 public:
  GPSAccHighVelLowSD_RotationEstimationFactory()
      : RotationEstimationFactoryOf("gps+acc at high velocities (low standard deviation)") {}
};

// What the GNSS-aligning estimators share: axis reliability and warning levels by the filter's
// verdict and the GNSS level.
irr::core::vector3d<double> gnssAlignmentReliability(GPS_Filter::FilterResult r);
bool gnssFilterTrusted(GPS_Filter::FilterResult r);
void setGnssAlignmentWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss,
                                   bool accelerationReceived);

#endif
