/*
 * Keeps the latest world force, blurred accelerometer vector, ground track and filter result, and
 * aligns the two vectors when a matrix is requested. No history is held and the sample times are
 * ignored, so the inputs have to belong together when calculateRotationMatrix is called. The
 * reliability and warning rules are those of the low-deviation estimator.
 */
#ifndef GPSACCHIGHVELNOBLUR_ROTATIONESTIMATION_H_INCLUDED
#define GPSACCHIGHVELNOBLUR_ROTATIONESTIMATION_H_INCLUDED

#include "GPSAccHighVelLowSD_RotationEstimation.h"

// Aligns the fusion's blurred accelerometer vector with its average GNSS specific force as they
// arrive; heading from the ground track.
class GPSAccHighVelNoBlur_RotationEstimation : public IRotationEstimation {
 public:
  irr::core::vector3d<double> getAxisReliability() override {
    return gnssAlignmentReliability(filterResult);
  }
  void setAverageAcc_abs(irr::core::vector3d<double>* v, double, double) override {
    if (v) worldForce = *v;
  }
  void setAverageGroundtrack(double* t, double, double) override {
    if (t) track = *t;
  }
  void setBluredAcc_rel(irr::core::vector3d<double>* v, double) override {
    if (!v) return;
    blured = *v;
    bluredLength = v->getLength();
    accelerationReceived = true;
  }
  void setGPSFilterResult(GPS_Filter::FilterResult r) override { filterResult = r; }
  bool calculateRotationMatrix(Matrix3x3& out) override {
    // A failed alignment ends the call at once; the checks below judge a matrix that has already
    // been written.
    if (!alignAccelerations(worldForce, blured, track, out)) return false;
    return bluredLength > 0.2 && gnssFilterTrusted(filterResult);
  }
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override {
    setGnssAlignmentWarningLevels(levels, gnss, accelerationReceived);
  }
  bool usableForGyroCalibration() override { return true; }

 private:
  irr::core::vector3d<double> blured{0, -9.81, 0};
  // Starts at 0 although the vector above has a resting value, so the result stays false until a
  // real sample longer than 0.2 arrives.
  double bluredLength = 0;
  bool accelerationReceived = false;
  // Opposite to the resting accelerometer vector, as for a device that is level and not
  // accelerating.
  irr::core::vector3d<double> worldForce{0, 9.81, 0};
  double track = 0;
  GPS_Filter::FilterResult filterResult = GPS_Filter::REJECTED;
};

class GPSAccHighVelNoBlur_RotationEstimationFactory
    : public RotationEstimationFactoryOf<GPSAccHighVelNoBlur_RotationEstimation,
                                         IRotationEstimationFactory::GPS_ACC_HIGH_VEL_NO_BLUR> {
 public:
  GPSAccHighVelNoBlur_RotationEstimationFactory()
      : RotationEstimationFactoryOf("unblured gps+acc at high velocities") {}
};

#endif
