// The flight-state sensor's view of the program: kept apart from Context.cpp because it only
// fills in hooks.

#include "Context.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "CMBox.h"
#include "EventReceiver.h"
#include "FlightStateIMUFactory.h"
#include "GUIUtils.h"
#include "GpsSourceDialog.h"
#include "IniFile.h"
#include "ManualPage.h"
#include "SensorChoiceDialog.h"
#include "SensorFusionClient.h"
#include "Skin.h"
#include "WifiControl.h"
#include "Logger.h"
#include "MissingFileScreen.h"
#include "PanelManager.h"
#include "SensorManager.h"

FlightStateEnvironment Context::flightStateEnvironment() {
  FlightStateEnvironment env;
  env.sensors = sensorManager;
  env.getPath = [this](const std::string& relPath) { return getPath(relPath); };
  env.aircraftVno = [this]() { return currentAircraftVno(); };
  env.isRawGyro = [this]() { return isRawGyro(); };
  env.showMessageBox = [this](const std::wstring& text, float share) {
    // Modal; it closes itself when its button is pressed.
    new CMBox(device, text, share, share, L"OK", nullptr, -1, -1, true);
  };
  env.deviceStep = [this]() { return device->run(); };
  env.showState = [this](const std::wstring& text) { drawFatalFrame(device, text); };
  env.showCountdownFrame = [this](const std::wstring& text) {
    yieldAndUpdate();
    drawFatalFrame(device, text);
  };
  env.log = [](const std::string& line) { logLine(line); };
  env.screenOrientationRoll = [this]() { return getScreenOrientationRoll(threadInfo); };
  env.chooseGnssSource = [this](bool& useExternal, bool& deviceChosen, BluetoothDevice& btDevice) {
    GpsSourceDialog::Hooks hooks;
    hooks.yieldAndUpdate = [this]() { return yieldAndUpdate(); };
    hooks.panelEvent = [this](const irr::SEvent& event) {
      if (panelManager) panelManager->processEvent(event);
    };
    hooks.showState = [this](const std::wstring& text) { drawFatalFrame(device, text); };
    hooks.setBackButton = [this](irr::gui::IGUIElement* button) {
      if (eventReceiver) eventReceiver->setBackButton(static_cast<irr::gui::IGUIButton*>(button));
    };
    return GpsSourceDialog::run(this, getPath("data/extSensorConfig.ini"), useExternal,
                                deviceChosen, btDevice, hooks);
  };
  env.chooseSource = [this](FlightStateIMU& sensor) { chooseFlightStateSource(sensor); };
  env.settingsDialog = [this](IniFile& ini, const std::string& section,
                              const std::wstring& fieldCode, const char* helpPage,
                              bool keepSensorsUpdated) {
    return runSensorSettingsDialog(ini, section, fieldCode, helpPage, keepSensorsUpdated);
  };
  return env;
}

void Context::chooseFlightStateSource(FlightStateIMU& sensor) {
  const ResizeLockGuard hold(*this);
  const FlightStateEnvironment& env = sensor.getEnvironment();
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(), getPath(SensorChoiceDialog::GUI_FILE).c_str(),
                          definition);
  SensorChoiceDialog::Availability found;
  checkInternalSensorAvailability(env, sensor.getFactory(), found.gyro, found.acc, found.mag,
                                  found.gnss);
  found.rawGyro = isRawGyro();

  SensorChoiceDialog::Hooks hooks;
  hooks.eachFrame = [this]() {
    modalFrameUpdate();
    return true;
  };
  hooks.connectVarnexo = [&]() {
    std::unique_ptr<SensorFusionClient> client = tryConnectToVarnexo(env, sensor.getFallbackSpeed());
    if (!client) return false;
    sensor.useSensorBox(std::move(client));
    return true;
  };
  hooks.openWifiSettings = [this]() {
    if (wifiControl) wifiControl->gotoWifiSettings();
  };
  hooks.openShop = [this]() { gotoURL(SENSOR_BOX_PAGE); };
  hooks.openHelp = []() { ManualPage::open("Accuracy.hti"); };
  hooks.confirmationStyle = skin ? skin->getButtonStyle("confirmation") : -1;
  hooks.setBackButton = [this](irr::gui::IGUIElement* button) {
    if (eventReceiver) eventReceiver->setBackButton(static_cast<irr::gui::IGUIButton*>(button));
  };
  const int choice = SensorChoiceDialog::run(device, definition, found, hooks);
  if (choice == SensorChoiceDialog::INTERNAL_AHRS) sensor.useInternalEngine(true, false, true);
  if (choice == SensorChoiceDialog::GNSS_ONLY) sensor.useInternalEngine(false, false, true);
  drawFatalFrame(device, L"Please wait...");
}
