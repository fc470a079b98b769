#ifndef NULLSENSOR_H_INCLUDED
#define NULLSENSOR_H_INCLUDED

#include "ISensor.h"

#include <array>
#include <memory>

class SensorManager;

// The sensor that is always there: sensor 0 of every loaded set-up, serving every type that no
// configured sensor serves with the default record of its record factory. Nothing changes
// between frames and every type is WRONG, so readers that look at the warning level do not
// trust the values.
class NullSensor : public ISensor {
 public:
  // The records come from the manager's record factories, which must all be registered.
  explicit NullSensor(SensorManager* manager);
  ~NullSensor() override;

  std::string getName() override;
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type type) override;
  // Null for a number outside 0 .. 20.
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  WarningLevel getWarning(ISensorData::Type type) override;

  bool isConnected() const { return false; }

 protected:
  // The position simulation writes into them in place.
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
  std::vector<ISensorData::Type> types;
};

#endif
