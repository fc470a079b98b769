#ifndef LOGFILEFORWARDER_H_INCLUDED
#define LOGFILEFORWARDER_H_INCLUDED

#include "records/ISensorData.h"
#include "ISensorForwarder.h"
#include "ISensorForwarderFactory.h"

#include <bitset>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ISensor;
class SensorManager;

// Records what its sensors renewed since the last write into a sensor log file, at most once per
// forward period and sensor; the index is appended when it ends. Main thread.
class LogFileForwarder : public ISensorForwarder {
 public:
  static constexpr int DEFAULT_FORWARD_PERIOD = 20;

  LogFileForwarder(std::string fileName, std::map<ISensorData::Type, ISensor*> typeSensors);
  ~LogFileForwarder() override;

  void forward(ISensor* sensor) override;
  void forwardUnchanged(ISensor* sensor) override;
  // Appends one record with the current clock, without period or pause.
  void forward(ISensorData::Type type, ISensorData* data);
  void setForwardPeriod(int ms) override { forwardPeriod = ms; }
  std::string getName() override { return "LogFileForwarder: " + fileName; }
  void setPause(bool pause) override { paused = pause; }
  bool fail() const { return failed; }

 private:
  std::string fileName;
  std::ofstream stream;
  bool failed = false;
  int forwardPeriod = DEFAULT_FORWARD_PERIOD;
  bool paused = false;
  std::map<ISensor*, std::vector<ISensorData::Type>> sensorTypes;
  std::map<ISensor*, uint32_t> lastForwardTime;
  // Kinds renewed since their last write.
  std::bitset<ISensorData::TYPE_COUNT> unwritten;

  void step(ISensor* sensor, bool updated);
};

// "LogFile": a recording of the sensors chosen now for each type into "Logs/<name>.dat".
// Lasts for the current run only (never persisted).
class LogFileForwarderFactory : public ISensorForwarderFactory {
 public:
  // askName: the name dialog (prompt, default text); false when it was cancelled.
  using NameDialog = std::function<bool(const std::wstring& prompt, std::wstring& name)>;

  // logsFolder: the absolute "Logs/" folder, with its trailing slash.
  LogFileForwarderFactory(SensorManager* manager, std::string logsFolder, NameDialog askName);

  bool setup() override;
  std::unique_ptr<ISensorForwarder> Create() override;
  std::string getName() override { return "LogFile"; }
  const std::string& getFileName() const { return fileName; }

  // Every byte other than 0-9, A-Z, a-z, "-" and "_" becomes "_" (a character of several
  // UTF-8 bytes several "_").
  static std::string cleanName(const std::string& utf8Name);
  // folder + name + ".dat", or with "-2", "-3", ... before ".dat" when that file exists: a
  // recording never overwrites another. "" when no free name was found.
  static std::string freePath(const std::string& folder, const std::string& name);

 private:
  SensorManager* manager;
  std::string logsFolder;
  NameDialog askName;
  std::string fileName;
  std::map<ISensorData::Type, ISensor*> typeSensors;
};

#endif
