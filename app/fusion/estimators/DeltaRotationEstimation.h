#ifndef DELTAROTATIONESTIMATION_H_INCLUDED
#define DELTAROTATIONESTIMATION_H_INCLUDED

#include "AccelerationHistory.h"
#include "DeltaRotation.h"
#include "IRotationEstimationFactory.h"
#include "RotationWindow.h"
#include "records/samples/SampleList.h"

// A speed and its time.
struct AbsVelocity {
  double speed;
  double time;
  AbsVelocity() : speed(0), time(0) {}
  AbsVelocity(double speed, double time) : speed(speed), time(time) {}
};

// Over the last 2 s: the accelerometer mean plus the change of the velocity vector (GNSS ground
// speed along the forward axis, turned by the gyro, in the device frame at the window's middle)
// is gravity; heading from the ground track while GNSS is good and the aircraft moves, else from
// the magnetometer.
class DeltaRotationEstimation : public IRotationEstimation {
 public:
  DeltaRotationEstimation();

  irr::core::vector3d<double> getAxisReliability() override { return axisReliability; }
  void setDebugStream(std::stringstream* s) override { debug = s; }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override;
  void setAverageGroundspeed(double* speed, double newer, double older) override;
  void setAcc_rel(irr::core::vector3d<double>* a, double t) override;
  void setBluredMag_rel(irr::core::vector3d<double>* m, double) override;
  void setAverageGroundtrack(double* track, double newer, double older) override;
  void setIterationTime(double t) override { iterationTime = t; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;
  bool usableForGyroCalibration() override { return true; }

  double getTrackRate() const { return trackRate; }
  double getLastStrongTurn() const { return lastStrongTurn; }
  const irr::core::vector3d<double>& getLinearAcceleration() const { return linear; }

  // Whether a window is corrected in a turn: the ground-track rate and the gyro yaw rate
  // (degrees per second) disagree, or either is large.
  static bool turnNeedsCorrection(double trackRate, double gyroRate);

 private:
  double iterationTime = 0;
  SampleList<double, double> groundSpeed;
  SampleList<irr::core::vector3d<double>, double> trackDirection;
  AccelerationHistory history{60};
  bool accelerationReceived = false;
  irr::core::vector3d<double> meanAcceleration{0, -9.81, 0};
  irr::core::vector3d<double> magnetometer{0, 0, 0};
  bool magnetometerReceived = false;
  RotationWindow deltaRotations{10};
  bool deltaRotationReceived = false;
  bool gnssGood = true;
  std::stringstream* debug = nullptr;
  irr::core::vector3d<double> axisReliability{0, 0, 0};
  double lastTrack = -1;
  double lastTrackTime = 0;
  double trackRate = 0;
  double lastStrongTurn = 0;
  double lastGnssGood = 0;
  irr::core::vector3d<double> linear;
};

class DeltaRotationEstimationFactory
    : public RotationEstimationFactoryOf<DeltaRotationEstimation,
                                         IRotationEstimationFactory::DELTA_ROTATION> {
 public:
  DeltaRotationEstimationFactory() : RotationEstimationFactoryOf("DeltaRotations: acc+gps+mag+gyro") {}
};

// The warning levels of the delta-rotation family with GNSS headings.
void setDeltaRotationWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss,
                                   bool accelerationReceived, bool deltaRotationReceived);

#endif
