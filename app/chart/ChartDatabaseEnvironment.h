#ifndef CHARTDATABASEENVIRONMENT_H_INCLUDED
#define CHARTDATABASEENVIRONMENT_H_INCLUDED

#include <functional>
#include <string>

class ConcurrentImageLoader;
class ICommonAppContext;
class IChartElementFactory;
class ITerrainManager;

// What the chart database needs of the layers above it (panels, menu, procedures, terrain,
// the application context). The panel manager fills it when it creates the database; members
// left empty do nothing.
struct ChartDatabaseEnvironment {
  // Device, GUI, paths ("data/data.ini", "ChartData/", "Images/", "Logs/", "Terrain/",
  // "customElements/" through getPath); not owned.
  ICommonAppContext* context = nullptr;
  // Shows its message and does not return when the file is missing; empty: no check.
  std::function<void(const std::string& path)> assertExistance;
  // The application's table of the ten element factories indexed by type; not owned.
  IChartElementFactory* const* factories = nullptr;
  // Loads background and tile textures off the main thread; may be null (no textures).
  ConcurrentImageLoader* imageLoader = nullptr;
  // Makes the terrain service: (terrain folder, check at start, tree type, cache capacity).
  // Empty (or a null result): the database has no terrain service and getTerrainManager is null.
  std::function<ITerrainManager*(const std::string& terrainPath, bool checkAtStart, int treeType,
                                 int capacity)>
      makeTerrainManager;
  std::function<void()> hideAllPanelGUI;
  // The main menu's windows, and the menu itself, around a long rebuild.
  std::function<void()> hideMenuWindows;
  std::function<void(bool visible)> setMenuVisible;
  // The flight plan refers to elements of the old vendor when the vendor changes.
  std::function<void()> deleteAllProcedures;
  std::function<void(const std::string& line)> log;
};

#endif
