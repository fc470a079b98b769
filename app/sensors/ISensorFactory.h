#ifndef ISENSORFACTORY_H_INCLUDED
#define ISENSORFACTORY_H_INCLUDED

#include "records/ISensorData.h"

#include <memory>
#include <string>
#include <vector>

class IniFile;
class ISensor;

// One kind of sensor: its settings in a sensor section ("S<i>" of "data/config.ini") and its
// creation. The position at which a factory is registered is stored as "FactoryIndex".
class ISensorFactory {
 public:
  virtual void OnScreenChanged() {}
  // Reads the kind's own keys of the section; called right before Create.
  virtual void loadSetupFromIni(IniFile* ini, std::string section) = 0;
  // Runs the kind's settings editor on the section; true when accepted.
  virtual bool setup(IniFile* ini, std::string section) = 0;
  // A new sensor from the settings last loaded or edited; the caller owns it. Never null.
  virtual std::unique_ptr<ISensor> Create() = 0;
  // Stored as "FactoryName".
  virtual std::string getName() = 0;
  virtual std::vector<ISensorData::Type> getSupportedDataTypes() = 0;
  virtual bool isDataTypeSupported(ISensorData::Type type) = 0;
  virtual ~ISensorFactory() = default;
};

#endif
