#include "InternalSensorFusionStandIn.h"

namespace {

const char* const ESTIMATOR_NAMES[IRotationEstimationFactory::TYPE_COUNT] = {
    "acc+mag at v=0",
    "gps+acc at high velocities",
    "gyro+acc+mag at Vno",
    "unblured gps+acc at high velocities",
    "DeltaRotations: acc+gps+mag+gyro",
    "gps+acc at high velocities (low standard deviation)",
    "gps+acc DeltaRotations",
    "Fixed Velocity DeltaRotations: acc+gps+mag+gyro",
    "Particle DeltaRotations: acc+gps+mag+gyro",
    "No DeltaRotations",
    "unit matrix",
};

}  // namespace

template <IRotationEstimationFactory::Type TYPE>
std::string RotationEstimationFactoryStandIn<TYPE>::getName() {
  return ESTIMATOR_NAMES[TYPE];
}

template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(0)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(1)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(2)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(3)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(4)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(5)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(6)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(7)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(8)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(9)>;
template class RotationEstimationFactoryStandIn<IRotationEstimationFactory::Type(10)>;

InternalSensorFusionStandIn::InternalSensorFusionStandIn(EstimatorTable estimators,
                                                         std::string calibrationPath,
                                                         const Settings& settings,
                                                         bool attitudeEstimation,
                                                         bool firstUpdateSourceDialog,
                                                         bool externalSource)
    : estimators(std::move(estimators)),
      calibrationPath(std::move(calibrationPath)),
      settings(settings),
      attitudeEstimation(attitudeEstimation),
      firstUpdateSourceDialog(firstUpdateSourceDialog),
      externalSource(externalSource) {}

bool InternalSensorFusionStandIn::Update(std::string& message, int& durationMs, bool& isWarning) {
  message.clear();
  durationMs = 0;
  isWarning = false;
  return false;
}

void InternalSensorFusionStandIn::checkAvailable(bool& gyro, bool& acc, bool& mag, bool& gnss,
                                                 double) {
  gyro = acc = mag = gnss = false;
}

std::vector<std::unique_ptr<IRotationEstimationFactory>> createRotationEstimationFactories() {
  std::vector<std::unique_ptr<IRotationEstimationFactory>> list;
  list.push_back(std::make_unique<Acc_And_Mag_At_0_Velocity_RotationEstimationFactory>());
  list.push_back(std::make_unique<Gps_and_Acc_at_high_velocities_RotationEstimationFactory>());
  list.push_back(std::make_unique<Gyro_acc_mag_at_Vno_RotationEstimationFactory>());
  list.push_back(std::make_unique<GPSAccHighVelNoBlur_RotationEstimationFactory>());
  list.push_back(std::make_unique<DeltaRotationEstimationFactory>());
  list.push_back(std::make_unique<GPSAccHighVelLowSD_RotationEstimationFactory>());
  list.push_back(std::make_unique<GPSAccDelta_RotationEstimationFactory>());
  list.push_back(std::make_unique<FixedVelocityDeltaRotationEstimationFactory>());
  list.push_back(std::make_unique<DeltaRotationParticleEstimationFactory>());
  list.push_back(std::make_unique<NoDeltaRotationEstimationFactory>());
  list.push_back(std::make_unique<UnitMatrix_RotationEstimationFactory>());
  return list;
}
