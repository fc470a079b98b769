#ifndef PANELSERVICES_H_INCLUDED
#define PANELSERVICES_H_INCLUDED

#include <string>

struct ActiveLeg;
class AircraftManager;
class CommonIniEditor;
class IChartElement;
class ICommonAppContext;
class IniFile;
class PanelManager;
class ProcedureManager;
class SensorManager;
namespace units {
class UnitConverter;
}

// What the instruments read of the application besides the GUI toolkit's context. The
// application's context offers it next to ICommonAppContext; panels and factories reach it from
// the context they are given with panelServices(). Any of the managers may be null.
class PanelServices {
 public:
  virtual ~PanelServices() = default;
  virtual SensorManager* getSensorManager() = 0;
  // The flight plan's owner (the panels never read it: they read getActiveLeg).
  virtual ProcedureManager* getProcedureManager() = 0;
  // The active leg of the flight plan as of now; false (leg untouched) while there is none.
  virtual bool getActiveLeg(ActiveLeg& leg) = 0;
  virtual AircraftManager* getAircraftManager() = 0;
  virtual PanelManager* getPanelManager() = 0;
  virtual units::UnitConverter* getUnitConverter() = 0;
  // True when the screen is taller than wide.
  virtual bool isPortrait() = 0;
  // A line for the program's log (text as written, line end included).
  virtual void writeLog(const std::string& text) = 0;
};

// The services of a context; null for a context that offers none.
PanelServices* panelServices(ICommonAppContext* context);

// The services' unit converter, or metric units where there are no services or none is set.
const units::UnitConverter& panelUnits(PanelServices* services);

// The chart element a leg leads to (location type 2), from the panel manager's chart database;
// null for a leg to no element, without a database and for an index it does not hold.
IChartElement* legChartElement(PanelServices* services, const ActiveLeg& leg);

// The terrain elevation under the aircraft in metres from the chart database's terrain service;
// 0, which means unknown, without a database or service.
double terrainElevation(PanelServices* services);

// The ground elevation at the target of the leg in metres, for a height over the target: the
// chart element's own elevation where it has one (an airport, a place), else the terrain height
// at the leg's position where terrain data covers it. False when neither is known.
bool legTargetElevation(PanelServices* services, const ActiveLeg& leg, double& metres);

// A panel factory's settings dialog: runs the editor (deleted afterwards) on the section in the
// panel manager's modal loop, then sets the section's "SensorCount" to "0", whatever the
// outcome. True when the edit ended with OK.
bool runPanelSettingsDialog(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                            const std::string& section);

#endif
