#ifndef NOSETUPGUISENSORFACTORY_H_INCLUDED
#define NOSETUPGUISENSORFACTORY_H_INCLUDED

#include "ISensorFactory.h"

#include <array>

// The factory base of sensor kinds without settings: the settings dialog is accepted at once
// and writes nothing. Derived kinds create their own sensors.
class NoSetupGUISensorFactory : public ISensorFactory {
 public:
  NoSetupGUISensorFactory(std::vector<ISensorData::Type> supportedTypes, std::string name);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  std::string getName() override;
  // The list in construction order.
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  // False for every type outside 0 .. 20.
  bool isDataTypeSupported(ISensorData::Type type) override;

 private:
  std::vector<ISensorData::Type> supportedTypes;
  std::string name;
  std::array<bool, ISensorData::TYPE_COUNT> supported{};
};

#endif
