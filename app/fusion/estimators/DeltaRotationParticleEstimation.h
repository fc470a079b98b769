#ifndef DELTAROTATIONPARTICLEESTIMATION_H_INCLUDED
#define DELTAROTATIONPARTICLEESTIMATION_H_INCLUDED

#include "AccelerationHistory.h"
#include "DeltaRotation.h"
#include "IRotationEstimationFactory.h"
#include "RotationWindow.h"
#include "records/samples/SampleList.h"

// The delta-rotation estimation split for many hypotheses per step: the first evaluation of a
// pass walks the lists once for the window [now - 2, now - 1] (a pass that evaluates none, as in
// every mode but the particle grid, costs nothing); each
// evaluation applies one hypothesis (c0 tilts gravity forward or back by up to the largest speed
// step, c1 scales the ground speeds by up to 5 %) and carries the window middle's attitude to
// the present with the gyro.
class DeltaRotationParticleEstimation : public IRotationEstimation {
 public:
  DeltaRotationParticleEstimation();

  irr::core::vector3d<double> getAxisReliability() override { return axisReliability; }
  void setDebugStream(std::stringstream* s) override { debug = s; }
  void setDeltaRotation(Matrix3x3* m, double start, double end) override;
  void setAverageGroundspeed(double* speed, double newer, double older) override;
  void setAcc_rel(irr::core::vector3d<double>* a, double t) override;
  void setBluredMag_rel(irr::core::vector3d<double>* m, double) override;
  void setAverageGroundtrack(double* track, double newer, double older) override;
  void setIterationTime(double t) override { iterationTime = t; }
  bool calculateRotationMatrix(Matrix3x3& out) override;
  void calculateMultiPassConstants() override;
  // Two doubles (c0, c1); null changes nothing.
  void setCustomData(void* data) override;
  void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) override;
  bool usableForGyroCalibration() override { return true; }

  double getLargestSpeedStep() {
    if (constantsDue) computePassConstants();
    return largestSpeedStep;
  }

 private:
  // The pass's constants, computed by the first evaluation after calculateMultiPassConstants.
  void computePassConstants();

  bool constantsDue = false;
  double c0 = 0, c1 = 0;
  double t0 = 0, t1 = 0;
  double s0 = 0, s1 = 0;
  // The forward axis at the window's ends, turned by the half rotations of the window: the same
  // for every hypothesis of a pass.
  irr::core::vector3d<double> w0{0, 0, 1}, w1{0, 0, 1};
  double largestSpeedStep = 0;
  Matrix3x3 groundYaw;
  bool useGroundVector = false;
  double middle = 0;
  Matrix3x3 propagation;
  double iterationTime = 0;
  SampleList<double, double> groundSpeed;
  SampleList<irr::core::vector3d<double>, double> trackDirection;
  AccelerationHistory history{60};
  bool accelerationReceived = false;
  irr::core::vector3d<double> meanAcceleration{0, -9.81, 0};
  irr::core::vector3d<double> magnetometer{0, 0, 0};
  bool magnetometerReceived = false;
  // The same samples for the window [now - 2, now - 1] and for the carry to the present.
  RotationWindow windowRotations{10};
  RotationWindow carryRotations{10};
  bool deltaRotationReceived = false;
  bool gnssGood = true;
  std::stringstream* debug = nullptr;
  irr::core::vector3d<double> axisReliability{0, 0, 0};
  double lastGnssGood = 0;
};

class DeltaRotationParticleEstimationFactory
    : public RotationEstimationFactoryOf<DeltaRotationParticleEstimation,
                                         IRotationEstimationFactory::DELTA_ROTATION_PARTICLE> {
 public:
  DeltaRotationParticleEstimationFactory()
      : RotationEstimationFactoryOf("Particle DeltaRotations: acc+gps+mag+gyro") {}
};

#endif
