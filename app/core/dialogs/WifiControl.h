#ifndef WIFICONTROL_H_INCLUDED
#define WIFICONTROL_H_INCLUDED

#include <irrlicht.h>

#include <memory>
#include <string>

class Context;

// What the device's Wi-Fi can do. The desktop one answers with fixed values; a platform with
// Wi-Fi control puts its own in place (never running a shell with the name or key in it).
class IWifiPlatform {
 public:
  virtual ~IWifiPlatform() = default;
  virtual bool isHotspotSupported() = 0;
  virtual bool isHotspotEnabled() = 0;
  virtual bool isWifiConnected() = 0;
  // True when the hotspot started.
  virtual bool setWPAHotspot(const std::string& ssid, const std::string& key) = 0;
  virtual std::string getIpv4WifiBroadcastAddress() = 0;
  // True when the system's Wi-Fi settings opened.
  virtual bool gotoWifiSettings() = 0;
  // Whether isHotspotEnabled and isWifiConnected tell the truth; where they cannot, a network
  // link does not wait for them.
  virtual bool reportsNetworkState() { return true; }
};

// The desktop: no hotspot, never connected, the limited broadcast address, no settings to open.
class DesktopWifiPlatform : public IWifiPlatform {
 public:
  bool isHotspotSupported() override { return false; }
  bool isHotspotEnabled() override { return false; }
  bool isWifiConnected() override { return false; }
  bool setWPAHotspot(const std::string&, const std::string&) override { return false; }
  std::string getIpv4WifiBroadcastAddress() override { return "255.255.255.255"; }
  bool gotoWifiSettings() override { return false; }
  bool reportsNetworkState() override { return false; }
};

// The application's one contact with the device's Wi-Fi, and the network set-up dialog that
// the UDP links show before they open their sockets. The hotspot name and key live in
// "data/hotspot.ini" ("SSID", "Key"; readable by the owner only).
//
// On the desktop isHotspotEnabled and isWifiConnected never become true: a caller must not
// wait for them without an end. Main thread only.
class WifiControl {
 public:
  explicit WifiControl(Context* context);
  ~WifiControl();

  WifiControl(const WifiControl&) = delete;
  WifiControl& operator=(const WifiControl&) = delete;

  // Puts another platform in place (tests, platforms with Wi-Fi control).
  void setPlatform(std::unique_ptr<IWifiPlatform> newPlatform);

  bool isHotspotSupported();
  bool isHotspotEnabled();
  bool isWifiConnected();
  bool reportsNetworkState();
  bool setWPAHotspot(const std::string& ssid, const std::string& key);
  std::string getIpv4WifiBroadcastAddress();
  // Opens the system's Wi-Fi settings, or says to go there by hand.
  void gotoWifiSettings();

  // The set-up dialog, modal: 0 leave without a network step (Cancel, the back key, a screen
  // change, the window closing), 1 a hotspot was created, 2 the user connects to a hotspot.
  int setup(Context* context);

  // Why a hotspot key cannot be used (empty when it can): WPA takes 8 to 63 printable ASCII
  // characters.
  static std::wstring keyProblem(const std::wstring& key);
  // The same for the name: 1 to 32 bytes of UTF-8.
  static std::wstring ssidProblem(const std::string& ssid);

  static constexpr const char* HOTSPOT_FILE = "data/hotspot.ini";

 private:
  void messageBox(const std::wstring& text);

  Context* context;
  std::unique_ptr<IWifiPlatform> platform;
};

#endif
