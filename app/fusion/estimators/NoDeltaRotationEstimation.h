#ifndef NODELTAROTATIONESTIMATION_H_INCLUDED
#define NODELTAROTATIONESTIMATION_H_INCLUDED

#include "DeltaRotation.h"
#include "IRotationEstimationFactory.h"
#include "records/samples/SampleList.h"

// Looks at one moment 2.75 s ago: the smoothed accelerometer corrected by the centripetal
// acceleration (smoothed gyro rates times the ground speed) and the forward acceleration (slope
// of the ground speed) is gravity. The attitude of that moment is carried to the present with
// the gyro; the size of that carried rotation sets the convergence parameter. Valid once GNSS
// has been live without interruption for more than 2.75 s.
class NoDeltaRotationEstimation : public IRotationEstimation {
 public:
  NoDeltaRotationEstimation();

  irr::core::vector3d<double> getAxisReliability() override { return axisReliability; }
  void setDebugStream(std::stringstream* s) override { debug = s; }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override;
  void setAverageGroundspeed(double* speed, double newer, double older) override;
  void setAcc_rel(irr::core::vector3d<double>* v, double t) override;
  void setMag_rel(irr::core::vector3d<double>* v, double t) override;
  void setGyro_rel(irr::core::vector3d<double>* v, double t) override;
  void setAverageGroundtrack(double* track, double newer, double older) override;
  void setIterationTime(double t) override { iterationTime = t; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  double getConvergenceParameter() override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;
  bool usableForGyroCalibration() override { return true; }

  int getState() const { return state; }
  double getVelocityFactor() const { return velocityFactor; }
  double getThrust() const { return thrust; }

 private:
  using Series = SampleList<irr::core::vector3d<double>, double>;
  // Exponential smoothing: an old value's weight falls to 0.1 every 0.1 s.
  struct Smoother {
    irr::core::vector3d<double> value;
    double lastUpdate = 0;
    bool initialised = false;
    void update(const irr::core::vector3d<double>& x, double t);
  };
  static void smoothInto(Smoother& s, Series& series, const irr::core::vector3d<double>& x,
                         double t);

  DeltaRotationList deltaRotations{5.5};
  bool deltaRotationReceived = false;
  std::stringstream* debug = nullptr;
  bool gnssGood = false;
  bool accelerationReceived = false;
  SampleList<double, double> groundSpeed;
  Series accelerations, magnetometer, gyro, trackDirection;
  double previousFixTime;
  double iterationTime = 0;
  bool liveAtLastCall = false;
  double liveSince = 0;
  int state = 0;
  irr::core::vector3d<double> axisReliability{0, 0, 0};
  bool valid = false;
  double extrapolationAngle = 0;
  Smoother gyroSmoother, accSmoother, magSmoother;
  double velocityFactor = 1;
  double thrust = 0;
};

class NoDeltaRotationEstimationFactory
    : public RotationEstimationFactoryOf<NoDeltaRotationEstimation,
                                         IRotationEstimationFactory::NO_DELTA_ROTATION> {
 public:
  NoDeltaRotationEstimationFactory() : RotationEstimationFactoryOf("No DeltaRotations") {}
};

#endif
