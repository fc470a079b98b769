/*
 * Runs the attitude estimation on a thread of its own and passes its results to the caller of
 * Update by copying. Until the engine has started, Update goes to start, which loads the
 * calibration file, creates the thread and waits until it is ready; later calls copy outputs,
 * warnings and a pending message. Biases and the installation matrix go the other way, set under
 * calibrationMutex together with a change flag. The mutexes are not recursive, so
 * handOverInstallation must be called without calibrationMutex held. The gyro calibration and the
 * quality measurement block their caller until they end.
 */
#include "InternalSensorFusion.h"

#include "AttitudeFromVectors.h"
#include "FileUtils.h"
#include "FusionThread.h"
#include "Geodesy.h"
#include "IRawSource.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "InternalRawDataSource.h"
#include "StringUtils.h"
#include "Timing.h"
#include "records/shared/ReadingLimits.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

using V = irr::core::vector3d<double>;

// Guards the factory below, which all engines of the process share. It is held only while the
// factory is replaced or copied, not while it runs.
std::mutex rawSourceFactoryMutex;
InternalSensorFusion::RawSourceFactory rawSourceFactory;

// Real seconds: the start and the availability check must end even while a test clock stands.
double realSecs() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A number of the calibration file; what is not a finite number reads as 0.
double fileNumber(const std::string& text) {
  // Unlike isWholeNumber this accepts a number followed by other text: "1.5x" reads as 1.5. An
  // absent key gives an empty text and so 0, which means no correction.
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

// Reads back what streamText wrote for the magnetometer samples. Text that does not start with a
// number, or a number that is not finite, gives 0.
double streamNumber(const std::string& text) {
  std::istringstream in(text);
  double value = 0;
  if (!(in >> value) || !std::isfinite(value)) return 0;
  return value;
}

// The stream's default precision keeps six significant digits: 12.3456789 becomes "12.3457".
std::string streamText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The key of one axis of one sample: magKey(2, "X") gives "mag[2].X". Loading, saving and the
// range check build their keys here, so they agree on the form.
std::string magKey(size_t i, const char* axis) {
  return "mag[" + std::to_string(i) + "]." + axis;
}

// What a device can have, per key of the calibration file: a gyro at rest measures no more
// than the fastest turn a reading may show, an accelerometer no more than the load factor's
// bound; the mounting angles are a bank, a pitch and a heading.
struct CalibrationKey {
  const char* key;
  limits::Range range;
};
// The limit is kept in degrees per second, the biases in radians per second, so both ends are
// converted here.
constexpr limits::Range GYRO_BIAS_RADPS{limits::TURN_RATE_DPS.low / RAD2DEG,
                                        limits::TURN_RATE_DPS.high / RAD2DEG};
constexpr CalibrationKey BIAS_KEYS[] = {
    {"GyroBias.X", GYRO_BIAS_RADPS},
    {"GyroBias.Y", GYRO_BIAS_RADPS},
    {"GyroBias.Z", GYRO_BIAS_RADPS},
    {"AccLenBias", {-limits::ACCELERATION_MPS2, limits::ACCELERATION_MPS2}}};
// OnCalibrationEvent checks its three values against this table by index, so the order pitch, yaw,
// roll must match the order of those values.
constexpr CalibrationKey ANGLE_KEYS[] = {
    {"Pitch", limits::PITCH_DEG}, {"Yaw", limits::HEADING_DEG}, {"Roll", limits::ROLL_DEG}};

// Whether the whole text is one number (blanks around it allowed).
bool isWholeNumber(const std::string& text) {
  // "1.5" and "1.5 " pass; "1.5x" fails at the x, and an empty text fails because strtod does not
  // move the end pointer.
  const char* begin = text.c_str();
  char* end = nullptr;
  std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
  return *end == '\0';
}

// The first line that is neither blank, a comment, a section nor "key = value"; empty when
// there is none.
std::string foreignLine(const std::string& text) {
  // "Pitch 3" is returned as foreign, "Pitch = 3" is not. The line comes back without its leading
  // blanks, ready for the message. What stands before or after the equals sign is not judged here.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const char c = line[first];
    if (c == '#' || c == ';' || c == '[') continue;
    if (line.find('=') == std::string::npos) return line.substr(first);
  }
  return std::string();
}

// The first value of ours in ini that no device can have, as "has ..."; empty when there is
// none. Only keys present and holding a number are looked at.
std::string valueOutOfRange(const IniFile& ini) {
  // A missing key or one without a number yields no problem here, because calibrationProblem
  // reports those itself, and saveIni may pass a file that has no mounting angles yet.
  const auto outside = [&ini](const std::string& key, limits::Range range) -> std::string {
    const std::string& value = ini.get("", key);
    if (!ini.isAvailable("", key) || !isWholeNumber(value) ||
        range.holds(std::strtod(value.c_str(), nullptr)))
      return std::string();
    return "has \"" + key + "\" = " + textForLog(value, 40) + ", no value from " +
           streamText(range.low) + " to " + streamText(range.high);
  };
  std::string problem;
  for (const CalibrationKey& k : BIAS_KEYS)
    if (problem.empty()) problem = outside(k.key, k.range);
  for (const CalibrationKey& k : ANGLE_KEYS)
    if (problem.empty()) problem = outside(k.key, k.range);
  // The count is an unsigned int; more than the thread keeps is cut when read.
  if (problem.empty()) problem = outside("magCount", {0.0, double(UINT_MAX)});
  if (!problem.empty() || !ini.isAvailable("", "magCount")) return problem;
  // The range check above has already refused a negative or too large count, so the conversion to
  // size_t below is defined. With magCount = 2 the loop looks at mag[0].X to mag[1].Z; samples
  // beyond MAX_MAG_SAMPLES are not looked at, since loading drops them too.
  const double count = std::strtod(ini.get("", "magCount").c_str(), nullptr);
  const double reading = InternalSensorFusion::MAX_MAG_READING;
  for (size_t i = 0; i < std::min(size_t(count), InternalSensorFusion::MAX_MAG_SAMPLES); ++i) {
    for (const char* axis : {"X", "Y", "Z"}) {
      problem = outside(magKey(i, axis), {-reading, reading});
      if (!problem.empty()) return problem;
    }
  }
  return std::string();
}

// Why the calibration file cannot be used, or an empty text when it can (a missing or empty file
// only means no calibration yet). The program writes text lines, each with its end, always the
// biases, the three mounting angles together and a number for every key it reads: a last line
// without its end, bytes no text holds, a line of another form, a key of ours missing, without
// a number or with one no device has mean a truncated, damaged, hand-edited or foreign file
// whose values must not be dropped silently. Keys of others stay as they are.
std::string calibrationProblem(const std::string& path, IniFile& ini) {
  // Only a file that does not exist counts as no calibration yet. Any other failure of stat, such
  // as a folder that may not be entered, is a problem, or the values would be taken for absent and
  // later overwritten.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? std::string() : "cannot be read";
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  std::string text;
  if (!readWholeFileCapped(path, text, IniFile::kMaxFileBytes)) return "cannot be read";
  // This must come before the look at the last character: back() on an empty text is undefined.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::string();
  if (text.back() != '\n') return "is truncated";
  for (const char c : text) {
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there
    // and count as control characters. As unsigned values they are 0x80 or more and pass.
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f)
      return "is damaged";
  }
  const std::string line = foreignLine(text);
  if (!line.empty())
    return "has a line that is no \"key = value\": \"" + textForLog(line, 40) + "\"";
  // ini is filled only after the text as a whole has passed. On the earlier returns it stays as
  // the caller gave it, so a missing file leaves it empty and the values read from it become 0.
  ini.setFromString(text);
  const auto number = [&ini](const std::string& key) -> std::string {
    if (!ini.isAvailable("", key)) return "has no \"" + key + "\"";
    if (!isWholeNumber(ini.get("", key)))
      return "has no number for \"" + key + "\": \"" + textForLog(ini.get("", key), 40) + "\"";
    return std::string();
  };
  for (const CalibrationKey& bias : BIAS_KEYS) {
    const std::string problem = number(bias.key);
    if (!problem.empty()) return problem;
  }
  // The angles are written together by a deliberate calibration: one of them means all three.
  if (ini.isAvailable("", "Pitch") || ini.isAvailable("", "Yaw") || ini.isAvailable("", "Roll")) {
    for (const CalibrationKey& angle : ANGLE_KEYS) {
      const std::string problem = number(angle.key);
      if (!problem.empty()) return problem;
    }
  }
  if (ini.isAvailable("", "magCount")) {
    const std::string problem = number("magCount");
    if (!problem.empty()) return problem;
    const double count = std::strtod(ini.get("", "magCount").c_str(), nullptr);
    // A count such as 3.5 is refused rather than cut to 3, because reading it as an unsigned
    // number would silently stop at the point.
    if (count != std::floor(count))
      return "has no whole number for \"magCount\": \"" + textForLog(ini.get("", "magCount"), 40) +
             "\"";
  }
  return valueOutOfRange(ini);
}

}  // namespace

// Takes effect at the next makeRawSource; a source already made stays in use. An empty factory
// brings back the built-in source.
void InternalSensorFusion::setRawSourceFactory(RawSourceFactory factory) {
  std::lock_guard<std::mutex> lock(rawSourceFactoryMutex);
  rawSourceFactory = std::move(factory);
}

IRawSource* InternalSensorFusion::makeRawSource(ThreadInfo* info, int timeoutMs) {
  // The factory is copied under the lock and called after it is released, so a slow factory holds
  // up nobody and one that calls setRawSourceFactory does not deadlock.
  RawSourceFactory factory;
  {
    std::lock_guard<std::mutex> lock(rawSourceFactoryMutex);
    factory = rawSourceFactory;
  }
  IRawSource* source = factory ? factory(info, timeoutMs) : nullptr;
  // Without a factory, or when it returns null, the built-in source is made, so the result is not
  // null. It is a plain pointer from new, which the caller has to delete.
  return source != nullptr ? source : new InternalRawDataSource(info, timeoutMs);
}

InternalSensorFusion::InternalSensorFusion(FusionEnvironment environment,
                                           EstimatorTable estimatorTable,
                                           std::string calibrationFile, const Settings& s,
                                           bool attitudeWanted, bool showSourceDialog,
                                           bool externalDevice,
                                           IConfigSaveCallback* configSaveCallback)
    : env(std::move(environment)),
      calibrationFile(std::move(calibrationFile)),
      settings(s),
      attitudeWanted(attitudeWanted),
      showSourceDialog(showSourceDialog),
      btDeviceChosen(externalDevice),
      useExternalGNSS(externalDevice),
      configSaveCallback(configSaveCallback),
      fallbackSpeed(s.FallbackSpeed) {
  // The stored device is read only when an external one was asked for; start passes it to the
  // source dialog, which may change it.
  if (externalDevice && env.getPath) {
    IniFile config(env.getPath("data/extSensorConfig.ini"));
    btDevice = BluetoothDevice(config.get("", "btDevice"), config.get("", "btAddress"));
  }
  // Values that would divide by zero, never converge or leave the series empty take the
  // profile's defaults.
  const Settings defaults;
  // Replaces one setting that failed its test by the default and logs the name with the refused
  // value. The tests for floating-point settings also require a finite number, so NaN and infinity
  // end here.
  auto check = [&](const char* name, auto& value, auto fallback, bool ok) {
    if (ok) return;
    std::ostringstream line;
    line << "Sensor fusion setting " << name << " " << value << " is invalid; using " << fallback
         << "\n";
    if (env.log) env.log(line.str()); else std::cout << line.str();
    value = fallback;
  };
  auto positive = [](double v) { return std::isfinite(v) && v > 0; };
  auto unit = [](double v) { return std::isfinite(v) && v >= 0 && v <= 1; };
  check("AccSigma", settings.AccSigma, defaults.AccSigma, positive(settings.AccSigma));
  check("MagSigma", settings.MagSigma, defaults.MagSigma, positive(settings.MagSigma));
  check("AngularSigma", settings.AngularSigma, defaults.AngularSigma,
        positive(settings.AngularSigma));
  check("timeout", settings.timeout, defaults.timeout, settings.timeout > 0);
  check("MaxAcc", settings.MaxAcc, defaults.MaxAcc, positive(settings.MaxAcc));
  check("autoCalibRecoveryTime", settings.autoCalibRecoveryTime, defaults.autoCalibRecoveryTime,
        positive(settings.autoCalibRecoveryTime));
  check("slerpPerSecond", settings.slerpPerSecond, defaults.slerpPerSecond,
        unit(settings.slerpPerSecond));
  check("RollContribution", settings.RollContribution, defaults.RollContribution,
        unit(settings.RollContribution));
  if (!std::isfinite(fallbackSpeed)) fallbackSpeed = defaults.FallbackSpeed;

  for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 12, 10}) supportedTypes.push_back(ISensorData::Type(t));
  // Both copies start as wrong, so a warning asked for before the first results are taken over
  // does not report good data.
  warnings.fill(ISensor::WRONG);
  threadWarnings.fill(ISensor::WRONG);
  // Ownership passes from the table to plain pointers, which the destructor deletes. An entry may
  // be null, and deleting null does nothing.
  for (size_t i = 0; i < estimators.size(); ++i) estimators[i] = estimatorTable[i].release();
  // Puts both stamps one recovery time before second zero: with a recovery time of 300 they are
  // -300, so even at second 0 the last calibration lies 300 seconds back.
  manualCalibrationTime = restCalibrationTime = int64_t(-settings.autoCalibRecoveryTime);
}

InternalSensorFusion::~InternalSensorFusion() {
  // The thread must have ended before anything else happens: it works on this object, the
  // estimators are deleted below, and saveCalibration reads magSamples without a lock.
  if (threadCreated) joinSensorThread();
  // Only a start read the file: an engine that never ran has nothing of its own to write.
  if (calibrationLoaded && !calibrationDamaged) saveCalibration();
  for (IRotationEstimation*& e : estimators) {
    delete e;
    e = nullptr;
  }
}

void InternalSensorFusion::saveIni(IniFile& ini) {
  // False after loadCalibration found a damaged file and could not keep a backup of it. Writing
  // now would destroy the only copy.
  if (!calibrationWritable) {
    if (env.log) env.log("The calibration could not be saved: " + calibrationFile + " is left as it is\n");
    return;
  }
  // What the next start would refuse is not written.
  const std::string outside = valueOutOfRange(ini);
  if (!outside.empty()) {
    const std::string line = "The calibration is not saved: it " + outside + "\n";
    if (env.log)
      env.log(line);
    else
      std::cout << line;
    return;
  }
  if (!ini.save(calibrationFile)) return;
  // The file now holds values of this run, so later updates may start from its content again and
  // the destructor may write to it. A failed save returns before this and leaves the flag as it
  // was.
  calibrationDamaged = false;
  if (configSaveCallback != nullptr) configSaveCallback->OnConfigSaved();
}

void InternalSensorFusion::saveCalibration() {
  // The transpose of a rotation is its inverse. Biases and samples are held in screen coordinates
  // but stored in those of the device, so that a start with another screen orientation can turn
  // them by its own angle.
  const Matrix3x3 back = screenRotation.getTranspose();
  // Starts from the present file, so keys not set below, such as the mounting angles, survive the
  // save.
  IniFile ini(calibrationFile);
  V bias;
  double lenBias;
  {
    std::lock_guard<std::mutex> lock(calibrationMutex);
    bias = back * gyroBias;
    lenBias = accLenBias;
  }
  ini.set("", "GyroBias.X", convertToString<double>(bias.X));
  ini.set("", "GyroBias.Y", convertToString<double>(bias.Y));
  ini.set("", "GyroBias.Z", convertToString<double>(bias.Z));
  ini.set("", "AccLenBias", convertToString<double>(lenBias));
  // Without samples the magnetometer keys are not touched, so those already in the file stay.
  if (!magSamples.empty()) {
    ini.set("", "magCount", std::to_string(magSamples.size()));
    for (size_t i = 0; i < magSamples.size(); ++i) {
      const V v = back * magSamples[i];
      ini.set("", magKey(i, "X"), streamText(v.X));
      ini.set("", magKey(i, "Y"), streamText(v.Y));
      ini.set("", magKey(i, "Z"), streamText(v.Z));
    }
  }
  saveIni(ini);
}

IniFile InternalSensorFusion::calibrationForUpdate() const {
  // After damage an update starts from an empty set of keys, so nothing from the unusable file is
  // carried over. The first successful save clears the flag, and from then on updates add to the
  // file.
  return calibrationDamaged ? IniFile() : IniFile(calibrationFile);
}

void InternalSensorFusion::loadCalibration() {
  IniFile ini;
  const std::string problem = calibrationProblem(calibrationFile, ini);
  if (!problem.empty()) {
    // The mounting angles may still be in there: the file stays beside as ".bak" and is written
    // again only by a deliberate calibration.
    ini = IniFile();
    // Keeps the destructor from writing zeros over the file and makes calibrationForUpdate start
    // empty. A successful save in saveIni takes it back.
    calibrationDamaged = true;
    std::string backup;
    // Writing is allowed only if the copy succeeded; otherwise saveIni refuses for the rest of
    // this run.
    calibrationWritable = keepAsBackup(calibrationFile, IniFile::kMaxFileBytes, &backup);
    const std::string kept = calibrationWritable ? "it is kept as " + backup
                                                 : "it is left as it is and not written";
    const std::string line = "The calibration file " + calibrationFile + " " + problem +
                             "; the sensors run uncalibrated until the next calibration; " + kept +
                             "\n";
    if (env.log) env.log(line); else std::cout << line;
    if (env.showBanner)
      env.showBanner(L"The calibration file data/calibration.ini could not be read; please "
                     L"calibrate again. " +
                     (calibrationWritable
                          ? L"The old file is kept as data/" +
                                convertUtf8ToWString(fileNameOf(backup)) + L"."
                          : std::wstring(L"The old file is left as it is.")));
  }
  V bias(fileNumber(ini.get("", "GyroBias.X")), fileNumber(ini.get("", "GyroBias.Y")),
         fileNumber(ini.get("", "GyroBias.Z")));
  const double lenBias = fileNumber(ini.get("", "AccLenBias"));
  // Each angle is kept twice: the current one, which APPLY_INSTALLATION changes, and the saved
  // one, to which REVERT_INSTALLATION returns.
  pitch = savedPitch = fileNumber(ini.get("", "Pitch"));
  yaw = savedYaw = fileNumber(ini.get("", "Yaw"));
  roll = savedRoll = fileNumber(ini.get("", "Roll"));
  unsigned count = 0;
  {
    std::istringstream in(ini.get("", "magCount"));
    if (!(in >> count)) count = 0;
  }
  // The thread keeps at most this many samples; a larger count is not a file of ours.
  if (count > MAX_MAG_SAMPLES) {
    const std::string line = calibrationFile + ": \"magCount\" = " +
                             textForLog(ini.get("", "magCount"), 40) + " is more than " +
                             std::to_string(MAX_MAG_SAMPLES) + "; " +
                             std::to_string(MAX_MAG_SAMPLES) + " is used\n";
    if (env.log) env.log(line); else std::cout << line;
    count = MAX_MAG_SAMPLES;
  }
  magSamples.assign(count, V(0, 0, 0));
  for (size_t i = 0; i < count; ++i) {
    magSamples[i] = V(streamNumber(ini.get("", magKey(i, "X"))),
                      streamNumber(ini.get("", magKey(i, "Y"))),
                      streamNumber(ini.get("", magKey(i, "Z"))));
  }
  const double screenRoll = env.screenOrientationRoll ? env.screenOrientationRoll() : 0.0;
  // This angle is in radians, unlike the mounting angles, which installationOf converts from
  // degrees. Anything but a finite number counts as no rotation, or every bias and sample would
  // become NaN.
  screenRotation = createRollMatrix(std::isfinite(screenRoll) ? screenRoll : 0.0);
  for (V& v : magSamples) v = screenRotation * v;
  {
    std::lock_guard<std::mutex> lock(calibrationMutex);
    gyroBias = screenRotation * bias;
    accLenBias = lenBias;
  }
  // From here on the destructor may save. Without this flag an engine that was never started would
  // write its initial zeros over a good calibration.
  calibrationLoaded = true;
}

Matrix3x3 InternalSensorFusion::installationOf(double y, double p, double r) const {
  // The angles come in degrees and are converted to radians: 90 becomes about 1.571. Applied to a
  // vector, the product turns by roll first, then pitch, then yaw; another order gives another
  // attitude.
  return createYawMatrix(y / RAD2DEG) * createPitchMatrix(p / RAD2DEG) * createRollMatrix(r / RAD2DEG);
}

void InternalSensorFusion::handOverInstallation(const Matrix3x3& m) {
  // Matrix and flag change under one lock, so a reader holding it cannot see the flag with the old
  // matrix. Callers must not hold calibrationMutex already.
  std::lock_guard<std::mutex> lock(calibrationMutex);
  installationMatrix = m;
  installationMatrixChanged = true;
}

void* InternalSensorFusion::SocketMain(void* arg) {
  auto* self = static_cast<InternalSensorFusion*>(arg);
  {
    // The worker is complete before threadReady is set, so start does not go on with one half
    // built. The inner block destroys it before the thread function returns, and thus before a
    // join ends.
    FusionThread work(*self);
    {
      std::lock_guard<std::mutex> lock(self->stateMutex);
      self->threadReady = true;
    }
    do {
      // The pause before each pass gives other threads a chance to take the locks. The loop ends
      // when pass returns false.
      delay(1);
    } while (work.pass());
  }
  return nullptr;
}

bool InternalSensorFusion::start() {
  if (showSourceDialog && env.chooseGnssSource &&
      !env.chooseGnssSource(useExternalGNSS, btDeviceChosen, btDevice)) {
    return false;
  }
  // Has to precede the creation of the thread, because magSamples and screenRotation are written
  // without a lock. A start that is tried again reads the file again.
  loadCalibration();
  {
    // A failed earlier start leaves the exit request set by joinSensorThread, which would still
    // stand when the new thread begins.
    std::lock_guard<std::mutex> lock(exitMutex);
    exitRequested = false;
  }
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    threadReady = false;
  }
  std::cout << "Creating Fusion Thread...\n";
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 16777216);
  // The thread has to be joinable, since joinSensorThread waits for its end with pthread_join.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
  threadCreated = pthread_create(&thread, &attributes, &SocketMain, this) == 0;
  pthread_attr_destroy(&attributes);
  if (threadCreated) {
    const double t0 = realSecs();
    // Polls every 10 ms until the thread reports ready, at most startTimeout real seconds.
    // stateMutex is released before each wait, because SocketMain needs it to set threadReady.
    while (!started) {
      if (realSecs() - t0 > startTimeout) break;
      {
        std::lock_guard<std::mutex> lock(stateMutex);
        started = threadReady;
      }
      if (!started) delay(10);
    }
  }
  // The thread was not created or was too slow. It is joined before returning, and since started
  // stays false, the next Update tries the whole start again.
  if (!started) {
    if (env.showMessageBox) env.showMessageBox(convertUtf8ToWString(INIT_FAILED_TEXT));
    else std::cout << INIT_FAILED_TEXT << "\n";
    if (threadCreated) joinSensorThread();
    return false;
  }
  // Done before the lock below is taken, as handOverInstallation locks the same mutex.
  handOverInstallation(installationOf(yaw, pitch, roll));
  std::lock_guard<std::mutex> lock(calibrationMutex);
  biasChanged = true;
  manualCalibrationTime = restCalibrationTime = int64_t(-settings.autoCalibRecoveryTime);
  // False after success too: no results have been copied yet. The next Update takes over the first
  // set and returns true.
  return false;
}

bool InternalSensorFusion::Update(std::string& message, int& durationMs, bool& isWarning) {
  if (!started) return start();
  takeOver(message, durationMs, isWarning);
  return true;
}

void InternalSensorFusion::takeOver(std::string& message, int& durationMs, bool& isWarning) {
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    // Without a pending message the three arguments stay as the caller set them. Clearing the flag
    // delivers each message once.
    if (messagePending) {
      messagePending = false;
      durationMs = messageDurationMs;
      message = messageText;
      isWarning = messageIsWarning;
    }
  }
  std::lock_guard<std::mutex> lock(outputMutex);
  // Copies the whole set under the lock, so records and warnings belong together. getData then
  // hands out pointers into this copy without locking, which holds only while takeOver and getData
  // are called from the same thread.
  warnings = threadWarnings;
  outputs = threadOutputs;
  outputsTaken = true;
}

void InternalSensorFusion::joinSensorThread() {
  std::cout << "joinSensorThread called\n";
  {
    std::lock_guard<std::mutex> lock(exitMutex);
    // The request is set under its own mutex, which is released before the join; holding it while
    // waiting could block a thread that wants to read the request.
    exitRequested = true;
  }
  if (threadCreated) pthread_join(thread, nullptr);
  // A thread may be joined only once; with the flag cleared a second call skips the join.
  threadCreated = false;
}

void InternalSensorFusion::issueMsg(const std::string& text, bool isWarning, int durationMs) {
  // There is room for one message: a second one issued before the next Update replaces the first.
  std::lock_guard<std::mutex> lock(stateMutex);
  messagePending = true;
  messageDurationMs = durationMs;
  messageText = text;
  messageIsWarning = isWarning;
}

void InternalSensorFusion::setFallbackSpeed(double knots) {
  if (!std::isfinite(knots)) return;
  std::lock_guard<std::mutex> lock(outputMutex);
  fallbackSpeed = knots;
  fallbackSpeedChanged = true;
}

ISensorData* InternalSensorFusion::getData(ISensorData::Type type) {
  // The pointers stay valid as long as the engine, but their contents change with the next
  // takeOver. Pressure below 0 and temperature below absolute zero, -273.15 °C, mark a missing
  // reading and give null, as does NaN, for which the comparison is false.
  switch (type) {
    case ISensorData::GPS_DATA: return &outputs.gps;
    case ISensorData::ATTITUDE_DATA: return &outputs.attitude;
    case ISensorData::HEADING_DATA: return &outputs.heading;
    case ISensorData::ACCELERATION_DATA: return &outputs.acceleration;
    case ISensorData::POSITION_DATA: return &outputs.position;
    case ISensorData::ALTITUDE_DATA: return &outputs.altitude;
    case ISensorData::GROUNDSPEED_DATA: return &outputs.groundSpeed;
    case ISensorData::VERTICALSPEED_DATA: return &outputs.verticalSpeed;
    case ISensorData::TURNRATE_DATA: return &outputs.turnRate;
    case ISensorData::RAW_DATA: return &outputs.raw;
    case ISensorData::INSIDE_PRESSURE_DATA:
      return outputs.pressure.pressure >= 0 ? &outputs.pressure : nullptr;
    case ISensorData::INSIDE_TEMPERATURE_DATA:
      return outputs.temperature.temperature >= -273.15 ? &outputs.temperature : nullptr;
    default: return nullptr;
  }
}

bool InternalSensorFusion::isDataTypeSupported(ISensorData::Type type) {
  if ((type >= 0 && type <= 8) || type == ISensorData::RAW_DATA) return true;
  if (type == ISensorData::INSIDE_PRESSURE_DATA || type == ISensorData::INSIDE_TEMPERATURE_DATA) {
    // Support for these two depends on the reading taken over last, so the answer can change while
    // the engine runs.
    return getData(type) != nullptr;
  }
  return false;
}

ISensor::WarningLevel InternalSensorFusion::getWarning(ISensorData::Type type) {
  // The type is checked first because it serves as the index into warnings.
  if (!ISensorData::isValidType(type)) return ISensor::WRONG;
  return ISensor::WarningLevel(warnings[size_t(type)]);
}

std::string InternalSensorFusion::getSensorDetails() {
  std::lock_guard<std::mutex> lock(detailsMutex);
  return sensorDetails;
}

void InternalSensorFusion::setSensorDetails(bool gpsAvailable, bool gpsReliable, bool rawAcc,
                                            bool rawGyro, bool rawMag, bool pressure,
                                            bool connected) {
  auto state = [](bool on) { return on ? "available" : "not available"; };
  std::ostringstream text;
  if (useExternalGNSS && btDeviceChosen) {
    text << "external Bluetooth Sensor: " << btDevice.getName() << "\n";
  }
  if (!connected) text << "CONNECTION FAILURE\n";
  text << "Raw Accelerometer: " << state(rawAcc) << "\n";
  text << "Raw Gyroscope: " << state(rawGyro) << "\n";
  text << "Raw Magnetometer: " << state(rawMag) << "\n";
  text << "Pressure Sensor: " << state(pressure) << "\n";
  text << "GPS: "
       << (gpsAvailable && gpsReliable ? "available and reliable"
           : gpsAvailable              ? "available but not reliable"
                                       : "not available")
       << "\n";
  // The text is put together before the lock is taken, so getSensorDetails waits only for the
  // assignment and sees either the old or the new text as a whole.
  std::lock_guard<std::mutex> lock(detailsMutex);
  sensorDetails = text.str();
}

void InternalSensorFusion::checkAvailable(bool& gyro, bool& acc, bool& mag, bool& gps) {
  // All four are cleared first, so every early return reports nothing available: not started,
  // thread not ready within 3 real seconds, or no source.
  gyro = acc = mag = gps = false;
  if (!started) return;
  const double t0 = realSecs();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(stateMutex);
      if (threadReady) break;
    }
    if (realSecs() - t0 > 3.0) return;
    delay(10);
  }
  std::lock_guard<std::mutex> lock(sourceMutex);
  if (internalSource == nullptr) {
    std::cout << "source n/A\n";
    return;
  }
  // Every path from here must reach unLock, or the source stays locked. sourceMutex is held around
  // the whole exchange, so internalSource is not used outside it.
  internalSource->receiveAndLockData(nullptr, unsigned(getMilliSecs()));
  V v;
  acc = internalSource->getAcc(v);
  gyro = internalSource->getGyro(v);
  mag = internalSource->getMag(v);
  GPS_Data g;
  // A fix counts only with a position and a time stamp other than 0; a record the source merely
  // calls available is not enough.
  gps = internalSource->getGPS(g) && g.positionAvailable && g.timeStamp != 0;
  internalSource->unLock();
}

V InternalSensorFusion::getGyroBias() {
  std::lock_guard<std::mutex> lock(calibrationMutex);
  return gyroBias;
}

double InternalSensorFusion::getAccLenBias() {
  std::lock_guard<std::mutex> lock(calibrationMutex);
  return accLenBias;
}

Matrix3x3 InternalSensorFusion::getInstallationMatrix() {
  std::lock_guard<std::mutex> lock(calibrationMutex);
  return installationMatrix;
}

void InternalSensorFusion::OnCalibrationEvent(CALIBRATION_EVENT event, const double* values,
                                              unsigned count) {
  switch (event) {
    case GYRO_RATE_CALIBRATION:
      gyroCalibration(yaw, pitch, roll);
      break;
    case APPLY_INSTALLATION:
      if (values == nullptr || count < 3) return;
      // Angles the calibration file could not hold are not taken.
      for (unsigned i = 0; i < 3; ++i) {
        // All three values are tested before the first is taken, so a refused set leaves the
        // installation unchanged. The new angles act at once but reach the file only with
        // SAVE_INSTALLATION.
        if (!ANGLE_KEYS[i].range.holds(values[i])) return;
      }
      pitch = values[0];
      yaw = values[1];
      roll = values[2];
      handOverInstallation(installationOf(yaw, pitch, roll));
      break;
    case REVERT_INSTALLATION:
      pitch = savedPitch;
      yaw = savedYaw;
      roll = savedRoll;
      handOverInstallation(installationOf(yaw, pitch, roll));
      break;
    case SAVE_INSTALLATION: {
      savedPitch = pitch;
      savedYaw = yaw;
      savedRoll = roll;
      IniFile ini = calibrationForUpdate();
      ini.set("", "Pitch", convertToString<double>(pitch));
      ini.set("", "Yaw", convertToString<double>(yaw));
      ini.set("", "Roll", convertToString<double>(roll));
      saveIni(ini);
      break;
    }
    default:
      break;
  }
}

void InternalSensorFusion::printMessage(const std::wstring& text) {
  if (env.printMessage) env.printMessage(text);
  else std::cout << convertWStringToUtf8String(text) << "\n";
}

void InternalSensorFusion::waitSeconds(const std::wstring& text, unsigned seconds) {
  // Each counted second consists of 25 ticks, so it lasts a real second when countdownTickMs is
  // 40. deviceStep runs after each tick. With seconds = 0 the loop does not run, and the unsigned
  // counter stops at 0 without wrapping.
  for (unsigned n = seconds; n >= 1; --n) {
    printMessage(text + L" starting in " + std::to_wstring(n) + L" seconds...");
    for (int i = 0; i < 25; ++i) {
      delay(countdownTickMs);
      if (env.deviceStep) env.deviceStep();
    }
  }
}

void InternalSensorFusion::gyroCalibration(double y, double p, double r) {
  gyroCalibrationDone = true;
  {
    std::lock_guard<std::mutex> lock(calibrationMutex);
    // Set before the countdown and cleared on both ways out, on success only after the new
    // calibration has been handed over and saved.
    sourcePaused = true;
  }
  waitSeconds(L"The gyro rate calibration is", 5);
  const uint32_t t0 = uint32_t(getMilliSecs());
  const Matrix3x3 m = installationOf(y, p, r);
  {
    std::lock_guard<std::mutex> lock(sourceMutex);
    if (internalSource != nullptr) {
      // The old correction is taken out first, because the average measured below replaces the old
      // bias rather than adding to it.
      internalSource->setCalibrationMatrix(nullptr, Matrix3x3());
      internalSource->setCalibrationBias(nullptr, 0, 0, 0, 0);
    }
  }
  // Only answered samples count: a sensor without data must not look like a still one.
  std::vector<V> rates;
  std::vector<double> lengths;
  double firstRate = 0, lastRate = 0;
  uint32_t now = uint32_t(getMilliSecs());
  while (TimeDiff(now, t0) < 10000) {
    {
      // Locked anew for every sample and released before the delay, so that others can reach the
      // source during the 10 seconds. If the source disappears, the loop ends and the samples so
      // far are judged below.
      std::lock_guard<std::mutex> lock(sourceMutex);
      if (internalSource == nullptr) break;
      internalSource->receiveAndLockData(nullptr, unsigned(getMilliSecs()));
      V a(0, 0, 0), g(0, 0, 0);
      if (internalSource->getAcc(a) && isFinite(a)) lengths.push_back(a.getLength());
      if (internalSource->getGyro(g) && isFinite(g)) {
        if (rates.empty()) firstRate = getSecs();
        lastRate = getSecs();
        rates.push_back(g);
      }
      internalSource->unLock();
    }
    delay(2);
    // Rounded to whole seconds: after 2600 ms the 2.6 becomes 3 and 7 seconds are shown.
    const long remaining = 10 - std::lround(TimeDiff(now, t0) / 1000.0);
    printMessage(L"Gyro rate calibration in progress...\nDo not touch, move or rotate the "
                 L"tablet.\n" + std::to_wstring(remaining) + L" seconds remaining...");
    now = uint32_t(getMilliSecs());
  }
  // The answered samples must span at least one second. A single sample has a span of 0 and fails,
  // as do many samples within 0.8 s.
  if (rates.empty() || lastRate - firstRate < 1.0) {
    // Too little to measure: the old calibration stays, and the source gets it back.
    if (env.showMessageBox) {
      env.showMessageBox(L"Error: Gyro rate calibration failed: no gyroscope data.");
    }
    handOverInstallation(m);
    std::lock_guard<std::mutex> lock(calibrationMutex);
    biasChanged = true;
    sourcePaused = false;
    return;
  }
  V avgG(0, 0, 0);
  for (const V& g : rates) avgG += g * (1.0 / double(rates.size()));
  double avgA = 0;
  for (double l : lengths) avgA += l * (1.0 / double(lengths.size()));
  const double t = getSecs();
  double lenBias;
  {
    std::lock_guard<std::mutex> lock(calibrationMutex);
    biasChanged = true;
    // The bias is the value to add: an average of 0.002 rad/s at rest gives -0.002. Likewise a
    // mean acceleration of 9.75 gives a length bias of 0.06; without acceleration samples the old
    // one stays.
    gyroBias = -avgG;
    if (!lengths.empty()) accLenBias = 9.81 - avgA;
    lenBias = accLenBias;
    manualCalibrationTime = int64_t(t);
    // Puts the stamp of the calibration at rest back to its initial value, so that only the manual
    // one counts as recent.
    restCalibrationTime = int64_t(-settings.autoCalibRecoveryTime);
  }
  handOverInstallation(m);
  // The file holds the bias without the screen rotation, as in saveCalibration; loadCalibration
  // applies the rotation again.
  const V unrotated = screenRotation.getTranspose() * avgG;
  IniFile ini = calibrationForUpdate();
  ini.set("", "GyroBias.X", convertToString<double>(-unrotated.X));
  ini.set("", "GyroBias.Y", convertToString<double>(-unrotated.Y));
  ini.set("", "GyroBias.Z", convertToString<double>(-unrotated.Z));
  ini.set("", "AccLenBias", convertToString<double>(lenBias));
  saveIni(ini);
  std::lock_guard<std::mutex> lock(calibrationMutex);
  sourcePaused = false;
}

// Averages the rates with the correction taken out of the source, then flags the stored
// calibration to be applied again. gyroBias itself does not change. Without any sample the result
// is a zero vector, which gyroQualityReport does not accept as a good mean.
V InternalSensorFusion::getUnCalibratedAverageGyro(double seconds) {
  {
    std::lock_guard<std::mutex> lock(calibrationMutex);
    sourcePaused = true;
  }
  const double t0 = getSecs();
  const Matrix3x3 m = installationOf(yaw, pitch, roll);
  std::vector<V> rates;
  {
    std::lock_guard<std::mutex> lock(sourceMutex);
    if (internalSource != nullptr) {
      internalSource->setCalibrationMatrix(nullptr, Matrix3x3());
      internalSource->setCalibrationBias(nullptr, 0, 0, 0, 0);
    }
  }
  double now = t0;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(sourceMutex);
      // Leaving the loop here also releases sourceMutex. The time is tested before a sample is
      // read, so none is taken after the interval has ended.
      if (internalSource == nullptr || now - t0 > seconds) break;
      internalSource->receiveAndLockData(nullptr, unsigned(getMilliSecs()));
      V g(0, 0, 0);
      if (internalSource->getGyro(g) && isFinite(g)) rates.push_back(g);
      internalSource->unLock();
    }
    delay(2);
    now = getSecs();
    if (env.deviceStep) env.deviceStep();
  }
  V avg(0, 0, 0);
  for (const V& g : rates) avg += g * (1.0 / double(rates.size()));
  handOverInstallation(m);
  std::lock_guard<std::mutex> lock(calibrationMutex);
  biasChanged = true;
  sourcePaused = false;
  return avg;
}

std::wstring InternalSensorFusion::gyroQualityReport(const std::vector<V>& averages) {
  // With no averages the loop does not run, and 1 merely keeps the divisor from being 0.
  const double n = averages.empty() ? 1.0 : double(averages.size());
  V mean(0, 0, 0), squares(0, 0, 0), largest(-1000, -1000, -1000), smallest(1000, 1000, 1000);
  for (const V& v : averages) {
    mean += v * (1.0 / n);
    squares += V(v.X * v.X, v.Y * v.Y, v.Z * v.Z) * (1.0 / n);
    largest = V(std::max(largest.X, v.X), std::max(largest.Y, v.Y), std::max(largest.Z, v.Z));
    smallest = V(std::min(smallest.X, v.X), std::min(smallest.Y, v.Y), std::min(smallest.Z, v.Z));
  }
  // Root of the mean square minus the squared mean: for 0.01 and 0.03 the mean is 0.02, the mean
  // square 0.0005, and the root of 0.0005 - 0.0004 is 0.01. Rounding can make the difference
  // slightly negative for equal values; max keeps that from becoming NaN.
  auto deviation = [](double sq, double m) { return std::sqrt(std::max(0.0, sq - m * m)); };
  const V sd(deviation(squares.X, mean.X), deviation(squares.Y, mean.Y),
             deviation(squares.Z, mean.Z));
  std::wostringstream out;
  auto three = [&](const V& v) {
    out << v.X * RAD2DEG << L", " << v.Y * RAD2DEG << L", " << v.Z * RAD2DEG;
  };
  out << L"Average Bias [\u00b0/s]: ";
  three(mean);
  out << L"\nMax. Bias: ";
  three(largest);
  out << L"; Min. Bias: ";
  three(smallest);
  out << L"\nBias Std. Deviation [\u00b0/s]: ";
  three(sd);
  out << L"\n";
  auto inside = [](const V& v, double limit) {
    for (double c : {v.X, v.Y, v.Z}) {
      // The lower bound refuses an axis that is practically 0, as averages without samples are.
      // Written as a negated condition, the test also refuses NaN.
      if (!(1e-8 < std::fabs(c) && std::fabs(c) < limit)) return false;
    }
    return true;
  };
  // The limits are in radians per second like the averages: about 1 °/s for the mean and 0.13 °/s
  // for the deviation. Every axis has to keep them.
  const bool meanOk = inside(mean, 0.017453292522222223);
  const bool deviationOk = inside(sd, 0.002268928027888889);
  const wchar_t* doubtful =
      L"Result: Your sensors may cause an inaccurate attitude estimation. Although it may still "
      L"be sufficient.\n";
  if (meanOk && deviationOk) {
    out << L"Result: Sensors are likely good enough for AHRS.\n";
  } else if (!meanOk && deviationOk) {
    out << L"Average Bias is outside predefined limits.\n" << doubtful;
  } else if (meanOk) {
    out << L"Variance is outside predefined limits.\n" << doubtful;
  } else {
    out << doubtful;
  }
  out << L"Please keep in mind that you get a better accuracy with calibrated sensors.\n";
  return out.str();
}

void InternalSensorFusion::measureGyroQuality() {
  waitSeconds(L"The quality measurements are", 5);
  std::vector<V> averages;
  // 1440 averages of 20 seconds take 28800 seconds, or 8 hours, during which the caller is
  // blocked. The display starts at 1440 * 20 / 60 = 480.0 minutes and ends at 0.3.
  for (int n = 1440; n >= 1; --n) {
    std::wostringstream text;
    text << L"Quality measurements in progress...\nTime remaining: " << std::fixed
         << std::setprecision(1) << n * 20 / 60.0 << L"min";
    printMessage(text.str());
    averages.push_back(getUnCalibratedAverageGyro(20.0));
  }
  const std::wstring report = gyroQualityReport(averages);
  if (env.showMessageBox) env.showMessageBox(report);
  const std::string utf8 = convertWStringToUtf8String(report);
  if (env.log) env.log(utf8); else std::cout << utf8;
}
