/*
 * Builds UDP sensors from settings. loadSetupFromIni copies an ini section into the fields, setup
 * lets the user edit that section through the dialog, and Create passes the current fields to a
 * new sensor. Edited values therefore reach a sensor after the section has been loaded again.
 */
#include "forwarding/UDPSensorFactory.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "forwarding/UDPSensor.h"

#include <climits>

namespace {
// Where long has 64 bits a plain cast could wrap; here 3000000000 becomes 2147483647 instead.
int clampedInt(long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); }
}  // namespace

UDPSensorFactory::UDPSensorFactory(SensorManager* m, SensorSettingsDialog d, NetworkControl n)
    : manager(m), dialog(std::move(d)), network(std::move(n)) {}

void UDPSensorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  // Without an ini the fields keep their former values or the defaults.
  if (ini == nullptr) return;
  useIpv6 = getIniLong(*ini, section, "ipv6") != 0;
  bindPort = clampedInt(getIniLong(*ini, section, "bindPort"));
  bufferSize = clampedInt(getIniLong(*ini, section, "bufferSize"));
  timeout = clampedInt(getIniLong(*ini, section, "timeOut"));
}

bool UDPSensorFactory::setup(IniFile* ini, std::string section) {
  // The tests run left to right, so the ini is dereferenced and the dialog called only when both
  // exist. The fields are not touched here.
  return ini != nullptr && dialog && dialog(*ini, section, FIELD_CODE, "Forwarding.hti", false);
}

std::unique_ptr<ISensor> UDPSensorFactory::Create() {
  // The network control is copied, not moved, so the factory can create further sensors.
  return std::unique_ptr<ISensor>(new UDPSensor(manager, network, useIpv6, bindPort, bufferSize,
                                                getSupportedDataTypes(), timeout));
}

std::vector<ISensorData::Type> UDPSensorFactory::getSupportedDataTypes() {
  std::vector<ISensorData::Type> types;
  // Relies on the type values running from 0 to TYPE_COUNT - 1 without gaps.
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) types.push_back(ISensorData::Type(t));
  return types;
}

bool UDPSensorFactory::isDataTypeSupported(ISensorData::Type type) {
  return ISensorData::isValidType(type);
}
