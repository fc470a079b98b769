#include "PanelServices.h"

#include "ActiveLeg.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "IPanelFactory.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "PanelManager.h"
#include "UnitConverter.h"

PanelServices* panelServices(ICommonAppContext* context) {
  return dynamic_cast<PanelServices*>(context);
}

const units::UnitConverter& panelUnits(PanelServices* services) {
  static const units::UnitConverter metric(false);
  units::UnitConverter* units = services ? services->getUnitConverter() : nullptr;
  return units ? *units : metric;
}

IChartElement* legChartElement(PanelServices* services, const ActiveLeg& leg) {
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  IChart* chart = panels ? panels->getChart() : nullptr;
  if (!chart || leg.locationType != 2) return nullptr;
  // User elements have negative indices.
  return chart->getChartElement(leg.locationChartIndex);
}

double terrainElevation(PanelServices* services) {
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  ITerrainManager* terrain = panels ? panels->getTerrainManager() : nullptr;
  return terrain ? double(terrain->getCurrentElevation()) : 0.0;
}

bool runPanelSettingsDialog(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                            const std::string& section) {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  const bool ok =
      runPanelSetupEditor(context, editor, ini, panels ? panels->getSetupLoop() : PanelSetupLoop());
  ini->set(section, "SensorCount", "0");
  return ok;
}
