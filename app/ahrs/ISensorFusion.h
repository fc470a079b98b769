#ifndef ISENSORFUSION_H_INCLUDED
#define ISENSORFUSION_H_INCLUDED

#include "ISensor.h"
#include "records/ISensorData.h"

#include <string>
#include <vector>

// A flight-state engine: the program's own attitude estimation or the external sensor box.
// The flight-state sensor polls it on the main thread and forwards its records.
class ISensorFusion {
 public:
  // Sent as one byte to the sensor box: the numbers never change.
  enum CALIBRATION_EVENT {
    GYRO_RATE_CALIBRATION = 0,  // the device at rest, about 15 s
    APPLY_INSTALLATION = 1,     // three values: pitch, yaw, roll in degrees
    REVERT_INSTALLATION = 2,    // back to the angles last saved
    SAVE_INSTALLATION = 3,
  };

  // Pitch, yaw and roll of the installation in degrees.
  struct InstallationAngles {
    double pitch = 0.0;
    double yaw = 0.0;
    double roll = 0.0;
  };

  virtual void setFallbackSpeed(double speed) = 0;
  // The newest record of the type or null; owned by the engine.
  virtual ISensorData* getData(ISensorData::Type type) = 0;
  virtual bool isDataTypeSupported(ISensorData::Type type) = 0;
  virtual std::vector<ISensorData::Type> getSupportedDataTypes() = 0;
  virtual ISensor::WarningLevel getWarning(ISensorData::Type type) = 0;
  virtual std::string getSensorDetails() = 0;
  virtual unsigned getCalibrationVersion() = 0;
  virtual InstallationAngles getInstallationCalibration() = 0;
  // values may be null when count is 0.
  virtual void OnCalibrationEvent(CALIBRATION_EVENT event, const double* values,
                                  unsigned count) = 0;
  // True when new data arrived; the outputs carry a message for the user ("" for none).
  virtual bool Update(std::string& message, int& durationMs, bool& isWarning) = 0;
  virtual bool manualGyroCalibrationDone() = 0;
  virtual ~ISensorFusion() = default;
};

#endif
