/*
 * Holds the settings of a GDL90 receiver and builds sensors from them. The setup dialog edits the
 * ini section through FIELD_CODE, loadSetupFromIni reads that section into source and flavor, and
 * Create passes both to a new sensor, so settings must be loaded before Create to take effect.
 */
#include "gdl90/GDL90SensorFactory.h"

#include "IniFile.h"

#include <cstdio>
#include <cstdlib>

// Each entry is key, label, default and kind, and the escaped semicolons separate the choices of
// one entry. The keys must match those read in loadSetupFromIni, and the flavor choices the texts
// in flavorOf.
const wchar_t* const GDL90SensorFactory::FIELD_CODE =
    L"port,Port (UDP):,4000,INT;flavor,Flavor:,Generic\\;Talos\\;Levil\\;PilotAware\\;uAvionix,ONE_OF;"
    L"useSerial,Use Serial Port instead of UDP,0,BOOLEAN;deviceNode,Device Node: ,/dev/ttyUSB0,STRING;"
    L"baudRate,Baudrate: ,230400,INT;";

GDL90SensorFactory::GDL90SensorFactory(SensorManager* manager, SensorGUIHooks hooks,
                                       std::function<void(GDL90Sensor&)> calibrate)
    : manager(manager), hooks(std::move(hooks)), calibrate(std::move(calibrate)) {
  source.port = DEFAULT_PORT;
  source.baudRate = 230400;
}

std::vector<ISensorData::Type> GDL90SensorFactory::supportedTypes() {
  std::vector<ISensorData::Type> types;
  // These are the numeric values of ISensorData::Type, with 12, 14, 16 and 17 left out;
  // renumbering that enum changes what is supported.
  for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 19, 20})
    types.push_back(ISensorData::Type(t));
  return types;
}

bool GDL90SensorFactory::supports(ISensorData::Type type) {
  for (ISensorData::Type t : supportedTypes())
    if (t == type) return true;
  return false;
}

GDL90Flavor GDL90SensorFactory::flavorOf(const std::string& text) {
  if (text == "Talos") return GDL90Flavor::Talos;
  if (text == "Levil") return GDL90Flavor::Levil;
  if (text == "PilotAware") return GDL90Flavor::PilotAware;
  if (text == "uAvionix") return GDL90Flavor::uAvionix;
  return GDL90Flavor::Generic;
}

void GDL90SensorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  flavor = flavorOf(ini->get(section, "flavor"));
  // Only a nonzero number selects serial: "1" does, while "true" reads as 0 and means UDP.
  source.useSerial = std::atoi(ini->get(section, "useSerial").c_str()) != 0;
  if (source.useSerial) {
    source.deviceNode = ini->get(section, "deviceNode");
    source.baudRate = std::atoi(ini->get(section, "baudRate").c_str());
    return;
  }
  const long port = std::strtol(ini->get(section, "port").c_str(), nullptr, 10);
  // Checked before the cast to 16 bits, which would turn 69536 into 4000. Empty or non-numeric
  // text reads as 0 and so takes the default too.
  if (port < 1 || port > 65535) {
    std::fprintf(stderr, "GDL90: port %ld is no UDP port, using %d\n", port, DEFAULT_PORT);
    source.port = DEFAULT_PORT;
  } else {
    source.port = uint16_t(port);
  }
}

bool GDL90SensorFactory::setup(IniFile* ini, std::string section) {
  return hooks.edit(FIELD_CODE, ini, section);
}

std::unique_ptr<ISensor> GDL90SensorFactory::Create() {
  // The sensor gets its own copy of source, so a later load does not change it, but it keeps the
  // factory pointer and uses it in OnCalibrate, so the factory must outlive it.
  return std::make_unique<GDL90Sensor>(source, this, manager, flavor);
}
