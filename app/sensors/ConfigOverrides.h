#ifndef CONFIGOVERRIDES_H_INCLUDED
#define CONFIGOVERRIDES_H_INCLUDED

// The thirteen sensor configuration profiles offered at start and the steps they share.

#include "IConfigOverride.h"
#include "SensorSetupIni.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SensorManager;

// What the profiles need of the program. Hooks left unset do nothing.
struct ConfigProfileServices {
  // A picture from a program-relative path ("media/gnssIcon.png"); null when missing.
  std::function<irr::video::ITexture*(const std::string& relPath)> loadIcon;
  // A line for the program's log file and standard output (no line end).
  std::function<void(const std::string&)> log;
  // A modal message box with the text and "OK"; it does not block.
  std::function<void(const std::wstring&)> messageBox;
  // The modal choice among the labels, the last one the "Cancel" button; the index of the
  // pressed button, any other number for none.
  std::function<int(const std::wstring& headline, const std::vector<std::wstring>& labels)>
      chooseFromList;
  // Whether the device has a gyroscope, an accelerometer, a magnetometer and GNSS. Unset:
  // none of them.
  std::function<void(bool& gyro, bool& acc, bool& mag, bool& gnss)> internalSensors;
  // Looks for the external sensor box; true when it answered. On false the probe has shown
  // its own error box; on true its banner messages are gone.
  std::function<bool()> probeSensorBox;
  // The sensor box's product page.
  std::string sensorBoxWebsite;
};

// The registration index of the first factory whose name is exactly `name`; -1 for none.
int findSensorFactory(const SensorFactoryList& factories, const std::string& name);
// Removes every sensor section "S<i>" below the stored "SensorCount" (read as a stream reads a
// number: 0 when there is none) and sets "SensorCount" to "1". Type keys, forwarders and
// sections at or above the count stay.
void deleteAllSensorConfigs(IniFile* ini);

// The thirteen profiles in the order the chooser offers them.
std::vector<std::unique_ptr<IConfigOverride>> createConfigProfiles(
    SensorManager* manager, std::shared_ptr<const ConfigProfileServices> services);

#endif
