#ifndef LOGFILESENSOR_H_INCLUDED
#define LOGFILESENSOR_H_INCLUDED

#include "ISensor.h"
#include "ISensorFactory.h"
#include "recording/SensorLogFile.h"
#include "SensorSettingsDialog.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SensorManager;

// Plays a sensor log file back as a sensor, following the sensor manager's playback state,
// speed and loop switch. A damaged file ends playback with a log line; it never reads outside
// the file's record stream.
class LogFileSensor : public ISeekableSensor {
 public:
  // messageBox: shows the one-time notice that playback is in use (may be unset).
  LogFileSensor(SensorManager* manager, std::string fileName, WarningLevel warningLevel,
                std::function<void(const std::wstring&)> messageBox = nullptr);
  ~LogFileSensor() override;

  std::string getName() override { return "LogFile: " + fileName; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type type) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
  WarningLevel getWarning(ISensorData::Type) override { return warningLevel; }
  bool OnCalibrate() override;
  const wchar_t* getCalibLabelOverride() const override { return L"Playback"; }
  bool isUsableForAutomaticLogging() const override { return false; }
  float getPlayPosition() override;
  void setPlayPosition(float fraction) override;

  bool isConnected() const { return !noIndex && !broken; }
  uint32_t getPlayTime() const { return playTime; }
  int getRecordCount() const { return int(index.offsets.size()); }

  // The record to show at play time p, searching from record c: an interpolation search in
  // the relative times, clamped to the range, falling back to a binary search; the first of a
  // group of equal times. Times need not be ordered (a damaged file): the answer then is some
  // record in range.
  static int findRecord(const std::vector<uint32_t>& times, uint32_t p, int c);

 private:
  static constexpr double FRESH_SECS = 5.0;

  bool readSample();
  bool readRecord(int number);
  uint32_t lastTime() const;
  void fold(uint32_t& time) const;
  void giveUp(const std::string& why);
  // The play time jumped (a seek, a loop, a stop): the manager hears of it, and the records
  // read so far, belonging to another time, are no readings unless keepShown (a stop).
  void jumped(bool keepShown);

  SensorManager* manager;
  std::string fileName;
  WarningLevel warningLevel;
  std::function<void(const std::wstring&)> messageBox;
  std::ifstream stream;
  SensorLogHeader header;
  SensorLogIndex index;
  bool noIndex = true;
  bool broken = false;
  std::vector<ISensorData::Type> supportedTypes;
  std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
  std::array<bool, ISensorData::TYPE_COUNT> updated{};
  std::array<double, ISensorData::TYPE_COUNT> lastReceived{};
  std::vector<char> payload;
  uint32_t playTime = 0;
  uint32_t lastWallTime = 0;
  int currentRecord = 0;
  int lastRecord = -1;
  int resetCursor = 0;
  double now = 0.0;
  bool messageShown = false;
  bool playedOnce = false;
  // Set by a jump: the group at the new play time is read even where it is the one read last.
  bool reread = false;
};

// "LogFile": plays a recording of the Logs folder. Keys "fileName" (a bare name ending in
// ".dat"), "level" ("WRONG", "MAYBE_WRONG", "GOOD") and "folder" (shown only).
class LogFileSensorFactory : public ISensorFactory {
 public:
  LogFileSensorFactory(SensorManager* manager, std::string logsFolder, SensorSettingsDialog dialog,
                       std::function<void(const std::wstring&)> messageBox);

  void loadSetupFromIni(IniFile* ini, std::string section) override;
  bool setup(IniFile* ini, std::string section) override;
  std::unique_ptr<ISensor> Create() override;
  std::string getName() override { return "LogFile"; }
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  bool isDataTypeSupported(ISensorData::Type) override { return true; }

  const std::string& getFileName() const { return fileName; }
  // Whether the text may name a recording: a bare name (no "/", "\\" or "..") ending in ".dat".
  static bool isSafeLogName(const std::string& name);
  // The editor's field code, listing the recordings of the folder.
  std::wstring fieldCode() const;

 private:
  SensorManager* manager;
  std::string logsFolder;
  SensorSettingsDialog dialog;
  std::function<void(const std::wstring&)> messageBox;
  std::string fileName;
  ISensor::WarningLevel warningLevel = ISensor::WRONG;
};

// A recording's folder entry: not a folder, and the name ends in ".dat" in any letter case.
bool isLogFile(const std::string& name, bool isDirectory);
// The recordings of a folder, sorted by name.
std::vector<std::string> listLogFiles(const std::string& folder);

#endif
