// The terrain service as the program makes it for the chart database: fed by the context's
// sensors, units and panel manager.
#include "ICommonAppContext.h"
#include "IMenu.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "SensorManager.h"
#include "SensorReading.h"
#include "TerrainManager.h"
#include "UnitConverter.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

TerrainManager::AircraftFix aircraftFixOf(SensorManager* sensors) {
  TerrainManager::AircraftFix fix;
  if (!sensors) return fix;
  // Readings only: a placeholder of a missing sensor is no place to build terrain for.
  const auto* position = dynamic_cast<Position_Data*>(
      readingOf(sensors->getDefaultSensor(ISensorData::POSITION_DATA), ISensorData::POSITION_DATA));
  const auto* altitude = dynamic_cast<Altitude_Data*>(
      readingOf(sensors->getDefaultSensor(ISensorData::ALTITUDE_DATA), ISensorData::ALTITUDE_DATA));
  if (position) {
    fix.hasPosition = true;
    fix.position = ChartPosition(position->longitude, position->latitude);
  }
  if (altitude) {
    fix.hasAltitude = true;
    fix.altitude = altitude->altitude;
  }
  return fix;
}

ITerrainManager* makeTerrainManager(ICommonAppContext* context, const std::string& terrainPath,
                                    bool checkAtStart, int treeType, int capacity,
                                    TerrainManager::Environment env) {
  PanelServices* services = panelServices(context);
  env.context = context;
  env.device = context ? context->getIrrlichtDevice() : nullptr;
  if (services) {
    env.gridSize =
        TerrainManager::gridSizeForUnit(panelUnits(services).getDefaultUnit(units::DISTANCE));
    env.log = [services](const std::string& line) { services->writeLog(line); };
    env.readFix = [services] { return aircraftFixOf(services->getSensorManager()); };
    if (PanelManager* panels = services->getPanelManager()) {
      env.detailLevel = panels->getTerrainDetailLevel();
      env.onTerrainNodesDelete = [panels] { panels->OnTerrainNodesDelete(); };
      env.onTerrainMeshExchanged = [panels] { panels->OnTerrainMeshExchanged(); };
      env.onWideTerrainNodesDelete = [panels] { panels->OnWideTerrainNodesDelete(); };
      env.onWideTerrainMeshExchanged = [panels] { panels->OnWideTerrainMeshExchanged(); };
      env.hideAllPanelGUI = [panels] { panels->hideAllPanelGUI(); };
      // The menu's windows (radios, altimeter, forwarder, playback) go with the panels' GUI:
      // none may stay over the rebuild's progress.
      env.hideMenuWindows = [panels] {
        if (IMenu* menu = panels->getMenu()) menu->hideMenuWindows();
      };
      env.setMenuVisible = [panels](bool visible) {
        if (IMenu* menu = panels->getMenu()) menu->setVisible(visible);
      };
    }
  }
  return new TerrainManager(std::move(env), terrainPath, checkAtStart,
                            TerrainManager::TerrainTreeType(treeType), capacity);
}
