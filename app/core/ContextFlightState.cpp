// The flight-state sensor's view of the program: kept apart from Context.cpp because it only
// fills in hooks.

#include "Context.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "CMBox.h"
#include "Logger.h"
#include "MissingFileScreen.h"
#include "SensorManager.h"

FlightStateEnvironment Context::flightStateEnvironment() {
  FlightStateEnvironment env;
  env.sensors = sensorManager;
  env.getPath = [this](const std::string& relPath) { return getPath(relPath); };
  env.aircraftVno = [this]() -> std::optional<double> {
    const Aircraft* aircraft =
        aircraftManager ? aircraftManager->getAircraft(aircraftManager->getCurrentAircraftIndex())
                        : nullptr;
    if (!aircraft) return std::nullopt;
    return double(aircraft->Vno);
  };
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
  return env;
}
