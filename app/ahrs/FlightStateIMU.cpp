/*
 * Puts one fusion engine, either a connected box client or the program's own estimator, behind the
 * sensor interface and fills its gaps with records from the radio client. The constructor picks
 * the engine from the mode or leaves none, in which case Update offers the source choice and the
 * dialog installs one through useInternalEngine or useSensorBox. Update also rebuilds the radio
 * table that getData falls back to, so getData depends on the latest Update. The inDialog flag is
 * shared by Update and OnCalibrate, so that a dialog's own frames cannot open a second one.
 */
#include "FlightStateIMU.h"

#include "FlightStateIMUFactory.h"
#include "RadioClient.h"
#include "SensorFusionClient.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"

#include <iostream>

namespace {

const wchar_t* const NO_RAW_GYRO_TEXT =
    L"Warning: Your device does not allow access to RAW gyroscope data.\nTherefore the "
    L"precalibrated gyroscope data is going to be used.\nThis may decrease the attitude "
    L"accuracy.";
const wchar_t* const NOT_CONNECTED_TEXT =
    L"Error: Varnexo not connected.\nPlease check your wifi settings and\nmake sure the Varnexo "
    L"is turned on.";

}  // namespace

// Hooks are tested before they are wrapped: a lambda around an unset hook would itself count as
// set, and calling it would throw. The lambdas capture copies, so they do not refer back to env.
FusionEnvironment fusionEnvironment(const FlightStateEnvironment& env) {
  FusionEnvironment f;
  f.getPath = env.getPath;
  f.screenOrientationRoll = env.screenOrientationRoll;
  if (env.showMessageBox) {
    f.showMessageBox = [box = env.showMessageBox](const std::wstring& text) { box(text, 0.75f); };
  }
  f.chooseGnssSource = env.chooseGnssSource;
  if (env.showState) {
    // The device step is optional, and the text is shown either way.
    f.printMessage = [step = env.deviceStep, show = env.showState](const std::wstring& text) {
      if (step) step();
      show(text);
    };
  }
  if (env.deviceStep) f.deviceStep = [step = env.deviceStep] { step(); };
  f.log = env.log;
  if (env.sensors != nullptr) {
    // One banner owner for the fusion's own messages, whichever engine says them.
    static const char bannerOwner = 0;
    // The static's address stays the same for every engine built, so a new engine speaks under the
    // same banner owner as the one before it.
    f.showBanner = [sensors = env.sensors](const std::wstring& text) {
      sensors->showMessage(&bannerOwner, text, 3, 20000);
    };
  }
  return f;
}

// Slots are indexed by the factory's type, not by its position in the list. A null factory skips
// the loop, null entries and types out of range are passed over, and of two factories with the
// same type the later one replaces the earlier.
InternalSensorFusion::EstimatorTable buildEstimatorTable(FlightStateIMUFactory* factory) {
  InternalSensorFusion::EstimatorTable table;
  for (int i = 0; factory != nullptr && i < factory->getRotationEstimationCount(); ++i) {
    IRotationEstimationFactory* f = factory->getRotationEstimationFactory(i);
    if (f == nullptr) continue;
    const int type = f->getType();
    if (type >= 0 && type < IRotationEstimationFactory::TYPE_COUNT) table[type].reset(f->create());
  }
  return table;
}

// Keeps environment by reference, so it must outlive this sensor. ASK_USER, or a box that does not
// answer, leaves sensorFusion null, and the source choice follows in Update.
FlightStateIMU::FlightStateIMU(ConfigMode mode, const FlightStateEnvironment& environment,
                               FlightStateIMUFactory* factory,
                               const InternalSensorFusion::Settings& settings)
    : env(environment), factory(factory), tuning(settings) {
  // Taken before Vno can replace it, because the engines started in this constructor get the
  // configured speed. With 120 configured and a Vno of 140, they receive 120, while
  // getFallbackSpeed and a later useInternalEngine use 140.
  const double configuredSpeed = tuning.FallbackSpeed;
  if (env.aircraftVno) {
    // An aircraft without a Vno keeps the configured speed.
    const std::optional<double> vno = env.aircraftVno();
    if (vno && *vno > 0) tuning.FallbackSpeed = *vno;
  }
  radioClient = std::make_unique<RadioClient>(env.sensors, env.boxAddress, env.radioTcpPort,
                                              env.radioUdpPort, env.log);
  if (env.sensors != nullptr) env.sensors->setActiveRadioManager(radioClient.get());
  std::cout << "configMode: " << int(mode) << "\n";

  if (mode == VARNEXO) {
    std::unique_ptr<SensorFusionClient> client = tryConnectToVarnexo(env, configuredSpeed);
    std::cout << "sensorFusion: " << (client ? 1 : 0) << "\n";
    if (client) useSensorBox(std::move(client));
  } else if (mode >= INTERNAL_AHRS && mode <= EXT_GNSS_ONLY) {
    const bool attitude = mode == INTERNAL_AHRS || mode == EXT_GNSS_AND_AHRS;
    const bool external = mode == EXT_GNSS_AND_AHRS || mode == EXT_GNSS_ONLY;
    if (attitude && env.isRawGyro && !env.isRawGyro() && env.showMessageBox) {
      env.showMessageBox(NO_RAW_GYRO_TEXT, 0.75f);
    }
    InternalSensorFusion::Settings engine = tuning;
    engine.FallbackSpeed = configuredSpeed;
    sensorFusion = std::make_unique<InternalSensorFusion>(
        fusionEnvironment(env), buildEstimatorTable(factory),
        env.getPath ? env.getPath("data/calibration.ini") : "", engine, attitude, false,
        external);
    // Update asks for the gyro calibration only while this is set.
    ahrsActive = attitude;
  }
}

FlightStateIMU::~FlightStateIMU() {
  sensorFusion.reset();
  // Another sensor may have registered its own radio client meanwhile, so only our own
  // registration is withdrawn. This comes before the client is freed, or the manager would keep a
  // dangling pointer.
  if (env.sensors != nullptr && env.sensors->getActiveRadioManager() == radioClient.get()) {
    env.sensors->setActiveRadioManager(nullptr);
  }
  radioClient.reset();
}

void FlightStateIMU::useInternalEngine(bool attitudeEstimation, bool externalSource,
                                       bool firstUpdateSourceDialog) {
  // Without this reset the new engine would be constructed while the old one still existed, since
  // the assignment frees the old one last.
  sensorFusion.reset();
  sensorFusion = std::make_unique<InternalSensorFusion>(
      fusionEnvironment(env), buildEstimatorTable(factory),
      env.getPath ? env.getPath("data/calibration.ini") : "", tuning, attitudeEstimation,
      firstUpdateSourceDialog, externalSource);
  ahrsActive = attitudeEstimation;
}

void FlightStateIMU::useSensorBox(std::unique_ptr<SensorFusionClient> client) {
  // The address must be read before the next line moves the client away and leaves the pointer
  // null.
  radioClient->setIPAddress(client->getIPAddress());
  sensorFusion = std::move(client);
  ahrsActive = false;
}

bool FlightStateIMU::Update() {
  radioClient->Update();
  // Cleared on every pass so that a record no longer delivered disappears. The table does not own
  // the records, and if two radios deliver the same type, the later one wins.
  radioRecords.fill(nullptr);
  const uint32_t radios = radioClient->getRadioCount();
  for (uint32_t i = 0; i < radios; ++i) {
    ISensorData* record = radioClient->getReceiverData(i, 0);
    if (record != nullptr && ISensorData::isValidType(record->getType())) {
      radioRecords[record->getType()] = record;
    }
  }
  // Even when the dialog installs an engine, this pass returns false and the engine is first
  // updated on the next one. Radio records are already available through getData.
  if (!sensorFusion) {
    if (env.chooseSource && !inDialog) {
      inDialog = true;
      env.chooseSource(*this);
      inDialog = false;
    }
    return false;
  }
  std::string message;
  int durationMs = 0;
  bool isWarning = false;
  const bool updated = sensorFusion->Update(message, durationMs, isWarning);
  // During setup the engine keeps updating, but its messages are dropped.
  if (!inSetup && !message.empty() && env.sensors != nullptr) {
    env.sensors->showMessage(this, convertUtf8ToWString(message), isWarning ? 3 : 0, durationMs);
  }
  if (updated && ahrsActive && !inDialog && !sensorFusion->manualGyroCalibrationDone() &&
      !gyroCalibrationAsked) {
    // Set before asking, so a refusal also counts and the question comes at most once in this
    // sensor's life, even if the engine is replaced later.
    gyroCalibrationAsked = true;
    inDialog = true;
    if (env.askGyroCalibration && env.askGyroCalibration()) {
      sensorFusion->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    }
    inDialog = false;
  }
  return updated;
}

ISensorData* FlightStateIMU::getData(ISensorData::Type type) {
  if (!ISensorData::isValidType(type)) return nullptr;
  ISensorData* record = sensorFusion ? sensorFusion->getData(type) : nullptr;
  // The engine's record takes precedence over a radio record of the same type.
  return record != nullptr ? record : radioRecords[type];
}

bool FlightStateIMU::isDataTypeSupported(ISensorData::Type type) {
  return sensorFusion ? sensorFusion->isDataTypeSupported(type) : false;
}

std::vector<ISensorData::Type> FlightStateIMU::getSupportedDataTypes() {
  return sensorFusion ? sensorFusion->getSupportedDataTypes() : std::vector<ISensorData::Type>{};
}

ISensor::WarningLevel FlightStateIMU::getWarning(ISensorData::Type type) {
  // These three types are reported GOOD whether or not an engine exists; without one, the
  // remaining types are WRONG.
  if (type == ISensorData::LOCALIZER_DATA || type == ISensorData::GLIDESLOPE_DATA ||
      type == ISensorData::UAT_UPLINK_DATA) {
    return GOOD;
  }
  return sensorFusion ? sensorFusion->getWarning(type) : WRONG;
}

std::string FlightStateIMU::getSensorDetails() {
  return sensorFusion ? sensorFusion->getSensorDetails() : "n/A";
}

bool FlightStateIMU::OnCalibrate() {
  // Refuses while another dialog of this sensor is open, and the flag then keeps Update from
  // prompting during the calibration.
  if (!env.calibrate || inDialog) return false;
  inDialog = true;
  const bool handled = env.calibrate(*this);
  inDialog = false;
  return handled;
}

std::unique_ptr<SensorFusionClient> tryConnectToVarnexo(const FlightStateEnvironment& env,
                                                        double fallbackSpeed) {
  if (env.showState) env.showState(L"Please wait...");
  SensorFusionClient::Environment clientEnv;
  clientEnv.sensors = env.sensors;
  clientEnv.log = env.log;
  clientEnv.showCountdownFrame = env.showCountdownFrame;
  auto client = std::make_unique<SensorFusionClient>(clientEnv, env.boxAddress, env.boxTcpPort,
                                                     env.boxUdpPort, env.discoveryPort,
                                                     env.discoverySeconds);
  const double start = getSecs();
  for (;;) {
    const double t = getSecs();
    std::string message;
    int durationMs;
    bool isWarning;
    const bool updated = client->Update(message, durationMs, isWarning);
    delay(10);
    const bool running = env.deviceStep ? env.deviceStep() : true;
    // Checked before the time limit and the program's end, so a record arriving in the last pass
    // still counts. With a limit of 4 s, a pass starting at 4.0 s gets its Update before the loop
    // gives up.
    if (updated) {
      client->setFallbackSpeed(fallbackSpeed);
      return client;
    }
    if (t - start >= env.connectSeconds || !running) break;
  }
  // The client's pointer serves as banner owner, so this has to precede the reset, after which it
  // would be null.
  if (env.sensors != nullptr) env.sensors->showMessage(client.get(), L"", 0, 1);
  client.reset();
  if (env.showMessageBox) env.showMessageBox(NOT_CONNECTED_TEXT, 0.5f);
  return nullptr;
}

namespace {

struct Availability {
  bool done = false;
  bool gyro = false, acc = false, mag = false, gnss = false;
};
// Shared by the whole process: once filled, the environment and factory of later calls have no
// influence on the answers.
Availability availability;

}  // namespace

void forgetInternalSensorAvailability() { availability = Availability(); }

void checkInternalSensorAvailability(const FlightStateEnvironment& env,
                                     FlightStateIMUFactory* factory, bool& gyro, bool& acc,
                                     bool& mag, bool& gnss) {
  if (!availability.done) {
    // Fixed values instead of the stored tuning keep the probe independent of what the user has
    // set.
    InternalSensorFusion::Settings s;
    s.timeout = 2000;
    s.receiveBufferSize = 1024;
    s.slerpPerSecond = 0.3;
    s.RollContribution = 0.25;
    s.FallbackSpeed = 120;
    s.AccSigma = 1;
    s.MagSigma = 1;
    s.AngularSigma = 1;
    s.UseGPSFilter = true;
    s.MaxAcc = 20;
    s.gpsK = 0.1;
    s.estimationMode = 0;
    s.estimatorType = IRotationEstimationFactory::Type(0);
    s.autoCalibFactor = 0.4;
    s.restAccThreshhold = 0.1;
    s.restGyrThreshhold = 0.24;
    s.autoCalibRecoveryTime = 36000;
    // Attitude estimation is on, while the source dialog and the external source are off, so the
    // probe concerns the built-in sensors. The engine lives only until the end of this block.
    InternalSensorFusion engine(fusionEnvironment(env), buildEstimatorTable(factory),
                                env.getPath ? env.getPath("data/calibration.ini") : "", s, true,
                                false, false);
    std::string message;
    int durationMs;
    bool isWarning;
    engine.Update(message, durationMs, isWarning);
    // A slow or failed engine start counts as no sensors: this runs at start-up.
    engine.checkAvailable(availability.gyro, availability.acc, availability.mag,
                          availability.gnss);
    // Set whatever the outcome, so a probe that found nothing is not repeated either.
    availability.done = true;
  }
  gyro = availability.gyro;
  acc = availability.acc;
  mag = availability.mag;
  gnss = availability.gnss;
}
