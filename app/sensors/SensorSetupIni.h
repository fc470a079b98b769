#ifndef SENSORSETUPINI_H_INCLUDED
#define SENSORSETUPINI_H_INCLUDED

// The sensor part of "data/config.ini" and the edits the set-up dialog and the profiles make
// on it. Global keys: "SensorCount" (sensors including the null sensor 0), "D0" .. "D20" (the
// sensor number serving each record type), "ForwarderCount". Sensor section "S<i>" (i from 1)
// holds "FactoryIndex", "FactoryName" and the kind's own keys; forwarder section "F<j>" (j from
// 0) holds "ForwarderFactory", "ForwarderFactoryName" and the kind's own keys. The sensor made
// from "S<i>" is sensor number i. These edits work on the given IniFile only, never on disk.

#include "ISensorFactory.h"

#include <memory>
#include <string>
#include <vector>

class IniFile;

using SensorFactoryList = std::vector<std::unique_ptr<ISensorFactory>>;

namespace sensorini {

// The most sensors a set-up holds, the null sensor included.
constexpr int MAX_SENSORS = 64;
// The most forwarder sections read.
constexpr int MAX_FORWARDERS = 64;

std::string sensorSection(int i);
std::string forwarderSection(int j);
std::string typeKey(int type);

// The factory that section "S<i>" names, or null when there is no such section or its
// "FactoryIndex" names no factory.
ISensorFactory* factoryOfSection(const IniFile& ini, int i, const SensorFactoryList& factories);

// The number of sensor positions a load builds: "SensorCount", limited to the highest "S<i>"
// present + 1 and to MAX_SENSORS; at least 1 (the null sensor).
int usableSensorCount(const IniFile& ini);

// The one sensor number that serves every type served by a real sensor; 0 when two differ or
// every type is on the null sensor.
int findUsedSensorFactory(const IniFile& ini);

// sensor > 0: "D<n>" = sensor for every type its section's factory supports (nothing when the
// section names no factory); sensor <= 0: every "D<n>" = 0.
void setAllPossibleDefaults(IniFile& ini, int sensor, const SensorFactoryList& factories);

// Adds a sensor of factory k as section number listLength (the length of the dialog's sensor
// list, null sensor included): the factory's setup runs on it; when accepted, "FactoryName"
// and "FactoryIndex" are written. False when k names no factory or the setup was not accepted.
bool addSensor(IniFile& ini, int listLength, int k, const SensorFactoryList& factories);

// Removes sensor i >= 1 of listLength: later sections move down one, "SensorCount" becomes
// listLength - 1, "D<n>" naming i become 0 and those above i go down one.
void removeSensor(IniFile& ini, int i, int listLength);

// Replaces every sensor by one of factory k that serves every type it supports; false (nothing
// changed but what the factory's setup wrote) when k names no factory or the setup was not
// accepted.
bool useOneSensor(IniFile& ini, int listLength, int k, const SensorFactoryList& factories);

// "D<type>" = sensor when sensor is 0 or its factory supports the type, else 0; returns
// whether the type went to the sensor asked for.
bool assignType(IniFile& ini, int type, int sensor, const SensorFactoryList& factories);

// Runs the setup of sensor i's factory on its section; false when there is none or it was not
// accepted.
bool editSensor(IniFile& ini, int i, const SensorFactoryList& factories);

}  // namespace sensorini

#endif
