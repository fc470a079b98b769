/*
 * Builds the table of attitude estimator factories, each owned by its unique_ptr, so the factories
 * live as long as the caller keeps the returned vector.
 */
#include "RotationEstimationFactories.h"

#include "Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "DeltaRotationEstimation.h"
#include "FixedVelocityDeltaRotationEstimation.h"
#include "GPSAccDelta_RotationEstimation.h"
#include "GPSAccHighVelLowSD_RotationEstimation.h"
#include "GPSAccHighVelNoBlur_RotationEstimation.h"
#include "Gps_and_Acc_at_high_velocities_RotationEstimation.h"
#include "Gyro_acc_mag_at_Vno_RotationEstimation.h"
#include "RotationEstimationStandIn.h"
#include "UnitMatrix_RotationEstimation.h"

std::vector<std::unique_ptr<IRotationEstimationFactory>> createRotationEstimationFactories() {
  using F = IRotationEstimationFactory;
  std::vector<std::unique_ptr<F>> f;
  // The order matters, because the index serves as the estimator's number: the eleven entries
  // match ESTIMATOR_COUNT, and the automatic mode's 0, 4 and 7 fall on this factory,
  // DeltaRotationEstimationFactory and FixedVelocityDeltaRotationEstimationFactory.
  f.emplace_back(new Acc_And_Mag_At_0_Velocity_RotationEstimationFactory());
  f.emplace_back(new Gps_and_Acc_at_high_velocities_RotationEstimationFactory());
  f.emplace_back(new Gyro_acc_mag_at_Vno_RotationEstimationFactory());
  f.emplace_back(new GPSAccHighVelNoBlur_RotationEstimationFactory());
  f.emplace_back(new DeltaRotationEstimationFactory());
  f.emplace_back(new GPSAccHighVelLowSD_RotationEstimationFactory());
  f.emplace_back(new GPSAccDelta_RotationEstimationFactory());
  f.emplace_back(new FixedVelocityDeltaRotationEstimationFactory());
  // Entries 8 and 9 create estimators whose calculateRotationMatrix returns false; they still hold
  // their places, so UnitMatrix_RotationEstimationFactory stays at 10.
  f.emplace_back(new RotationEstimationFactoryStandIn(
      F::DELTA_ROTATION_PARTICLE, "Particle DeltaRotations: acc+gps+mag+gyro"));
  f.emplace_back(new RotationEstimationFactoryStandIn(F::NO_DELTA_ROTATION, "No DeltaRotations"));
  f.emplace_back(new UnitMatrix_RotationEstimationFactory());
  return f;
}
