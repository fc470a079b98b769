#ifndef PANELSERVICESTESTCONTEXT_H_INCLUDED
#define PANELSERVICESTESTCONTEXT_H_INCLUDED

// An application context for panel tests: the toolkit's test context plus the services the
// instruments read (PanelServices), with a real sensor manager whose scripted sensor serves the
// given record types, an active leg the test sets (and a procedure manager a test of a library
// that has one may set), metric units, an aircraft
// manager without a file and a panel manager drawing with a generated font. Its data and
// storage folders lie in a folder of its own; the chart database the panel manager makes at its
// first layout load gets the ten real element factories and a terrain service that reports
// `terrainElevation` (or the one `makeTerrainManager` makes).

#include "ActiveLeg.h"
#include "AircraftManager.h"
#include "IChartElement.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ScriptedSensor.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "UnitConverter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FlexibleFontManager;
class IChart;
class IChartElementFactory;
class ITerrainManager;
class PointCall;
class ProcedureManager;

class PanelServicesTestContext : public TestAppContext, public PanelServices {
 public:
  // font: a font of the program directory's "media/sdff/" for the panel manager; empty: none.
  // makeWeather: the panel manager's weather part (tests that link the weather library); empty:
  // none.
  using WeatherMaker = std::function<std::unique_ptr<IWeatherServices>(PanelManager&)>;
  PanelServicesTestContext(irr::IrrlichtDevice* device, std::vector<ISensorData::Type> types,
                           const std::string& font = "", WeatherMaker makeWeather = {});
  ~PanelServicesTestContext() override;

  SensorManager* getSensorManager() override { return sensors.manager.get(); }
  ProcedureManager* getProcedureManager() override { return procedureManager; }
  bool getActiveLeg(ActiveLeg& leg) override {
    if (activeLeg) leg = *activeLeg;
    return activeLeg.has_value();
  }
  AircraftManager* getAircraftManager() override { return &aircraft; }
  PanelManager* getPanelManager() override { return panels.get(); }
  units::UnitConverter* getUnitConverter() override { return &units; }
  bool isPortrait() override { return portrait; }
  void writeLog(const std::string& text) override { log.push_back(text); }
  std::string getPath(const std::string& relPath) override;

  // The scripted sensor's record of its type, replacing the one before.
  template <typename T>
  T* set(std::unique_ptr<T> record) {
    return sensors.sensor->set(std::move(record));
  }
  // Makes a profile with that glide ratio and those speeds the current aircraft.
  Aircraft* addAircraft(double inverseGlideRatio, int32_t vbe, int32_t vbg);
  // Loads an empty layout, which makes the chart database, and returns it.
  IChart* loadChart();
  // A user element of the database made from its ini form ("Type" names its factory); its
  // global index, 0 when the form yields none.
  int addChartElement(const std::string& iniText);

  TempFolder storage;
  IChartElementFactory* chartFactories[IChartElement::INVALID] = {};
  // What the terrain service reports, in metres (0: unknown), and how often it was serviced.
  float terrainElevation = 0.f;
  // The terrain height it knows at a position (getElevationAt); unset or none: no data there.
  std::function<std::optional<double>(const ChartPosition&)> terrainAt;
  int terrainUpdates = 0;
  int terrainMemoryFreed = 0;
  // The height profiles requested of the scripted terrain service, oldest first.
  std::vector<std::unique_ptr<PointCall>> heightRequests;
  // Set before the database is made: makes its terrain service in place of the scripted one.
  std::function<ITerrainManager*(const std::string& terrainPath, bool checkAtStart, int treeType,
                                 int capacity)>
      makeTerrainManager;
  ScriptedSensors sensors;
  // What getActiveLeg answers: none, or this leg.
  std::optional<ActiveLeg> activeLeg;
  // Not owned; null unless a test sets one.
  ProcedureManager* procedureManager = nullptr;
  units::UnitConverter units{false};
  AircraftManager aircraft{""};
  FlexibleFontManager* fonts = nullptr;
  std::unique_ptr<PanelManager> panels;
  bool portrait = false;
  std::vector<std::string> log;
  // How many holds of the screen-size changes the panel manager's side has taken and not
  // given back.
  int resizeHolds = 0;
  // The panel manager's frame service in modal loops (settings dialogs); non-zero cancels.
  std::function<int()> frameService;
  // The button the back key and Escape press now (the closer's of the window in front); null
  // for none.
  irr::gui::IGUIButton* keyCloseButton();
  // What the panel manager's details hooks do: make its own details page (empty: none) and
  // run the modal loops' step of the sensors and the flight plan's guidance (counted).
  std::function<IDetailsPanel*()> makeDetailsPanel;
  int procedureUpdates = 0;
};

#endif
