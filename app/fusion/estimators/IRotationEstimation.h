#ifndef IROTATIONESTIMATION_H_INCLUDED
#define IROTATIONESTIMATION_H_INCLUDED

#include "GPS_Filter.h"
#include "ISensor.h"
#include "Matrix3x3.h"

#include <sstream>
#include <vector3d.h>

// An attitude estimator: the fusion thread feeds it every iteration (time, samples, blurred
// vectors, delta rotations, GNSS-derived motion, filter verdicts) and asks it for a reference
// attitude. Device frame x right, y up, z forward; world frame x east, y up, z north; the matrix
// maps device vectors to world vectors. A null pointer argument means "no value": the setter
// does nothing unless the estimator says otherwise. Used on the fusion thread only.
class IRotationEstimation {
 public:
  virtual ~IRotationEstimation() = default;

  // Trust (0..1) in the right (pitch), up (heading) and forward (roll) axes.
  virtual irr::core::vector3d<double> getAxisReliability() { return {0, 0, 0}; }
  // A text stream for diagnostic lines of this iteration; not owned, may be null.
  virtual void setDebugStream(std::stringstream*) {}
  // attitude(end) = attitude(start) x delta.
  virtual void setDeltaRotation(Matrix3x3*, double /*start*/, double /*end*/) {}
  // World specific force over the last GNSS velocity interval, its two ends older first.
  virtual void setAverageAcc_abs(irr::core::vector3d<double>*, double, double) {}
  // World velocity at the newest fix; times of the previous and the newest fix.
  virtual void setAverageVel_abs(irr::core::vector3d<double>*, double, double) {}
  // Ground speed (m/s) of the newest fix; times of the newest and the previous fix.
  virtual void setAverageGroundspeed(double*, double, double) {}
  virtual void setAcc_rel(irr::core::vector3d<double>*, double) {}
  virtual void setMag_rel(irr::core::vector3d<double>*, double) {}
  virtual void setGyro_rel(irr::core::vector3d<double>*, double) {}
  virtual void setBluredAcc_rel(irr::core::vector3d<double>*, double) {}
  virtual void setBluredMag_rel(irr::core::vector3d<double>*, double) {}
  virtual void setBluredGyro_rel(irr::core::vector3d<double>*, double) {}
  // The speed (m/s) assumed along the forward axis where one is needed.
  virtual void setFallbackSpeed(double) {}
  // Ground track (degrees) of the newest fix; times of the newest and the previous fix.
  virtual void setAverageGroundtrack(double*, double, double) {}
  virtual void setGPSFilterResult(GPS_Filter::FilterResult) {}
  virtual void setGPSFilterRating(GPS_Filter::QualityRating) {}
  virtual void setGPSSigmaOverT(double) {}
  virtual void setIterationTime(double) {}
  // Writes the attitude; true when it is a usable reference.
  virtual bool calculateRotationMatrix(Matrix3x3& out) = 0;
  // Prepares what several calculations of the same iteration share.
  virtual void calculateMultiPassConstants() {}
  virtual void setUserConvergenceParameter(double p) { userConvergenceParameter = p; }
  // 0..1: the closer to 1, the more slowly the fused attitude follows this estimator.
  virtual double getConvergenceParameter() { return userConvergenceParameter; }
  // Writes the Attitude_Data, Heading_Data and Acceleration_Data entries of the 21 levels
  // (indexed by ISensorData::Type) that this estimator's result governs.
  virtual void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gnss) = 0;
  virtual bool usableForGyroCalibration() { return false; }
  // Per-evaluation data of the particle modes.
  virtual void setCustomData(void*) {}

 protected:
  double userConvergenceParameter = 0;
};

#endif
