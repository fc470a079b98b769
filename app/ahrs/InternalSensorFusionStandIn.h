/*
 * Implements ISensorFusion with constant answers, so code written against the interface runs
 * unchanged with no estimation behind it. The constructor arguments are kept, and the read-outs
 * hand most of them back. Only setFallbackSpeed changes that state later; no call has to come
 * before another.
 */
#ifndef INTERNALSENSORFUSIONSTANDIN_H_INCLUDED
#define INTERNALSENSORFUSIONSTANDIN_H_INCLUDED

#include "ISensorFusion.h"
#include "RotationEstimationFactories.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Stands in for InternalSensorFusion, the program's own attitude estimation, until it is
// built: it takes the engine's settings, delivers no data, reports every type as WRONG, never
// has new data or a message, and finds no internal sensors.
class InternalSensorFusionStandIn : public ISensorFusion {
 public:
  // Repeats the fields and defaults of InternalSensorFusion::Settings, yet is a separate type: the
  // two don't convert into each other, so a default changed in one has to be changed in the other.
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

  // Three bools in a row: swapped arguments still compile, so check their order at each call.
  InternalSensorFusionStandIn(EstimatorTable estimators, std::string calibrationPath,
                              const Settings& settings, bool attitudeEstimation,
                              bool firstUpdateSourceDialog, bool externalSource);

  // Writes into the object's own copy, so getSettings shows the new speed while the caller's
  // Settings stay as they were.
  void setFallbackSpeed(double speed) override { settings.FallbackSpeed = speed; }
  // Null for each type, in line with isDataTypeSupported; callers must test the pointer before
  // use.
  ISensorData* getData(ISensorData::Type) override { return nullptr; }
  bool isDataTypeSupported(ISensorData::Type) override { return false; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
  ISensor::WarningLevel getWarning(ISensorData::Type) override { return ISensor::WRONG; }
  std::string getSensorDetails() override { return "Internal attitude estimation: not built.\n"; }
  unsigned getCalibrationVersion() override { return 0; }
  InstallationAngles getInstallationCalibration() override { return {}; }
  // The values are never read, so a null pointer or a zero count does no harm here.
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
  // Owned here: the estimators live exactly as long as this object.
  EstimatorTable estimators;
  std::string calibrationPath;
  Settings settings;
  bool attitudeEstimation;
  bool firstUpdateSourceDialog;
  bool externalSource;
};

#endif
