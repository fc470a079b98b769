// The flight-state sensor's view of the program: kept apart from Context.cpp because it only
// fills in hooks.

#include "Context.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "CMBox.h"
#include "AttitudeIndicator.h"
#include "Compass.h"
#include "input/EventReceiver.h"
#include "FlightStateCalibrationDialog.h"
#include "FlightStateIMUFactory.h"
#include "PanelManager.h"
#include "GUIUtils.h"
#include "GpsSourceDialog.h"
#include "IniFile.h"
#include "ManualPage.h"
#include "SensorChoiceDialog.h"
#include "SensorFusionClient.h"
#include "Skin.h"
#include "dialogs/WifiControl.h"
#include "Logger.h"
#include "startup/MissingFileScreen.h"
#include "PanelManager.h"
#include "SensorManager.h"
#include "Timing.h"

namespace {

// Fills the table of hooks through which the flight-state sensor reaches the program, and runs the
// dialogs behind three of them: the choice of source, the calibration and the question before a
// gyro calibration. The hooks hold the Context's pointer and read its members when called, so the
// Context must outlive each copy of the table. Each dialog blocks its caller and keeps the program
// updated from its own frame loop or hooks.
const wchar_t* const GYRO_PROMPT_TEXT =
    L"Calibration:\nDO NOT TOUCH/MOVE YOUR DEVICE DURING CALIBRATION.\n\nFor enhanced precision "
    L"it is recommended to perform a gyro rate calibration before each flight. This will take "
    L"~15 seconds. During that time the tablet must not be touched, moved or rotated. The gyro "
    L"rate calibration must not be performed in flight or while moving.\n";

// The owner of the calibration dialog's banner messages (the engine's are the sensor's).
const int calibrationMessageOwner = 0;

}  // namespace

FlightStateEnvironment Context::flightStateEnvironment() {
  FlightStateEnvironment env;
  // Read once, when the table is filled; a sensor manager set later would not be seen here,
  // whereas the hooks below look their members up at each call.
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
    // The program is updated before the frame is drawn, so it keeps running through a countdown;
    // showState above only draws.
    yieldAndUpdate();
    drawFatalFrame(device, text);
  };
  env.log = [](const std::string& line) { logLine(line); };
  env.screenOrientationRoll = [this]() { return getScreenOrientationRoll(threadInfo); };
  // The answers come back through the three reference parameters; the returned value is the
  // dialog's own result, passed on unchanged.
  env.chooseGnssSource = [this](bool& useExternal, bool& deviceChosen, BluetoothDevice& btDevice) {
    GpsSourceDialog::Hooks hooks;
    hooks.yieldAndUpdate = [this]() { return yieldAndUpdate(); };
    hooks.panelEvent = [this](const irr::SEvent& event) {
      if (panelManager) panelManager->processEvent(event);
    };
    hooks.showState = [this](const std::wstring& text) { drawFatalFrame(device, text); };
    return GpsSourceDialog::run(this, getPath("data/extSensorConfig.ini"), useExternal,
                                deviceChosen, btDevice, hooks);
  };
  env.chooseSource = [this](FlightStateIMU& sensor) { chooseFlightStateSource(sensor); };
  env.calibrate = [this](FlightStateIMU& sensor) { return calibrateFlightState(sensor); };
  env.askGyroCalibration = [this]() { return askGyroCalibration(); };
  env.settingsDialog = [this](IniFile& ini, const std::string& section,
                              const std::wstring& fieldCode, const char* helpPage,
                              bool keepSensorsUpdated) {
    return runSensorSettingsDialog(ini, section, fieldCode, helpPage, keepSensorsUpdated);
  };
  return env;
}

void Context::chooseFlightStateSource(FlightStateIMU& sensor) {
  // Scoped, so the lock is given back on return, after the closing frame has been drawn.
  const ResizeLockGuard hold(*this);
  const FlightStateEnvironment& env = sensor.getEnvironment();
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(), getPath(SensorChoiceDialog::GUI_FILE).c_str(),
                          definition);
  SensorChoiceDialog::Availability found;
  checkInternalSensorAvailability(env, sensor.getFactory(), found.gyro, found.acc, found.mag,
                                  found.gnss);
  // Asked separately, because the check above fills in only the four availability flags.
  found.rawGyro = isRawGyro();

  SensorChoiceDialog::Hooks hooks;
  hooks.eachFrame = [this]() {
    modalFrameUpdate();
    return true;
  };
  // Capturing by reference is sound here: the dialog runs, and calls its hooks, before this
  // method's locals go out of scope.
  hooks.connectVarnexo = [&]() {
    std::unique_ptr<SensorFusionClient> client = tryConnectToVarnexo(env, sensor.getFallbackSpeed());
    if (!client) return false;
    // Ownership of the open connection moves to the sensor. When no connection was made, the hook
    // has already returned false and the sensor keeps its source.
    sensor.useSensorBox(std::move(client));
    return true;
  };
  hooks.openWifiSettings = [this]() {
    if (wifiControl) wifiControl->gotoWifiSettings();
  };
  hooks.openShop = [this]() {
    if (!sensorBoxURL.empty()) gotoURL(sensorBoxURL);
  };
  hooks.openHelp = []() { ManualPage::open("Accuracy.hti"); };
  // -1 is the button style passed when there is no skin.
  hooks.confirmationStyle = skin ? skin->getButtonStyle("confirmation") : -1;
  const int choice = SensorChoiceDialog::run(device, definition, found, hooks);
  // The two choices differ only in the first argument. Any other result makes neither call, so a
  // sensor box handed over by the connect hook stays in use.
  if (choice == SensorChoiceDialog::INTERNAL_AHRS) sensor.useInternalEngine(true, false, true);
  if (choice == SensorChoiceDialog::GNSS_ONLY) sensor.useInternalEngine(false, false, true);
  drawFatalFrame(device, L"Please wait...");
}

// Returns false when there is no fusion engine or no device, before anything is opened. True means
// that the dialog was run, not that a calibration succeeded, since the dialog's outcome is not
// looked at.
bool Context::calibrateFlightState(FlightStateIMU& sensor) {
  ISensorFusion* engine = sensor.getSensorFusion();
  if (engine == nullptr || device == nullptr) return false;
  const ResizeLockGuard hold(*this);
  IniFile definition;
  readIniWithAssetSupport(device->getFileSystem(),
                          getPath(portrait ? FlightStateCalibrationDialog::GUI_FILE_PORTRAIT
                                           : FlightStateCalibrationDialog::GUI_FILE)
                              .c_str(),
                          definition);
  FlightStateCalibrationDialog::Hooks hooks;
  hooks.nextEvent = [this](irr::SEvent& e) {
    // With no event waiting, the hook returns false and leaves e untouched, so the caller can
    // drain the queue in a loop.
    if (!eventReceiver || !eventReceiver->isEventAvailable()) return false;
    e = eventReceiver->popEvent();
    return true;
  };
  hooks.processEvent = [this](const irr::SEvent& e) {
    if (panelManager) panelManager->processEvent(e);
  };
  hooks.eachFrame = [this]() {
    updateSensorsAndGuidance();
    // Turns the update's code into a go-on flag: 0 gives true, anything else gives false.
    return yieldAndUpdate() == 0;
  };
  // The attitude of the sensor being calibrated; the compass of the program's heading.
  AttitudeIndicator attitudeIndicator(this);
  Compass compass(this);
  attitudeIndicator.setSensor(&sensor);
  irr::gui::IGUISkin* guiSkin = device->getGUIEnvironment()->getSkin();
  irr::video::SColor second = guiSkin->getColor(irr::gui::EGDC_BUTTON_TEXT);
  const irr::video::SColor tint = guiSkin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
  attitudeIndicator.setStyle(tint, &second);
  compass.setStyle(tint, &second);
  // Both instruments are locals captured by reference, so they must be declared in this method and
  // outlive the dialog's run.
  hooks.drawInstruments = [&](const irr::core::recti& attitude, const irr::core::recti& heading) {
    attitudeIndicator.render(attitude);
    compass.render(heading);
  };
  hooks.drawAfterGUI = [this]() {
    if (panelManager) panelManager->RenderAfterGUI();
    renderInputSystem();
  };
  hooks.showMessage = [this](const std::wstring& text, int level, int durationMs) {
    // The constant's address identifies the owner; its value plays no part.
    if (sensorManager) sensorManager->showMessage(&calibrationMessageOwner, text, level, durationMs);
  };
  hooks.log = [](const std::string& line) { logLine(line, 3); };
  hooks.openHelp = [](const std::string& page) { ManualPage::open(page); };
  hooks.getPath = [this](const std::string& relPath) { return getPath(relPath); };
  FlightStateCalibrationDialog dialog(device, skin, *engine, definition, hooks);
  dialog.run();
  return true;
}

// Blocks until the box is answered or the device stops running. Only "Calibrate now" returns true;
// Cancel and a stopping device both return false.
bool Context::askGyroCalibration() {
  irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
  // A window without title bar or close button fills the screen behind the box and serves as its
  // parent.
  irr::gui::IGUIWindow* backdrop = env->addWindow(screenRect(device->getVideoDriver()), false, L"",
                                                  nullptr, -1);
  backdrop->getCloseButton()->setVisible(false);
  backdrop->setDrawTitlebar(false);
  CMBox* box = new CMBox(device, GYRO_PROMPT_TEXT, 0.75f, 0.75f, L"Calibrate now", L"Cancel",
                         skin ? skin->getButtonStyle("confirmation") : -1,
                         skin ? skin->getButtonStyle("cancellation") : -1, true);
  backdrop->addChild(box);
  env->setFocus(box->getWindow());
  bool calibrate = false;
  bool open = true;
  while (open && device->run()) {
    // Testing open again after each event leaves those queued behind the answer for the program's
    // next event loop.
    while (open && eventReceiver && eventReceiver->isEventAvailable()) {
      const irr::SEvent e = eventReceiver->popEvent();
      if (panelManager) panelManager->processEvent(e);
      // Only the pointer is compared, never followed, so the test holds even if the box closed
      // itself while the panels handled the event.
      if (e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.Caller == box) {
        if (e.GUIEvent.EventType == irr::gui::EGET_MESSAGEBOX_YES) calibrate = true;
        // Yes and No both end the loop; another event from the box, such as a focus change, leaves
        // it open.
        open = e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_YES &&
               e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_NO;
      }
    }
    yieldAndUpdate();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true, irr::video::SColor(255, 128, 128, 128));
    env->drawAll();
    driver->endScene();
    delay(5);
  }
  // Takes the box along as a child if it is still there, as when the device stopped before an
  // answer.
  backdrop->remove();
  return calibrate;
}
