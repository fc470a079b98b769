#ifndef SENSORFACTORYSTANDIN_H_INCLUDED
#define SENSORFACTORYSTANDIN_H_INCLUDED

#include "NoSetupGUISensorFactory.h"

#include <initializer_list>

class SensorManager;

// Holds a sensor factory position until its real kind is built: the kind's name and type list,
// so stored set-ups keep their meaning, no settings dialog (setup is refused) and a null sensor
// for every section that names it. Each kind's stand-in is a header of its own named for it.
class SensorFactoryStandIn : public NoSetupGUISensorFactory {
 public:
  SensorFactoryStandIn(SensorManager* manager, std::vector<ISensorData::Type> supportedTypes,
                       std::string name);

  bool setup(IniFile* ini, std::string section) override;
  std::unique_ptr<ISensor> Create() override;

  // The 21 type numbers in ascending order.
  static std::vector<ISensorData::Type> allTypes();
  static std::vector<ISensorData::Type> typesOf(std::initializer_list<int> numbers);

 private:
  SensorManager* manager;
};

#endif
