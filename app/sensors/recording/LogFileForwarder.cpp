/*
 * Records sensor data into a log file and, through the factory, chooses that file and the sensors.
 * The factory's setup must succeed before Create, which hands its path and sensor map to a new
 * LogFileForwarder. From then on both sensor calls go through step, which marks renewed kinds and
 * writes the marked ones once the period has passed. The destructor closes the file and has it
 * indexed.
 */
#include "recording/LogFileForwarder.h"

#include "Geodesy.h"
#include "ISensor.h"
#include "recording/SensorLogFile.h"
#include "SensorManager.h"
#include "Timing.h"
#include "StringUtils.h"

#include <cstdio>
#include <sys/stat.h>

LogFileForwarder::LogFileForwarder(std::string name,
                                   std::map<ISensorData::Type, ISensor*> typeSensors)
    : fileName(std::move(name)) {
  const uint32_t now = uint32_t(getMilliSecs());
  for (const auto& entry : typeSensors) {
    if (entry.second == nullptr) continue;
    sensorTypes[entry.second].push_back(entry.first);
    // Set back by two periods so that the first forward below passes the period test at once;
    // unsigned arithmetic copes with a clock close to zero.
    lastForwardTime[entry.second] = now - uint32_t(2 * forwardPeriod);
  }
  stream.open(fileName, std::ios::binary | std::ios::trunc);
  if (!stream) {
    failed = true;
    return;
  }
  writeSensorLogHeader(stream);
  failed = stream.fail();
  for (const auto& entry : sensorTypes) forward(entry.first);
}

LogFileForwarder::~LogFileForwarder() {
  sensorTypes.clear();
  lastForwardTime.clear();
  const bool opened = stream.is_open();
  // The index is calculated from the file name, so the buffered records must be in the file before
  // that starts.
  stream.close();
  if (!opened) return;
  std::printf("Writing Logfile index...\n");
  calculateLogIndex(fileName);
  std::printf("Complete\n");
}

void LogFileForwarder::forward(ISensor* sensor) { step(sensor, true); }

void LogFileForwarder::forwardUnchanged(ISensor* sensor) { step(sensor, false); }

void LogFileForwarder::step(ISensor* sensor, bool updated) {
  // While paused, renewals are not even marked, so they are not written afterwards.
  if (sensor == nullptr || paused || failed) return;
  auto it = sensorTypes.find(sensor);
  if (it == sensorTypes.end()) return;
  // A kind renewed in a frame between two writes goes with the next one: a record skipped for
  // the period would be missing from the recording for good.
  if (updated) {
    // Marking comes before the period test. With a period of 20, a kind renewed 10 ms after a
    // write stays marked and goes out at the first call more than 20 ms after it, even one from
    // forwardUnchanged. One bit per type is enough, since the constructor's map gives each type a
    // single sensor.
    for (ISensorData::Type type : it->second) {
      if (sensor->lastTimeUpdated(type)) unwritten.set(size_t(type));
    }
  }
  const uint32_t now = uint32_t(getMilliSecs());
  uint32_t& last = lastForwardTime[sensor];
  if (TimeDiff(now, last) <= forwardPeriod) return;
  last = now;
  for (ISensorData::Type type : it->second) {
    if (!unwritten.test(size_t(type))) continue;
    unwritten.reset(size_t(type));
    forward(type, sensor->getData(type));
  }
}

void LogFileForwarder::forward(ISensorData::Type type, ISensorData* data) {
  if (data == nullptr || failed) return;
  const uint32_t time = uint32_t(getMilliSecs());
  int length = 0;
  const uint8_t* payload = data->serialize(&length);
  if (payload == nullptr || length < 0) return;
  writeSensorLogRecord(stream, time, type, payload, length);
}

LogFileForwarderFactory::LogFileForwarderFactory(SensorManager* m, std::string folder,
                                                 NameDialog dialog)
    : manager(m), logsFolder(std::move(folder)), askName(std::move(dialog)) {}

std::string LogFileForwarderFactory::cleanName(const std::string& utf8Name) {
  std::string clean = utf8Name;
  for (char& c : clean) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == '-' || c == '_';
    if (!ok) c = '_';
  }
  return clean;
}

std::string LogFileForwarderFactory::freePath(const std::string& folder, const std::string& name) {
  struct stat st;
  for (int n = 1; n < 10000; ++n) {
    const std::string path = folder + name + (n == 1 ? "" : "-" + std::to_string(n)) + ".dat";
    // A failing stat is taken to mean that the name is free. The names tried are name.dat,
    // name-2.dat and so on up to name-9999.dat.
    if (stat(path.c_str(), &st) != 0) return path;
  }
  return "";
}

bool LogFileForwarderFactory::setup() {
  typeSensors.clear();
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
    ISensor* s = manager ? manager->getDefaultSensor(ISensorData::Type(t)) : nullptr;
    if (s != nullptr) typeSensors[ISensorData::Type(t)] = s;
  }
  if (!askName) return false;
  std::wstring name = L"Logfile";
  const std::wstring prompt =
      L"Please enter the new logfile name (characters: 0-9,A-Z,a-z,-,_):\n(Folder: " +
      convertUtf8ToWString(logsFolder) + L")";
  if (!askName(prompt, name)) return false;
  const std::string clean = cleanName(convertWStringToUtf8String(name));
  if (clean.empty()) {
    if (manager) manager->log("LogFile: an empty name was refused.");
    return false;
  }
  // The result is ignored because the folder usually exists already; if it cannot be made, opening
  // the file fails later and sets failed.
  mkdir(logsFolder.c_str(), 0755);
  fileName = freePath(logsFolder, clean);
  return !fileName.empty();
}

std::unique_ptr<ISensorForwarder> LogFileForwarderFactory::Create() {
  // The constructor truncates the file at this path, so each recording needs its own setup to get
  // a free name.
  return std::unique_ptr<ISensorForwarder>(new LogFileForwarder(fileName, typeSensors));
}
