#ifndef SENSORSETTINGSDIALOG_H_INCLUDED
#define SENSORSETTINGSDIALOG_H_INCLUDED

#include <functional>
#include <string>

class IniFile;

// Runs a kind's modal settings editor on one section of an ini file and answers whether it
// ended with OK (the editor has then written the values into the section). The program gives
// the real dialog; unset, settings cannot be edited. fieldCode is the editor's field code
// ("key,label,default,TYPE;..."), helpPage the hypertext page of its help button;
// keepSensorsUpdated: the sensors and forwarders keep working while the dialog is open.
using SensorSettingsDialog =
    std::function<bool(IniFile& ini, const std::string& section, const std::wstring& fieldCode,
                       const char* helpPage, bool keepSensorsUpdated)>;

// What a network sensor or forwarder needs of the device's network control. Unset members
// give the desktop answers: no set-up dialog (0), hotspot and Wi-Fi present, broadcast to
// "255.255.255.255".
struct NetworkControl {
  std::function<int()> setup;
  std::function<bool()> isHotspotEnabled;
  std::function<bool()> isWifiConnected;
  std::function<std::string()> ipv4BroadcastAddress;

  std::string broadcastAddress() const {
    return ipv4BroadcastAddress ? ipv4BroadcastAddress() : "255.255.255.255";
  }
};

// The link states of a network sensor or forwarder: 0 set-up dialog pending, 1 waiting for the
// hotspot, 2 waiting for Wi-Fi, 3 socket to be made, 4 running. Starts in 3 unless told to
// show the set-up dialog first.
class NetworkLinkState {
 public:
  explicit NetworkLinkState(bool setupFirst = false) : state(setupFirst ? 0 : 3) {}
  // One step; true when the link runs (state 4). makeSocket runs on the way into state 4.
  bool step(const NetworkControl& control, const std::function<void(const std::string&)>& log,
            const std::function<void()>& makeSocket) {
    switch (state) {
      case 0: {
        const int r = control.setup ? control.setup() : 0;
        if (r == 0) state = 3;
        if (r == 1) state = 1;
        if (r == 2) state = 2;
        return false;
      }
      case 1:
        if (!control.isHotspotEnabled || control.isHotspotEnabled()) {
          if (log) log("Hotspot enabled");
          state = 3;
        }
        return false;
      case 2:
        if (!control.isWifiConnected || control.isWifiConnected()) {
          if (log) log("Wifi connected");
          state = 3;
        }
        return false;
      case 3:
        if (log) log("Creating server socket...");
        makeSocket();
        state = 4;
        return false;
      default:
        return true;
    }
  }
  int get() const { return state; }

 private:
  int state;
};

#endif
