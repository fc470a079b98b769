#include "recording/LogFileSensor.h"

#include "records/Attitude_Data.h"
#include "RegularFile.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "records/factories/SensorDataFactories.h"
#include "records/factories/ISensorDataFactory.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// Bounds the interpolation search before it falls back to a binary search.
constexpr int MAX_INTERPOLATION_STEPS = 64;

int interpolate(const std::vector<uint32_t>& t, uint32_t p, int low, int high) {
  if (low >= high) return low;
  if (t[size_t(high)] <= t[size_t(low)]) return low + (high - low) / 2;
  const float f = (float(p) - float(t[size_t(low)])) /
                  (float(t[size_t(high)]) - float(t[size_t(low)])) * float(high - low);
  const long m = low + std::lround(std::isfinite(f) ? f : 0.0f);
  return int(std::clamp<long>(m, low, high));
}

int groupStart(const std::vector<uint32_t>& t, int r) {
  while (r > 0 && t[size_t(r - 1)] == t[size_t(r)]) --r;
  return r;
}
}  // namespace

LogFileSensor::LogFileSensor(SensorManager* m, std::string path, WarningLevel level,
                             std::function<void(const std::wstring&)> box)
    : manager(m), fileName(std::move(path)), warningLevel(level), messageBox(std::move(box)) {
  lastReceived.fill(-std::numeric_limits<double>::infinity());
  openRegularFile(stream, fileName);
  std::string error;
  if (stream) {
    uint64_t size = streamSize(stream);
    bool valid = readSensorLogHeader(stream, size, header, error);
    // A recording that was not closed (crash, power loss) gets its index now.
    if (valid && header.indexOffset == 0) {
      stream.close();
      calculateLogIndex(fileName);
      openRegularFile(stream, fileName);
      size = streamSize(stream);
      valid = readSensorLogHeader(stream, size, header, error);
    }
    std::printf("indexOffset: %i\n", int(header.indexOffset));
    noIndex = !valid || header.indexOffset == 0 ||
              !readSensorLogIndex(stream, size, header, index, error);
    if (noIndex) {
      index = SensorLogIndex();
      if (manager) manager->log("LogFile: " + fileName + ": " + error + "; nothing to play.");
    }
  }
  if (!noIndex) {
    for (ISensorData::Type t : header.types) {
      if (!records[size_t(t)]) supportedTypes.push_back(t);
      records[size_t(t)] = createSensorDataFactory(t)->Create();
    }
  } else {
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
      supportedTypes.push_back(ISensorData::Type(t));
      records[size_t(t)] = createSensorDataFactory(t)->Create();
    }
  }
  lastWallTime = uint32_t(getMilliSecs());
  now = getSecs();
  // The first group is read now, so its data is there from the start; the first Update
  // reports it as new.
  readSample();
  if (manager) manager->registerSeekableSensor(this);
}

LogFileSensor::~LogFileSensor() = default;

void LogFileSensor::jumped(bool keepShown) {
  // A recording of one instant has nowhere to jump to: its one group stays.
  if (lastTime() == 0) return;
  // A value from before the jump would stand as one of the new time until its type comes again.
  if (!keepShown) lastReceived.fill(-std::numeric_limits<double>::infinity());
  reread = true;
  if (manager) manager->tellPlaybackJump();
}

void LogFileSensor::giveUp(const std::string& why) {
  broken = true;
  if (manager) manager->log("LogFile: " + fileName + ": " + why + "; playback ends.");
}

uint32_t LogFileSensor::lastTime() const {
  return index.times.empty() ? 0 : index.times.back();
}

void LogFileSensor::fold(uint32_t& time) const {
  const uint32_t last = lastTime();
  if (time <= last) return;
  const bool loop = manager ? manager->getPlaybackLoop() : true;
  time = (loop && last > 0) ? (time - 1) % last + 1 : last;
}

bool LogFileSensor::Update() {
  if (!messageShown) {
    messageShown = true;
    if (messageBox) {
      messageBox(L"A logfile is in use.\nThe visualizations do NOT represent the actual situation.");
    }
  }
  now = getSecs();
  const int n = getRecordCount();
  if (n == 0 || broken) return false;
  if (!playedOnce) {
    // The group read at construction, reported once.
    playedOnce = true;
    return std::find(updated.begin(), updated.end(), true) != updated.end();
  }
  updated.fill(false);
  const uint32_t clock = uint32_t(getMilliSecs());
  const SensorManager::PLAYBACK_STATE state =
      manager ? manager->getPlaybackState() : SensorManager::PLAYBACK_PLAYING;
  const uint32_t previous = playTime;
  if (state == SensorManager::PLAYBACK_PLAYING) {
    const uint32_t elapsed = clock - lastWallTime;
    const float speed = manager ? manager->getPlaybackSpeed() : 1.0f;
    const float step = float(elapsed) * (std::isfinite(speed) && speed > 0 ? speed : 0.0f);
    playTime += step >= 4294967295.0f ? 0xFFFFFFFFu - playTime : uint32_t(step);
    fold(playTime);
  } else if (state == SensorManager::PLAYBACK_STOPPED) {
    playTime = 0;
  }
  // Paused or stopped, the picture stands still by the pilot's choice: what is shown stays (a
  // kind the recording had already stopped stays gone). At the end of a recording that does not
  // loop nothing is renewed any more: its values go as a silent source's do.
  const bool stopped = state == SensorManager::PLAYBACK_STOPPED;
  if (state != SensorManager::PLAYBACK_PLAYING) {
    for (double& t : lastReceived) {
      if (now - t < FRESH_SECS) t = now;
    }
  }
  lastWallTime = clock;
  // Play time only goes back by a jump: a loop to the start or a stop (at the end of a recording
  // that does not loop it stays there). A stop keeps what it showed; its first group is read.
  if (playTime < previous) jumped(stopped);
  // A recording of one instant plays its first group only.
  if (lastTime() == 0) return false;

  const std::vector<uint32_t>& t = index.times;
  const int c = std::clamp(currentRecord, 0, n - 1);
  const int next = std::min(c + 1, n - 1);
  const int64_t away = std::llabs(int64_t(playTime) - int64_t(t[size_t(c)]));
  const int64_t gap = std::llabs(int64_t(t[size_t(c)]) - int64_t(t[size_t(next)]));
  // Nothing new is due while the play time is nearer the record read last than that record's
  // gap to the next one; a play time that reached the next record's time reads it (else the
  // last record would never play where playback stops at the end).
  const bool reachedNext = next != c && playTime >= t[size_t(next)];
  if (away <= gap && !reachedNext && !reread) return false;
  currentRecord = findRecord(t, playTime, c);
  return readSample();
}

int LogFileSensor::findRecord(const std::vector<uint32_t>& t, uint32_t p, int c) {
  const int n = int(t.size());
  if (n == 0) return 0;
  c = std::clamp(c, 0, n - 1);
  int low = p < t[size_t(c)] ? 0 : c;
  int high = p < t[size_t(c)] ? c : n - 1;
  int m = interpolate(t, p, low, high);
  for (int step = 0; step < MAX_INTERPOLATION_STEPS; ++step) {
    if (p > t[size_t(m)]) {
      low = m;
    } else {
      high = m;
    }
    if (low == high) return groupStart(t, high);
    const int nextM = interpolate(t, p, low, high);
    if (nextM == m) return groupStart(t, m);
    m = nextM;
  }
  // No convergence (times out of order): halve the range instead.
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (p > t[size_t(mid)]) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return groupStart(t, p > t[size_t(low)] ? high : low);
}

bool LogFileSensor::readRecord(int number) {
  const uint32_t offset = index.offsets[size_t(number)];
  stream.clear();
  stream.seekg(offset);
  unsigned char head[12];
  if (!stream.read(reinterpret_cast<char*>(head), 12)) {
    giveUp("record " + std::to_string(number) + " cannot be read");
    return false;
  }
  auto u32 = [&](int at) {
    return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
           uint32_t(head[at + 3]) << 24;
  };
  const uint32_t type = u32(4);
  const int32_t length = int32_t(u32(8));
  if (type >= uint32_t(ISensorData::TYPE_COUNT) || !records[type] || length < 0 ||
      uint64_t(offset) + 12 + uint64_t(length) > header.indexOffset) {
    giveUp("record " + std::to_string(number) + " is damaged");
    return false;
  }
  payload.resize(size_t(length));
  if ((length > 0 && !stream.read(payload.data(), length)) ||
      !records[type]->deserialize(payload.data(), length)) {
    giveUp("record " + std::to_string(number) + " is damaged");
    return false;
  }
  lastReceived[type] = now;
  updated[type] = true;
  return true;
}

bool LogFileSensor::readSample() {
  const int n = getRecordCount();
  if (n == 0 || broken || !stream.is_open() || (currentRecord == lastRecord && !reread))
    return false;
  reread = false;
  const std::vector<uint32_t>& t = index.times;
  // Attitude resets are never skipped: a jump over one lands on it.
  if (!index.resets.empty() && lastRecord >= 0) {
    const uint64_t cycle = uint64_t(lastTime()) + 1;
    const uint32_t from = t[size_t(lastRecord)];
    auto d = [&](int x) {
      const uint32_t tx = t[size_t(x)];
      return tx >= from ? uint64_t(tx - from) : uint64_t(tx) + cycle - from;
    };
    const size_t k = size_t(resetCursor + 1) % index.resets.size();
    const int r = int(index.resets[k]);
    if (d(r) != 0 && d(r) <= d(currentRecord)) {
      resetCursor = int(k);
      currentRecord = r;
      playTime = t[size_t(r)];
    }
  }
  const int previous = lastRecord;
  // A group of records with one time is published together.
  int i = currentRecord;
  while (true) {
    if (!readRecord(i)) return false;
    lastRecord = currentRecord = i;
    if (i + 1 >= n || t[size_t(i + 1)] != t[size_t(i)]) break;
    ++i;
  }
  // The play position went back (loop or seek): attitude consumers start anew.
  if (previous > currentRecord && records[ISensorData::ATTITUDE_DATA]) {
    static_cast<Attitude_Data*>(records[ISensorData::ATTITUDE_DATA].get())->resetMode =
        Attitude_Data::RESET_TO_UNIT_MATRICES;
  }
  return true;
}

bool LogFileSensor::lastTimeUpdated(ISensorData::Type type) {
  return ISensorData::isValidType(type) && updated[size_t(type)];
}

bool LogFileSensor::isDataTypeSupported(ISensorData::Type type) {
  return ISensorData::isValidType(type) && records[size_t(type)] &&
         now - lastReceived[size_t(type)] <= FRESH_SECS;
}

ISensorData* LogFileSensor::getData(ISensorData::Type type) {
  return isDataTypeSupported(type) ? records[size_t(type)].get() : nullptr;
}

bool LogFileSensor::OnCalibrate() {
  if (manager) manager->showPlaybackGUI();
  return true;
}

float LogFileSensor::getPlayPosition() {
  const uint32_t last = lastTime();
  return last == 0 ? 0.0f : float(playTime) / float(last);
}

void LogFileSensor::setPlayPosition(float fraction) {
  if (getRecordCount() == 0) return;
  const float f = std::isfinite(fraction) && fraction > 0 ? fraction : 0.0f;
  const float target = f * float(lastTime());
  playTime = target >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(target);
  fold(playTime);
  jumped(false);
}

// ---- The factory

bool isLogFile(const std::string& name, bool isDirectory) {
  if (isDirectory || name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& ch : end) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return end == ".DAT";
}

std::vector<std::string> listLogFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    struct stat st;
    const bool isDir = stat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (isLogFile(name, isDir)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

LogFileSensorFactory::LogFileSensorFactory(SensorManager* m, std::string folder,
                                           SensorSettingsDialog d,
                                           std::function<void(const std::wstring&)> box)
    : manager(m), logsFolder(std::move(folder)), dialog(std::move(d)), messageBox(std::move(box)) {}

bool LogFileSensorFactory::isSafeLogName(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos &&
         isLogFile(name, false) && name.size() > 4;
}

void LogFileSensorFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  if (ini == nullptr) return;
  const std::string name = ini->get(section, "fileName");
  const std::string level = ini->get(section, "level");
  warningLevel = level == "GOOD" ? ISensor::GOOD
                 : level == "MAYBE_WRONG" ? ISensor::MAYBE_WRONG
                                          : ISensor::WRONG;
  if (!isSafeLogName(name)) {
    fileName.clear();
    if (manager) manager->log("LogFile: the file name \"" + textForLog(name) + "\" is refused.");
    return;
  }
  fileName = logsFolder + name;
  // Say what is wrong with the file: a missing one, a folder and an unreadable one need
  // different help.
  struct stat st;
  std::string problem;
  if (::stat(fileName.c_str(), &st) != 0) {
    problem = errno == ENOENT ? "does not exist" : "cannot be read";
  } else if (S_ISDIR(st.st_mode)) {
    problem = "is a folder, not a log file";
  } else if (!S_ISREG(st.st_mode) || ::access(fileName.c_str(), R_OK) != 0) {
    problem = "cannot be read";
  }
  if (problem.empty()) return;
  const std::string line = "ERROR: File " + fileName + " " + problem + ".";
  if (manager) manager->log(line); else std::printf("%s\n", line.c_str());
}

namespace {
std::wstring escapeField(const std::string& text) {
  std::wstring out;
  for (wchar_t ch : convertUtf8ToWString(text)) {
    if (ch == L'\\' || ch == L',' || ch == L';') out += L'\\';
    out += ch;
  }
  return out;
}
}  // namespace

std::wstring LogFileSensorFactory::fieldCode() const {
  std::wstring files;
  for (const std::string& name : listLogFiles(logsFolder)) {
    if (!files.empty()) files += L"\\;";
    files += escapeField(name);
  }
  return L"fileName,Choose LogFile: ," + files + L",ONE_OF;" +
         L"level,Warning level indication: ,WRONG\\;MAYBE_WRONG\\;GOOD,ONE_OF;" +
         L"folder,Folder: ," + escapeField(logsFolder) + L",NOT_EDITABLE;";
}

bool LogFileSensorFactory::setup(IniFile* ini, std::string section) {
  if (ini == nullptr || !dialog) return false;
  if (!dialog(*ini, section, fieldCode(), "Forwarding.hti", false)) return false;
  return !ini->get(section, "fileName").empty();
}

std::unique_ptr<ISensor> LogFileSensorFactory::Create() {
  return std::unique_ptr<ISensor>(new LogFileSensor(manager, fileName, warningLevel, messageBox));
}

std::vector<ISensorData::Type> LogFileSensorFactory::getSupportedDataTypes() {
  std::vector<ISensorData::Type> types;
  for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) types.push_back(ISensorData::Type(t));
  return types;
}
