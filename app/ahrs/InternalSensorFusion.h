#ifndef INTERNALSENSORFUSION_H_INCLUDED
#define INTERNALSENSORFUSION_H_INCLUDED

#include "records/Acceleration_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "BluetoothDevice.h"
#include "records/GPS_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "ISensorFusion.h"
#include "Matrix3x3.h"
#include "records/Position_Data.h"
#include "records/Pressure_Data.h"
#include "records/Raw_Data.h"
#include "RotationEstimationFactories.h"
#include "records/samples/SampleList.h"
#include "records/Temperature_Data.h"
#include "records/TurnRate_Data.h"
#include "records/VerticalSpeed_Data.h"

#include <pthread.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IniFile;
class IRawSource;
class ThreadInfo;
class FusionThread;

// Told after the calibration file has been written.
class IConfigSaveCallback {
 public:
  virtual void OnConfigSaved() = 0;
  virtual ~IConfigSaveCallback() = default;
};

// The records the fusion publishes, in one bundle.
struct IMUData {
  Acceleration_Data acceleration;
  GPS_Data gps;
  Position_Data position;
  VerticalSpeed_Data verticalSpeed;
  GroundSpeed_Data groundSpeed;
  Altitude_Data altitude;
  Heading_Data heading;
  Attitude_Data attitude;
  TurnRate_Data turnRate;
  Raw_Data raw;
  Pressure_Data pressure{Pressure_Data::NO_READING, true, 0};
  Temperature_Data temperature{Temperature_Data::NO_READING, true, 0};
};

// What the fusion needs of the program; hooks left unset do nothing (or print to standard
// output where a status text would be drawn).
struct FusionEnvironment {
  std::function<std::string(const std::string&)> getPath;
  // The screen's roll against the device's sensors, radians.
  std::function<double()> screenOrientationRoll;
  // A modal box with the text and "OK" (0.75 of the screen).
  std::function<void(const std::wstring&)> showMessageBox;
  // The GNSS source dialog; false when a screen-size change interrupted it (nothing saved).
  // It sets the three values as the user decided.
  std::function<bool(bool& useExternalGNSS, bool& btDeviceChosen, BluetoothDevice& btDevice)>
      chooseGnssSource;
  // One full-screen status frame (white text on black).
  std::function<void(const std::wstring&)> printMessage;
  // One run of the window device (its event pump).
  std::function<void()> deviceStep;
  // A line for the log file and standard output; called from the fusion thread too.
  std::function<void(const std::string&)> log;
  // A message on the banner (a problem the pilot should know of); main thread only.
  std::function<void(const std::wstring&)> showBanner;
};

// The program's own attitude and heading reference: a thread (one pass per millisecond) reads
// the raw inertial, magnetic, pressure and GNSS samples, runs them through the GNSS filters and
// the estimators, fuses the reference attitudes with the gyro and publishes attitude, heading,
// turn rate, position and speeds; Update hands them to the main thread once per frame. The
// first Update starts the thread; the calibration file is read then and written at the end.
class InternalSensorFusion : public ISensorFusion {
 public:
  struct Settings {
    int timeout = 2000;
    int receiveBufferSize = 512;
    double slerpPerSecond = 0.7;
    double RollContribution = 0.25;
    double FallbackSpeed = 120.0;
    double AccSigma = 0.33;
    double MagSigma = 0.33;
    double AngularSigma = 1.5;
    bool UseGPSFilter = true;
    double MaxAcc = 1.0;
    double gpsK = 1.0;
    int estimationMode = 0;
    IRotationEstimationFactory::Type estimatorType = IRotationEstimationFactory::Type(0);
    double autoCalibFactor = 0.4;
    double restAccThreshhold = 0.1;
    double restGyrThreshhold = 0.24;
    double autoCalibRecoveryTime = 36000.0;
  };
  using EstimatorTable =
      std::array<std::unique_ptr<IRotationEstimation>, IRotationEstimationFactory::TYPE_COUNT>;
  // Makes the device's own raw source on the fusion thread (the owner deletes it); the
  // program's InternalRawDataSource unless a test set another.
  using RawSourceFactory = std::function<IRawSource*(ThreadInfo*, int timeoutMs)>;
  static void setRawSourceFactory(RawSourceFactory factory);

  static constexpr const char* INIT_FAILED_TEXT = "Error: Sensor thread init failed.";
  static constexpr size_t MAX_MAG_SAMPLES = 100;
  // The largest component a stored magnetometer sample may have: the 16-bit range of a raw
  // reading holds every unit a device reports in (µT, milligauss or counts).
  static constexpr double MAX_MAG_READING = 32768.0;

  InternalSensorFusion(FusionEnvironment environment, EstimatorTable estimators,
                       std::string calibrationFile, const Settings& settings, bool attitudeWanted,
                       bool showSourceDialog, bool externalDevice,
                       IConfigSaveCallback* configSaveCallback = nullptr);
  ~InternalSensorFusion() override;
  InternalSensorFusion(const InternalSensorFusion&) = delete;
  InternalSensorFusion& operator=(const InternalSensorFusion&) = delete;

  void setFallbackSpeed(double knots) override;
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
  ISensor::WarningLevel getWarning(ISensorData::Type type) override;
  std::string getSensorDetails() override;
  unsigned getCalibrationVersion() override { return 0; }
  InstallationAngles getInstallationCalibration() override { return {pitch, yaw, roll}; }
  void OnCalibrationEvent(CALIBRATION_EVENT event, const double* values, unsigned count) override;
  // True when the fusion was running when the call began (the records are refreshed); the
  // first call starts it and answers false.
  bool Update(std::string& message, int& durationMs, bool& isWarning) override;
  bool manualGyroCalibrationDone() override { return gyroCalibrationDone; }

  // Which raw sensors the device's own source delivers. False for all unless the fusion has
  // started; waits at most 3 s for the thread.
  void checkAvailable(bool& gyro, bool& acc, bool& mag, bool& gps);
  // Rebuilds the details text (fusion thread).
  void setSensorDetails(bool gpsAvailable, bool gpsReliable, bool rawAcc, bool rawGyro,
                        bool rawMag, bool pressure, bool connected);
  // Stops and joins the thread.
  void joinSensorThread();
  // A status message for the next Update; one not yet taken is replaced.
  void issueMsg(const std::string& text, bool isWarning, int durationMs);

  // The gyro rate calibration at rest: a 5 s countdown, 10 s of measurement.
  void gyroCalibration(double yaw, double pitch, double roll);
  // The mean raw angular rate over `seconds`, the fusion paused meanwhile.
  irr::core::vector3d<double> getUnCalibratedAverageGyro(double seconds);
  // The 8-hour gyro quality measurement with its report.
  void measureGyroQuality();

  // --- Read-outs for tests and diagnostics
  const Settings& getSettings() const { return settings; }
  bool isStarted() const { return started; }
  bool isAttitudeWanted() const { return attitudeWanted; }
  bool usesExternalGNSS() const { return useExternalGNSS; }
  bool isBtDeviceChosen() const { return btDeviceChosen; }
  const BluetoothDevice& getBtDevice() const { return btDevice; }
  bool hasSourceDialog() const { return showSourceDialog; }
  irr::core::vector3d<double> getGyroBias();
  double getAccLenBias();
  Matrix3x3 getInstallationMatrix();
  const std::vector<irr::core::vector3d<double>>& getMagSamples() const { return magSamples; }
  // The time the start waits for the thread (10 s; tests shorten it).
  void setStartTimeout(double seconds) { startTimeout = seconds; }
  // The pause between the status frames of a countdown step (25 per step; 40 ms).
  void setCountdownTickMs(unsigned ms) { countdownTickMs = ms; }
  // Copies the thread's newest records, warning levels and pending message (what Update does
  // while the fusion runs).
  void takeOver(std::string& message, int& durationMs, bool& isWarning);
  // The report of a gyro quality measurement over these averages (rad/s).
  static std::wstring gyroQualityReport(const std::vector<irr::core::vector3d<double>>& averages);

 private:
  friend class FusionThread;
  static void* SocketMain(void* arg);
  static IRawSource* makeRawSource(ThreadInfo* info, int timeoutMs);
  bool start();
  void loadCalibration();
  // The calibration file's contents for a deliberate change: empty when the file was damaged.
  IniFile calibrationForUpdate() const;
  void saveCalibration();
  void saveIni(class IniFile& ini);
  void handOverInstallation(const Matrix3x3& m);
  Matrix3x3 installationOf(double yaw, double pitch, double roll) const;
  void printMessage(const std::wstring& text);
  void waitSeconds(const std::wstring& text, unsigned seconds);

  FusionEnvironment env;
  std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT> estimators{};
  std::string calibrationFile;
  Settings settings;
  bool attitudeWanted;
  bool showSourceDialog;
  bool btDeviceChosen;
  bool useExternalGNSS;
  BluetoothDevice btDevice{"", ""};
  IConfigSaveCallback* configSaveCallback;
  double startTimeout = 10.0;
  unsigned countdownTickMs = 40;

  IMUData outputs;
  IMUData threadOutputs;
  std::array<int, ISensorData::TYPE_COUNT> warnings{};
  std::array<int, ISensorData::TYPE_COUNT> threadWarnings{};
  std::vector<ISensorData::Type> supportedTypes;
  double fallbackSpeed;
  bool fallbackSpeedChanged = true;
  bool outputsTaken = false;

  double pitch = 0, yaw = 0, roll = 0;
  double savedPitch = 0, savedYaw = 0, savedRoll = 0;
  bool gyroCalibrationDone = false;
  Matrix3x3 installationMatrix;
  bool installationMatrixChanged = false;
  irr::core::vector3d<double> gyroBias{0, 0, 0};
  double accLenBias = 0;
  int64_t manualCalibrationTime;
  int64_t restCalibrationTime;
  bool biasChanged = false;
  bool sourcePaused = false;
  Matrix3x3 screenRotation;
  std::vector<irr::core::vector3d<double>> magSamples;
  bool calibrationLoaded = false;
  // The file could not be read: it is not written again until a deliberate calibration, and
  // never when it could not be kept as ".bak" (calibrationWritable false).
  bool calibrationDamaged = false;
  bool calibrationWritable = true;

  pthread_t thread{};
  bool threadCreated = false;
  bool exitRequested = false;
  bool threadReady = false;
  bool started = false;
  bool messagePending = false;
  std::string messageText;
  bool messageIsWarning = false;
  int messageDurationMs = 0;
  std::string sensorDetails = "-";
  // The device's own source; only the thread creates and deletes it, main-thread users hold
  // sourceMutex while they use it.
  IRawSource* internalSource = nullptr;

  std::mutex outputMutex, exitMutex, stateMutex, detailsMutex, calibrationMutex, sourceMutex;
};

#endif
