// What the logbook needs of the program.
#include "AircraftManager.h"
#include "CMBox.h"
#include "Context.h"
#include "IChart.h"
#include "Logger.h"
#include "LogbookManager.h"
#include "PanelManager.h"
#include "SensorManager.h"

// Gives the logbook its hooks into the program: paths, sensors, chart, current aircraft, messages
// and log. The managers are looked up when a hook is called, so the table can be filled before
// they exist; without them a hook returns null or an empty optional, or does nothing.
LogbookManager::Environment Context::logbookEnvironment() {
  LogbookManager::Environment env;
  env.app = this;
  env.getPath = [this](const std::string& relPath) { return getPath(relPath); };
  env.sensors = [this] { return sensorManager; };
  env.chart = [this]() -> IChartElementSource* {
    return panelManager ? panelManager->getChart() : nullptr;
  };
  env.currentAircraft = [this]() -> std::optional<LogbookManager::Environment::Aircraft> {
    const Aircraft* aircraft =
        aircraftManager ? aircraftManager->getAircraft(aircraftManager->getCurrentAircraftIndex())
                        : nullptr;
    if (!aircraft) return std::nullopt;
    return LogbookManager::Environment::Aircraft{aircraft->name, aircraft->callsign};
  };
  env.setMessage = [this](const void* owner, const std::wstring& text, int level, int ms) {
    // The level is cast straight to the colour enum, so callers must pass one of its values.
    if (panelManager)
      panelManager->setMessage(const_cast<void*>(owner), text, PanelManager::MESSAGECOLOR(level),
                               ms);
  };
  // Adds the line ending, so callers pass text without one.
  env.log = [](const std::string& line) { logLine(line + "\n"); };
  env.messageBox = [this](const std::wstring& text) {
    // The GUI environment owns the box; it closes itself on OK.
    if (device) new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true);
  };
  return env;
}
