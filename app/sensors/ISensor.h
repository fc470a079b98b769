#ifndef ISENSOR_H_INCLUDED
#define ISENSOR_H_INCLUDED

#include "records/ISensorData.h"

#include <string>
#include <vector>

// A live source of sensor records: keeps the newest record per type and reports a warning
// level per type. The sensor manager polls every configured sensor once per frame on the main
// thread; readers borrow records through getData until the sensor's next Update.
class ISensor {
 public:
  // Larger is worse; levels combine by their maximum.
  enum WarningLevel { GOOD = 0, MAYBE_WRONG = 1, WRONG = 2 };

  virtual std::string getName() = 0;
  // Takes in what arrived since the last call; true when new data arrived.
  virtual bool Update() = 0;
  // Despite the name a flag: true when the record of that type was renewed by the most recent
  // Update.
  virtual bool lastTimeUpdated(ISensorData::Type type) = 0;
  // The newest record of that type, or null. Owned by the sensor.
  virtual ISensorData* getData(ISensorData::Type type) = 0;
  virtual bool isDataTypeSupported(ISensorData::Type type) = 0;
  virtual std::vector<ISensorData::Type> getSupportedDataTypes() = 0;
  virtual WarningLevel getWarning(ISensorData::Type type) = 0;

  // The sensor set-up dialog opens and closes.
  virtual void OnSetup() {}
  virtual void OnSetupExit() {}
  // The calibration button was pressed; true when this sensor handled it.
  virtual bool OnCalibrate() { return false; }
  // A free-form status text for the warning lamp's sensor list.
  virtual std::string getSensorDetails() { return "-"; }
  // The calibration button's label while this sensor serves attitude, or null.
  virtual const wchar_t* getCalibLabelOverride() const { return nullptr; }
  virtual void OnScreenChanged() {}
  // Whether the logbook may start and stop automatic logging from this sensor's ground speed.
  virtual bool isUsableForAutomaticLogging() const { return false; }

  virtual ~ISensor() = default;
};

// A sensor that plays a recording and can be positioned. It offers itself with
// SensorManager::registerSeekableSensor while it is constructed.
class ISeekableSensor : public ISensor {
 public:
  // The position in the recording as a fraction 0 .. 1.
  virtual float getPlayPosition() = 0;
  virtual void setPlayPosition(float fraction) = 0;
};

#endif
