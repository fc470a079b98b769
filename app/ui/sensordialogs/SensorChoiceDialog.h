#ifndef SENSORCHOICEDIALOG_H_INCLUDED
#define SENSORCHOICEDIALOG_H_INCLUDED

#include <irrlicht.h>

#include <functional>
#include <string>

class IniFile;

// The sensor-choice screen of the flight-state sensor without an engine: the sensor box, the
// device's internal sensors with attitude estimation, or position only; with a report of the
// device's internal sensors. Runs its own modal loop until a choice is made, the program's
// state changes or the device stops.
class SensorChoiceDialog {
 public:
  enum Result { LEFT = -1, VARNEXO = 0, INTERNAL_AHRS = 1, GNSS_ONLY = 2 };

  struct Availability {
    bool gyro = false, acc = false, mag = false, gnss = false;
    // The device gives raw gyroscope data.
    bool rawGyro = true;
    bool all() const { return gyro && acc && mag && gnss; }
  };

  struct Hooks {
    // Once a frame (the program's modal frame service); false: the program's state changed
    // (a new screen size) and the dialog closes without a choice.
    std::function<bool()> eachFrame;
    // Connects to the sensor box; true when it answered (the dialog then closes).
    std::function<bool()> connectVarnexo;
    std::function<void()> openWifiSettings;
    std::function<void()> openShop;
    std::function<void()> openHelp;
    // The engine id of the skin's "confirmation" button style.
    irr::s32 confirmationStyle = -1;
  };

  static constexpr const char* GUI_FILE = "media/GUI/sensorchoose.gui";
  static constexpr const wchar_t* NO_AHRS_TEXT =
      L"Error: Your device does not have the required sensors for AHRS.";
  static constexpr const wchar_t* NO_RAW_GYRO_TEXT =
      L"Warning: Your device does not allow access to RAW gyroscope data.\nTherefore the "
      L"precalibrated gyroscope data is going to be used.\nThis may decrease the attitude "
      L"accuracy.";

  static int run(irr::IrrlichtDevice* device, const IniFile& gui, const Availability& found,
                 const Hooks& hooks);
  // The text of "testResult".
  static std::wstring report(const Availability& found);
};

#endif
