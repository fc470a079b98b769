#ifndef SENSORREGISTRATION_H_INCLUDED
#define SENSORREGISTRATION_H_INCLUDED

#include "ConfigOverrides.h"
#include "ISensorFactory.h"
#include "simulators/PositionSimulationSensor.h"
#include "SensorSettingsDialog.h"
#include "zavude/ZavUdeSensorFactory.h"

#include <memory>

class GDL90Sensor;
class SensorManager;

// Registers with the manager, in their fixed orders, the record factory of every type 0 .. 20,
// the sensor factories 0 .. 7, the thirteen configuration profiles and the forwarder
// factories 0 .. 1. The positions are stored in "data/config.ini" and sent to
// other instances: a kind may only ever be appended.
// flightState: the flight-state sensor's factory (position 0), built where the flight-state
// sensor lives. zavude: what the Zavude autopilot link needs of the program.
// services: the settings dialog and network control of the kinds that have them.
struct SensorKindServices {
  SensorSettingsDialog settingsDialog;
  NetworkControl network;
  // The absolute folder of the recordings, with its trailing slash ("Logs/" of the program).
  std::string logsFolder = "Logs/";
  // A modal text entry (prompt, text in and out); false when cancelled. Unset: none.
  std::function<bool(const std::wstring& prompt, std::wstring& text)> askText;
  // A message box with one "Ok" button. Unset: none.
  std::function<void(const std::wstring& text)> messageBox;
  // Opens the GDL90 calibration dialog on the sensor. Unset: none.
  std::function<void(GDL90Sensor&)> gdl90Calibrate;
  // The position simulation's aircraft speed and location dialog.
  PositionSimulationEnvironment positionSimulation;
  // What the configuration profiles need of the program.
  ConfigProfileServices profiles;
};
void registerSensorKinds(SensorManager& manager, std::unique_ptr<ISensorFactory> flightState,
                         ZavUdeSensorFactory::Environment zavude =
                             ZavUdeSensorFactory::defaultEnvironment(),
                         SensorKindServices services = {});

#endif
