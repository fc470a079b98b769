/*
 * Creates one factory for each estimator type and returns them in a vector that owns them. The
 * position in that vector serves as the type number, so a lookup by number needs no search.
 * Estimators made by create() belong to its caller and do not depend on the lifetime of the
 * vector.
 */
#include "RotationEstimationFactories.h"

#include "Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "DeltaRotationEstimation.h"
#include "DeltaRotationParticleEstimation.h"
#include "FixedVelocityDeltaRotationEstimation.h"
#include "GPSAccDelta_RotationEstimation.h"
#include "GPSAccHighVelLowSD_RotationEstimation.h"
#include "GPSAccHighVelNoBlur_RotationEstimation.h"
#include "Gps_and_Acc_at_high_velocities_RotationEstimation.h"
#include "Gyro_acc_mag_at_Vno_RotationEstimation.h"
#include "NoDeltaRotationEstimation.h"
#include "UnitMatrix_RotationEstimation.h"

std::vector<std::unique_ptr<IRotationEstimationFactory>> createRotationEstimationFactories() {
  std::vector<std::unique_ptr<IRotationEstimationFactory>> f;
  // Nothing here compares the index with getType(), so inserting or swapping a line would make
  // stored numbers select other estimators; a new type goes at the end.
  f.emplace_back(new Acc_And_Mag_At_0_Velocity_RotationEstimationFactory());
  f.emplace_back(new Gps_and_Acc_at_high_velocities_RotationEstimationFactory());
  f.emplace_back(new Gyro_acc_mag_at_Vno_RotationEstimationFactory());
  f.emplace_back(new GPSAccHighVelNoBlur_RotationEstimationFactory());
  f.emplace_back(new DeltaRotationEstimationFactory());
  f.emplace_back(new GPSAccHighVelLowSD_RotationEstimationFactory());
  f.emplace_back(new GPSAccDelta_RotationEstimationFactory());
  f.emplace_back(new FixedVelocityDeltaRotationEstimationFactory());
  f.emplace_back(new DeltaRotationParticleEstimationFactory());
  f.emplace_back(new NoDeltaRotationEstimationFactory());
  f.emplace_back(new UnitMatrix_RotationEstimationFactory());
  return f;
}
