#ifndef GPSSOURCEDIALOG_H_INCLUDED
#define GPSSOURCEDIALOG_H_INCLUDED

#include "BluetoothDevice.h"

#include <irrlicht.h>

#include <functional>
#include <memory>
#include <string>

class ICommonAppContext;
class IComSocket;

// Where the program's own attitude estimation takes its GNSS position from: the device's own
// receiver or an external one over Bluetooth (searched for, picked from a list and tried). The
// choice is kept as "mode" (0 device, 1 Bluetooth, 2 neither) with the device in
// "data/extSensorConfig.ini"; the check boxes start from the stored "mode" and "Ok" decides
// from them. Runs its own modal loop on the main thread.
class GpsSourceDialog {
 public:
  struct Hooks {
    // The program's frame service; non-zero when the screen size changed (the dialog then
    // ends unsaved).
    std::function<int()> yieldAndUpdate;
    // The panels see every event first.
    std::function<void(const irr::SEvent&)> panelEvent;
    // A full-screen state text ("Please wait...").
    std::function<void(const std::wstring&)> showState;
    // The socket the connection check tries (null: the platform's RFCOMM socket).
    std::function<std::unique_ptr<IComSocket>()> makeSocket;
    // Told after the settings file was saved.
    std::function<void()> onSaved;
  };

  // The dialog's GUI definition, compiled in.
  static const char* const DEFINITION;

  // configPath: the resolved "data/extSensorConfig.ini". False when a screen-size change
  // interrupted the dialog (nothing saved, the values untouched); true when it completed,
  // with useExternalGNSS, btDeviceChosen and btDevice as the user decided.
  static bool run(ICommonAppContext* context, const std::string& configPath,
                  bool& useExternalGNSS, bool& btDeviceChosen, BluetoothDevice& btDevice,
                  const Hooks& hooks);
};

#endif
