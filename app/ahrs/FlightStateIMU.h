#ifndef FLIGHTSTATEIMU_H_INCLUDED
#define FLIGHTSTATEIMU_H_INCLUDED

#include "ISensor.h"
#include "ISensorFusion.h"
#include "InternalSensorFusion.h"
#include "SensorSettingsDialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FlightStateIMU;
class FlightStateIMUFactory;
class RadioClient;
class SensorFusionClient;
class SensorManager;

// What the flight-state sensor, its factory and its dialogs need of the program. Hooks left
// unset do nothing (tests run without a window).
struct FlightStateEnvironment {
  // Records, the banner and the active radio manager. Required.
  SensorManager* sensors = nullptr;
  std::function<std::string(const std::string&)> getPath;
  // The current aircraft's Vno, when there is a current aircraft.
  std::function<std::optional<double>()> aircraftVno;
  std::function<bool()> isRawGyro;
  // A modal box with the text and "OK", its text area share × share of the screen.
  std::function<void(const std::wstring& text, float share)> showMessageBox;
  // The gyro-calibration prompt: true for "Calibrate now".
  std::function<bool()> askGyroCalibration;
  // One step of the window device; false when the program ends.
  std::function<bool()> deviceStep;
  // A full-screen state text ("Please wait...").
  std::function<void(const std::wstring&)> showState;
  // The sensor-choice dialog for a sensor without engine.
  std::function<void(FlightStateIMU&)> chooseSource;
  // The calibration dialog; true when it ran.
  std::function<bool(FlightStateIMU&)> calibrate;
  // The settings editor the factory's settings open in. Unset: settings cannot be edited.
  SensorSettingsDialog settingsDialog;
  std::function<void(const std::wstring&)> showCountdownFrame;
  std::function<void(const std::string&)> log;
  // The screen's roll against the device's sensors, radians.
  std::function<double()> screenOrientationRoll;
  // The GNSS source dialog of the own engine (see FusionEnvironment).
  std::function<bool(bool& useExternalGNSS, bool& btDeviceChosen, BluetoothDevice& btDevice)>
      chooseGnssSource;

  // Where the sensor box is looked for.
  std::string boxAddress = "192.168.3.1";
  int32_t boxTcpPort = 8639;
  int32_t boxUdpPort = 5327;
  int32_t discoveryPort = 27815;
  double discoverySeconds = 2.0;
  int32_t radioTcpPort = 18723;
  int32_t radioUdpPort = 47352;
  // How long the box may take to deliver its first record.
  double connectSeconds = 4.0;
};

// "Official SensorFusion": the aircraft state from one flight-state engine (the sensor box or
// the program's own attitude estimation) and the records of the box's radios.
class FlightStateIMU : public ISensor {
 public:
  enum ConfigMode {
    ASK_USER = 0,
    VARNEXO = 1,
    INTERNAL_AHRS = 2,
    INTERNAL_GNSS_ONLY = 3,
    EXT_GNSS_AND_AHRS = 4,
    EXT_GNSS_ONLY = 5,
  };
  static constexpr const char* NAME = "Official SensorFusion";

  FlightStateIMU(ConfigMode mode, const FlightStateEnvironment& environment,
                 FlightStateIMUFactory* factory, const InternalSensorFusion::Settings& tuning);
  ~FlightStateIMU() override;

  std::string getName() override { return NAME; }
  bool Update() override;
  bool lastTimeUpdated(ISensorData::Type) override { return true; }
  ISensorData* getData(ISensorData::Type type) override;
  bool isDataTypeSupported(ISensorData::Type type) override;
  std::vector<ISensorData::Type> getSupportedDataTypes() override;
  WarningLevel getWarning(ISensorData::Type type) override;
  void OnSetup() override { inSetup = true; }
  void OnSetupExit() override { inSetup = false; }
  bool OnCalibrate() override;
  std::string getSensorDetails() override;
  bool isUsableForAutomaticLogging() const override { return true; }

  // --- For the sensor-choice and calibration dialogs
  ISensorFusion* getSensorFusion() const { return sensorFusion.get(); }
  // Builds the program's own engine from the stored tuning values.
  void useInternalEngine(bool attitudeEstimation, bool externalSource, bool firstUpdateSourceDialog);
  // Takes over a connected sensor box client; the radios follow its address.
  void useSensorBox(std::unique_ptr<SensorFusionClient> client);
  // The fallback speed as stored (the aircraft's Vno when there is a current aircraft).
  double getFallbackSpeed() const { return tuning.FallbackSpeed; }
  bool isAhrsActive() const { return ahrsActive; }
  RadioClient* getRadioClient() const { return radioClient.get(); }
  const FlightStateEnvironment& getEnvironment() const { return env; }
  FlightStateIMUFactory* getFactory() const { return factory; }

 private:
  const FlightStateEnvironment& env;
  FlightStateIMUFactory* factory;
  InternalSensorFusion::Settings tuning;
  bool ahrsActive = false;
  bool gyroCalibrationAsked = false;
  bool inSetup = false;
  // A dialog of this sensor runs: the modal frames it drives update the sensors again.
  bool inDialog = false;
  std::unique_ptr<RadioClient> radioClient;
  std::array<ISensorData*, ISensorData::TYPE_COUNT> radioRecords{};
  std::unique_ptr<ISensorFusion> sensorFusion;
};

// Creates the sensor box client and waits up to the environment's connect time for its first
// record; the client (its fallback speed set) or null after the error box.
std::unique_ptr<SensorFusionClient> tryConnectToVarnexo(const FlightStateEnvironment& env,
                                                        double fallbackSpeed);

// Whether the device has a gyroscope, a raw accelerometer, a raw magnetometer and GNSS. Asked
// once per run; later calls repeat the first answers. Waits at most 3 s for the engine.
// forgetInternalSensorAvailability makes the next call ask again (tests).
void checkInternalSensorAvailability(const FlightStateEnvironment& env,
                                     FlightStateIMUFactory* factory, bool& gyro, bool& acc,
                                     bool& mag, bool& gnss);

void forgetInternalSensorAvailability();

// What the program's own engine needs of the environment.
FusionEnvironment fusionEnvironment(const FlightStateEnvironment& env);

// The estimators of every factory kind at the positions of their types.
InternalSensorFusion::EstimatorTable buildEstimatorTable(FlightStateIMUFactory* factory);

#endif
