// The terrain service as the program makes it for the chart database: fed by the context's
// sensors, units and panel manager.
#include "ICommonAppContext.h"
#include "IMenu.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "SensorManager.h"
#include "TerrainManager.h"
#include "UnitConverter.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

// Fills the environment from the context and returns a new manager, which the caller owns. Without
// panel services, only the context and device are set here and the rest of env stays as the caller
// passed it. treeType is cast unchecked, so it must be a valid TerrainTreeType value.
ITerrainManager* makeTerrainManager(ICommonAppContext* context, const std::string& terrainPath,
                                    bool checkAtStart, int treeType, int capacity,
                                    TerrainManager::Environment env) {
  PanelServices* services = panelServices(context);
  env.context = context;
  env.device = context ? context->getIrrlichtDevice() : nullptr;
  if (services) {
    // Read once, here: a later change of the distance unit does not reach this environment.
    env.gridSize =
        TerrainManager::gridSizeForUnit(panelUnits(services).getDefaultUnit(units::DISTANCE));
    env.log = [services](const std::string& line) { services->writeLog(line); };
    // The callbacks capture raw pointers, so the services and the panel manager must outlive the
    // use of them.
    env.readFix = [services] {
      TerrainManager::AircraftFix fix;
      // The sensors are looked up anew on each call, so a change of default sensor takes effect
      // with the next fix. Position and altitude may come from different sensors.
      SensorManager* sensors = services->getSensorManager();
      if (!sensors) return fix;
      ISensor* positionSensor = sensors->getDefaultSensor(ISensorData::POSITION_DATA);
      ISensor* altitudeSensor = sensors->getDefaultSensor(ISensorData::ALTITUDE_DATA);
      // The cast gives null for a missing record as well as for one of another type; the matching
      // flag in the fix then stays false.
      const auto* position =
          positionSensor
              ? dynamic_cast<Position_Data*>(positionSensor->getData(ISensorData::POSITION_DATA))
              : nullptr;
      const auto* altitude =
          altitudeSensor
              ? dynamic_cast<Altitude_Data*>(altitudeSensor->getData(ISensorData::ALTITUDE_DATA))
              : nullptr;
      if (position) {
        fix.hasPosition = true;
        // Longitude comes first, then latitude.
        fix.position = ChartPosition(position->longitude, position->latitude);
      }
      if (altitude) {
        fix.hasAltitude = true;
        fix.altitude = altitude->altitude;
      }
      return fix;
    };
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
        // The menu is fetched at the time of the call, as there may be none yet or no longer.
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
