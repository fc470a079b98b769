/*
 * Gathers the inputs of an attitude estimate for fast motion and hands them to
 * calculateRotationMatrix. The track, the filter verdict and the width factor keep their newest
 * value, while accelerometer samples and delta rotations join histories. A null track, sample or
 * rotation changes nothing, so a calculation may rest on values from earlier iterations.
 */
#ifndef GPS_AND_ACC_AT_HIGH_VELOCITIES_ROTATIONESTIMATION_H_INCLUDED
#define GPS_AND_ACC_AT_HIGH_VELOCITIES_ROTATIONESTIMATION_H_INCLUDED

#include "AccelerationHistory.h"
#include "DeltaRotation.h"
#include "GPSAccHighVelLowSD_RotationEstimation.h"
#include "records/samples/SampleList.h"

#include <memory>

// Pairs every GNSS specific force with the accelerometer mean over its interval, low-passes both
// series with a width proportional to the GNSS period, aligns them and carries the result
// forward with the gyro.
class Gps_and_Acc_at_high_velocities_RotationEstimation : public IRotationEstimation {
 public:
  Gps_and_Acc_at_high_velocities_RotationEstimation();

  irr::core::vector3d<double> getAxisReliability() override {
    // Trust follows the newest filter verdict alone; that starts as REJECTED and stays so until
    // setGPSFilterResult is first called.
    return gnssAlignmentReliability(filterResult);
  }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override {
    if (m) deltaRotations.addSample(DeltaRotation(*m, start, end));
  }
  void setAverageAcc_abs(irr::core::vector3d<double>* v, double t1, double t2) override;
  void setAverageGroundtrack(double* t, double, double) override {
    if (t) track = *t;
  }
  void setAcc_rel(irr::core::vector3d<double>* v, double t) override {
    if (!v) return;
    history.add(*v, t);
    accelerationReceived = true;
  }
  void setGPSFilterResult(GPS_Filter::FilterResult r) override { filterResult = r; }
  // The floor of 0.1 keeps the factor above zero: 0.02 becomes 0.1, and so does a NaN, because
  // std::max returns its first argument when the comparison fails.
  void setGPSSigmaOverT(double k) override { sigmaOverT = std::max(0.1, k); }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override {
    setGnssAlignmentWarningLevels(levels, gnss, accelerationReceived);
  }
  bool usableForGyroCalibration() override { return true; }

  double getSigma() const { return absolute->getBlurWidth(); }
  int getCapacity() const { return absolute->getCapacity(); }

 private:
  using Series = SampleList<irr::core::vector3d<double>, double>;
  // The same samples in a series of Gaussian width sigma (capacity 3 sigma / 1 ms).
  static std::unique_ptr<Series> rebuilt(const Series& s, double sigma);

  AccelerationHistory history{60};
  // getSigma and getCapacity dereference absolute unchecked, so it has to exist before either is
  // called.
  std::unique_ptr<Series> absolute, relative;
  double intervalTimes[4] = {0, 0, 0, 0};
  bool intervalTimesFilled = false;
  double track = 0;
  GPS_Filter::FilterResult filterResult = GPS_Filter::REJECTED;
  // Set by the first sample and not cleared by a null one.
  bool accelerationReceived = false;
  double sigmaOverT = 3.0;
  DeltaRotationList deltaRotations{10};
};

class Gps_and_Acc_at_high_velocities_RotationEstimationFactory
    : public RotationEstimationFactoryOf<Gps_and_Acc_at_high_velocities_RotationEstimation,
                                         IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES> {
 public:
  Gps_and_Acc_at_high_velocities_RotationEstimationFactory()
      : RotationEstimationFactoryOf("gps+acc at high velocities") {}
};

#endif
