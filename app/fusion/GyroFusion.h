#ifndef GYROFUSION_H_INCLUDED
#define GYROFUSION_H_INCLUDED

#include "Matrix3x3.h"
#include "Quaternion.h"
#include "records/samples/SampleList.h"

#include <list>
#include <memory>
#include <utility>
#include <vector3d.h>

// Blends the gyro-integrated attitude with the reference attitudes of the estimators: each step
// pulls the gyro attitude toward every reference by 1 - base^dt, weights the references by how
// well they agree in pitch and roll, and combines them by successive slerp. It records how far
// the references keep pulling (the input of the automatic gyro bias correction) and carries the
// rest detector that yields the rest calibration. Times are seconds of getSecs. Confined to the
// fusion thread; no lock.
class GyroFusion {
 public:
  using Vector = irr::core::vector3d<double>;
  using Series = SampleList<Vector, double>;

  GyroFusion(double autoCalibFactor, double restAccThreshhold, double restGyrThreshhold,
             double autoCalibRecoveryTime);

  // calibration := the transpose of the installation matrix.
  void setCalibrationMatrix(Matrix3x3& installation);

  // A step at most every 0.025 s. True when a step was made and out written. No step (false,
  // out and state untouched) without a usable reference, and for a gyro attitude, time or base
  // that is not a number; a reference that is not finite is left out.
  bool fuseN(double time, Matrix3x3 gyroAttitude, const std::list<Matrix3x3>& references,
             double base, void* referenceSet, Vector axisWeights, Matrix3x3& out);
  // One reference; out := the gyro attitude when no step is made (unchanged when that is not
  // finite). An invalid reference discards the drift measurement.
  bool fuse(bool valid, double time, Matrix3x3 gyroAttitude, Matrix3x3 reference, double base,
            void* referenceSet, Vector axisWeights, Matrix3x3& out);
  // Two references, as fuse.
  bool fuse2(bool valid1, bool valid2, double time, Matrix3x3 gyroAttitude, Matrix3x3 reference1,
             Matrix3x3 reference2, double base1, double base2, void* referenceSet,
             Vector axisWeights, Matrix3x3& out);

  // Successive slerp of the weighted quaternions in list order; returns the total weight.
  // A pair that brings the total below 1e-6 is skipped; an empty list gives the identity.
  double slerpN(Quaternion& out, std::list<std::pair<double, Quaternion>>* weighted);
  double slerp2(Quaternion& out, double weightA, Quaternion& a, double weightB, Quaternion& b);
  // max(1e-7, (1 - angle / 3.141592654)^32).
  double angle2weight(double angle);
  // out := slerp(a, b, 1 - base^exponent); returns the angle between a and b.
  double singleFuse(Matrix3x3& out, Matrix3x3& a, Matrix3x3& b, double base, double exponent);
  double singleFuseQ(Quaternion& out, Quaternion& a, Quaternion& b, double base, double exponent);
  // A new reference set restarts the drift measurement.
  void hlp_fuseSet(void* referenceSet, double time);
  // Drift accumulation of one step from the gyro attitude G and the fused attitude F.
  void autoCalib(Matrix3x3& gyroAttitude, Matrix3x3& fused, double time, double dt);
  // The next step measures dt from now.
  void resetConvergence();

  // Rest detector step: 0 at rest (window running), 1 a 10 s rest window has just completed
  // (getRestParams has new values), 2 not at rest. A reading that is not finite is not rest.
  int detectRest(Vector acceleration, Vector angularRate, double groundSpeed, double time);
  void getRestParams(Vector& gyroOffset, double& accLengthBias);
  void resetAverages(double time);
  // True when offset holds a correction to add to the gyro bias; never a non-finite one.
  bool checkGyroOffset(double time, Vector& offset, double minInterval, double maxRateChange);
  bool getCalibratedAssumption(double time);
  void OnManuallyCalibrated(double manualTime, double restTime);
  void resetAutoCalib();

  // Read-outs for the owner and tests.
  const Vector& getDriftSum() const { return driftSum; }
  const Vector& getDriftRate() const { return driftRate; }
  const Vector& getDriftRateChange() const { return driftRateChange; }
  const Vector& getAxisWeights() const { return axisWeights; }
  double getDriftStart() const { return driftStart; }
  double getLastFuseTime() const { return lastFuseTime; }
  int getAutoCalibCount() const { return autoCalibCount; }
  bool isAtRest() const { return atRest; }

 private:
  void clearDrift();
  void checkReferenceSet(void* set, double time);
  bool finalStep(Matrix3x3& gyroAttitude, Matrix3x3& out, double time, double dt);

  double lastFuseTime;
  Vector driftSum;
  Vector driftRate;
  Vector driftRateChange;
  double driftStart;
  double referenceSetStart;
  double manualCalibrationTime = -315576000.0;
  void* referenceSet = nullptr;
  Vector axisWeights;
  bool atRest = false;
  double restStart = 0;
  std::unique_ptr<Series> accSeries;
  std::unique_ptr<Series> gyroSeries;
  // The blurred values of the two, with the derivative that the rest test reads.
  std::unique_ptr<Series> accSmoothed;
  std::unique_ptr<Series> gyroSmoothed;
  Vector accMean, accRest;
  int accCount = 0;
  Vector gyroMean, gyroRest;
  int gyroCount = 0;
  double restCalibrationTime = -315576000.0;
  Matrix3x3 calibration;
  double autoCalibFactor;
  double restAccThreshhold;
  double restGyrThreshhold;
  double autoCalibRecoveryTime;
  int autoCalibCount = 0;
};

#endif
