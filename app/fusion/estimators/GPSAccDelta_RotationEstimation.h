#ifndef GPSACCDELTA_ROTATIONESTIMATION_H_INCLUDED
#define GPSACCDELTA_ROTATIONESTIMATION_H_INCLUDED

#include "AccelerationHistory.h"
#include "DeltaRotation.h"
#include "GPSAccHighVelLowSD_RotationEstimation.h"
#include "records/samples/SampleList.h"

// Corrects the accelerometer mean over the last fix interval by the velocity change GNSS saw,
// expressed in the frame halfway between the two flight directions (the device assumed to point
// along the flight path); low-passes the gravity directions, takes the mean track as heading and
// carries the result from the interval's middle to the present with the gyro.
class GPSAccDelta_RotationEstimation : public IRotationEstimation {
 public:
  irr::core::vector3d<double> getAxisReliability() override {
    return gnssAlignmentReliability(filterResult);
  }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override {
    if (m) deltaRotations.addSample(DeltaRotation(*m, start, end));
  }
  void setAverageVel_abs(irr::core::vector3d<double>* v, double t1, double t2) override {
    if (v) verticalSpeed.store(v->Y, t1, t2);
  }
  void setAverageGroundspeed(double* p, double t1, double t2) override {
    if (p) speed.store(*p, t1, t2);
  }
  void setAverageGroundtrack(double* p, double t1, double t2) override {
    if (p) track.store(*p, t1, t2);
  }
  void setAcc_rel(irr::core::vector3d<double>* v, double t) override {
    if (!v) return;
    history.add(*v, t);
    accelerationReceived = true;
  }
  void setGPSFilterResult(GPS_Filter::FilterResult r) override { filterResult = r; }
  void setGPSFilterRating(GPS_Filter::QualityRating r) override { filterRating = r; }
  void setIterationTime(double t) override { iterationTime = t; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override {
    gnssLevel = gnss;
    setGnssAlignmentWarningLevels(levels, gnss, accelerationReceived);
  }
  bool usableForGyroCalibration() override { return true; }

  // The last calculation's linear acceleration (half-way frame), for inspection.
  const irr::core::vector3d<double>& getLinearAcceleration() const { return linear; }

 private:
  ISensor::WarningLevel gnssLevel = ISensor::WRONG;
  double iterationTime = 0;
  AccelerationHistory history{30};
  bool accelerationReceived = false;
  GPSAccHighVelLowSD_RotationEstimation::FixPair track, speed, verticalSpeed;
  GPS_Filter::FilterResult filterResult = GPS_Filter::REJECTED;
  GPS_Filter::QualityRating filterRating = GPS_Filter::QUALITY_GOOD;
  DeltaRotationList deltaRotations{10};
  SampleList<irr::core::vector3d<double>, double> gravity{
      irr::core::vector3d<double>(0, 0, 0), 0, nullptr, nullptr, 0.05, 1.0 / 3, false, 1.0 / 3};
  irr::core::vector3d<double> linear;
};

class GPSAccDelta_RotationEstimationFactory
    : public RotationEstimationFactoryOf<GPSAccDelta_RotationEstimation,
                                         IRotationEstimationFactory::GPS_ACC_DELTA> {
 public:
  GPSAccDelta_RotationEstimationFactory() : RotationEstimationFactoryOf("gps+acc DeltaRotations") {}
};

#endif
