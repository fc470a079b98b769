/*
 * Answers the factory questions for sensor kinds that have no settings, from a type list and a
 * name fixed at construction.
 */
#include "NoSetupGUISensorFactory.h"

NoSetupGUISensorFactory::NoSetupGUISensorFactory(std::vector<ISensorData::Type> supportedTypes,
                                                 std::string name)
    : supportedTypes(std::move(supportedTypes)), name(std::move(name)) {
  // The this-> is needed because the parameter of the same name has already been moved from. A
  // type out of range stays in the list but gets no flag.
  for (ISensorData::Type type : this->supportedTypes) {
    if (ISensorData::isValidType(type)) supported[size_t(type)] = true;
  }
}

void NoSetupGUISensorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
}

bool NoSetupGUISensorFactory::setup(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
  return true;
}

std::string NoSetupGUISensorFactory::getName() {
  return name;
}

std::vector<ISensorData::Type> NoSetupGUISensorFactory::getSupportedDataTypes() {
  return supportedTypes;
}

bool NoSetupGUISensorFactory::isDataTypeSupported(ISensorData::Type type) {
  // The range check comes first because the type is then used as an array index.
  return ISensorData::isValidType(type) && supported[size_t(type)];
}
