// The settings dialogs of the sensor and forwarder kinds, and what the network kinds need.
#include "Context.h"

#include "CMBox.h"

#include "IMultiEventReceiver.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "dialogs/SensorGUI.h"
#include "SensorManager.h"
#include "dialogs/WifiControl.h"

using namespace irr;

bool Context::runSensorSettingsDialog(IniFile& ini, const std::string& section,
                                      const std::wstring& fieldCode, const char* helpPage,
                                      bool keepSensorsUpdated) {
  if (device == nullptr) return false;
  IniEditor editor(this, section, fieldCode, helpPage);
  editor.edit(&ini);
  video::IVideoDriver* driver = device->getVideoDriver();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  IMultiEventReceiver* events = getEventReceiver();
  while (device->run() && editor.isVisible()) {
    if (keepSensorsUpdated) updateSensorsAndGuidance();
    while (events != nullptr && events->isEventAvailable()) {
      editor.processEvent(events->popEvent());
    }
    if (yieldAndUpdate() != 0) editor.cancelEdit();
    if (!editor.isVisible()) break;
    driver->beginScene(true, true, video::SColor(0xff7f7f7f));
    env->drawAll();
    editor.render();
    renderInputSystem();
    driver->endScene();
  }
  return editor.lastSuccess();
}

SensorKindServices Context::sensorKindServices() {
  SensorKindServices services;
  services.settingsDialog = [this](IniFile& ini, const std::string& section,
                                   const std::wstring& fieldCode, const char* helpPage,
                                   bool keepSensorsUpdated) {
    return runSensorSettingsDialog(ini, section, fieldCode, helpPage, keepSensorsUpdated);
  };
  // The network links ask the device's Wi-Fi control: its set-up dialog, whether the hotspot
  // or the Wi-Fi is up, and the broadcast address of its network. It is made before the
  // factories and released after the sensor manager.
  services.network.setup = [this] { return wifiControl ? wifiControl->setup(this) : 0; };
  // Where the platform cannot tell (the desktop), the link goes on at once instead of waiting
  // for an answer that never comes.
  services.network.isHotspotEnabled = [this] {
    return wifiControl && (!wifiControl->reportsNetworkState() || wifiControl->isHotspotEnabled());
  };
  services.network.isWifiConnected = [this] {
    return wifiControl && (!wifiControl->reportsNetworkState() || wifiControl->isWifiConnected());
  };
  services.network.ipv4BroadcastAddress = [this] {
    return wifiControl ? wifiControl->getIpv4WifiBroadcastAddress() : std::string("255.255.255.255");
  };
  services.logsFolder = getPath("Logs/");
  services.askText = [this](const std::wstring& prompt, std::wstring& text) {
    return runEditBoxDialog(text, prompt.c_str(), L"Ok", L"Cancel", text.c_str(), false);
  };
  services.messageBox = [this](const std::wstring& text) {
    // Not modal: the box closes itself on Ok; the GUI environment owns it.
    if (device) new CMBox(device, text, 0.75f, 0.75f, L"Ok", nullptr);
  };
  services.gdl90Calibrate = makeGDL90Calibration(*this);
  addSensorSetupServices(services);
  return services;
}
