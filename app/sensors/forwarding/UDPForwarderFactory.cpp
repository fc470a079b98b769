/*
 * Collects the settings for UDP forwarders, from a dialog or an ini section, and builds forwarders
 * from them. Loading also refreshes the map from types to default sensors, and each forwarder
 * created receives its own copy, so later refreshes don't reach it. A flag set by the dialog path
 * tells the next created forwarder to show the network set-up first.
 */
#include "forwarding/UDPForwarderFactory.h"

#include "IniFile.h"
#include "IniNumbers.h"
#include "SensorManager.h"
#include "forwarding/UDPForwarder.h"

#include <climits>

UDPForwarderFactory::UDPForwarderFactory(SensorManager* sensorManager, SensorSettingsDialog d,
                                         NetworkControl n)
    : manager(sensorManager), dialog(std::move(d)), network(std::move(n)) {}

void UDPForwarderFactory::recalculateTypeMapping() {
  typeSensors.clear();
  if (manager == nullptr) return;
  ISensor* nullSensor = manager->getSensorInterface(0);
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    ISensor* s = manager->getDefaultSensor(ISensorData::Type(t));
    if (s != nullptr && s != nullSensor) typeSensors[ISensorData::Type(t)] = s;
  }
}

bool UDPForwarderFactory::setup() {
  recalculateTypeMapping();
  if (!dialog) return false;
  IniFile ini;
  if (!dialog(ini, "", FIELD_CODE, "Forwarding.hti", true)) return false;
  loadSetupFromIni(&ini, "");
  // Must follow the load, which resets the flag.
  setUpByUser = true;
  return true;
}

bool UDPForwarderFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  setUpByUser = false;
  recalculateTypeMapping();
  // Without an ini the current settings stay, and the call still succeeds with a fresh type map.
  if (ini == nullptr) return true;
  useIpv6 = getIniLong(*ini, section, "Ipv6") != 0;
  useBroadcast = getIniLong(*ini, section, "Broadcast") != 0;
  targetAddress = ini->get(section, "TargetAddress");
  const long port = getIniLong(*ini, section, "TargetPort");
  // Where long is wider than int, a plain cast could turn a huge number into a plausible port, so
  // it is clamped first.
  targetPort = port < INT_MIN ? INT_MIN : port > INT_MAX ? INT_MAX : int(port);
  return true;
}

bool UDPForwarderFactory::saveSetupToIni(IniFile* ini, std::string section) {
  if (ini == nullptr) return false;
  ini->set(section, "Ipv6", useIpv6 ? "1" : "0");
  ini->set(section, "Broadcast", useBroadcast ? "1" : "0");
  ini->set(section, "TargetAddress", targetAddress);
  ini->set(section, "TargetPort", std::to_string(targetPort));
  return true;
}

std::unique_ptr<ISensorForwarder> UDPForwarderFactory::Create() {
  const bool setupFirst = setUpByUser;
  // The flag serves one forwarder; a second Create without another setup opens its socket without
  // the dialog.
  setUpByUser = false;
  return std::unique_ptr<ISensorForwarder>(new UDPForwarder(
      manager, network, useIpv6, useBroadcast, targetAddress, targetPort, typeSensors, setupFirst));
}
