#ifndef INTERNALSENSORFUSIONSTANDIN_H_INCLUDED
#define INTERNALSENSORFUSIONSTANDIN_H_INCLUDED

#include "IRotationEstimationFactory.h"
#include "ISensorFusion.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Stands in for InternalSensorFusion, the program's own attitude estimation, until it is
// built: it takes the engine's settings, delivers no data, reports every type as WRONG, never
// has new data or a message, and finds no internal sensors.
class InternalSensorFusionStandIn : public ISensorFusion {
 public:
  struct Settings {
    int timeout = 2000;
    int receiveBufferSize = 512;
    double slerpPerSecond = 0.7;
    double RollContribution = 0.25;
    double FallbackSpeed = 120.0;
    double AccSigma = 0.33;
    double MagSigma = 0.33;
    double AngularSigma = 1.5;
    bool UseGPSFilter = true;
    double MaxAcc = 1.0;
    double gpsK = 1.0;
    int estimationMode = 0;
    IRotationEstimationFactory::Type estimatorType = IRotationEstimationFactory::Type(0);
    double autoCalibFactor = 0.4;
    double restAccThreshhold = 0.1;
    double restGyrThreshhold = 0.24;
    double autoCalibRecoveryTime = 36000.0;
  };
  using EstimatorTable =
      std::array<std::unique_ptr<IRotationEstimation>, IRotationEstimationFactory::TYPE_COUNT>;

  InternalSensorFusionStandIn(EstimatorTable estimators, std::string calibrationPath,
                              const Settings& settings, bool attitudeEstimation,
                              bool firstUpdateSourceDialog, bool externalSource);

  void setFallbackSpeed(double speed) override { settings.FallbackSpeed = speed; }
  ISensorData* getData(ISensorData::Type) override { return nullptr; }
  bool isDataTypeSupported(ISensorData::Type) override { return false; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
  ISensor::WarningLevel getWarning(ISensorData::Type) override { return ISensor::WRONG; }
  std::string getSensorDetails() override { return "Internal attitude estimation: not built.\n"; }
  unsigned getCalibrationVersion() override { return 0; }
  InstallationAngles getInstallationCalibration() override { return {}; }
  void OnCalibrationEvent(CALIBRATION_EVENT, const double*, unsigned) override {}
  bool Update(std::string& message, int& durationMs, bool& isWarning) override;
  bool manualGyroCalibrationDone() override { return false; }

  // Which internal sensors deliver data; waits at most maxWaitSeconds for the sources.
  void checkAvailable(bool& gyro, bool& acc, bool& mag, bool& gnss, double maxWaitSeconds);

  const Settings& getSettings() const { return settings; }
  bool isAttitudeEstimation() const { return attitudeEstimation; }
  bool isExternalSource() const { return externalSource; }
  bool hasFirstUpdateSourceDialog() const { return firstUpdateSourceDialog; }

 private:
  EstimatorTable estimators;
  std::string calibrationPath;
  Settings settings;
  bool attitudeEstimation;
  bool firstUpdateSourceDialog;
  bool externalSource;
};

// Stand-ins for the eleven estimator kinds: their names and types; create gives null.
template <IRotationEstimationFactory::Type TYPE>
class RotationEstimationFactoryStandIn : public IRotationEstimationFactory {
 public:
  std::unique_ptr<IRotationEstimation> create() override { return nullptr; }
  std::string getName() override;
  Type getType() override { return TYPE; }
};

using Acc_And_Mag_At_0_Velocity_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY>;
using Gps_and_Acc_at_high_velocities_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES>;
using Gyro_acc_mag_at_Vno_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO>;
using GPSAccHighVelNoBlur_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::GPS_ACC_HIGH_VEL_NO_BLUR>;
using DeltaRotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::DELTA_ROTATION>;
using GPSAccHighVelLowSD_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::GPS_ACC_HIGH_VEL_LOW_SD>;
using GPSAccDelta_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::GPS_ACC_DELTA>;
using FixedVelocityDeltaRotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATION>;
using DeltaRotationParticleEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::DELTA_ROTATION_PARTICLE>;
using NoDeltaRotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::NO_DELTA_ROTATION>;
using UnitMatrix_RotationEstimationFactory =
    RotationEstimationFactoryStandIn<IRotationEstimationFactory::UNIT_MATRIX>;

// The eleven estimator factories, position = type.
std::vector<std::unique_ptr<IRotationEstimationFactory>> createRotationEstimationFactories();

#endif
