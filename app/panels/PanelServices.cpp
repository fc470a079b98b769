/*
 * Gives panels the application's services through the GUI context they hold, and answers questions
 * about units and elevations with them. The elevation lookups go from the services to the panel
 * manager and on to its chart or terrain service, checking each link for null, so a missing one
 * ends in a fallback value. A leg's target elevation is sought in the chart element first and in
 * the terrain second.
 */
#include "PanelServices.h"

#include "ActiveLeg.h"
#include "AirportElement.h"
#include "IChart.h"
#include "ICommonAppContext.h"
#include "IPanelFactory.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "POIElement.h"
#include "PanelManager.h"
#include "UnitConverter.h"
#include "UnitFactors.h"

PanelServices* panelServices(ICommonAppContext* context) {
  // A cast across to a sibling base: it succeeds only when the object behind the context also
  // derives from PanelServices. A null context gives null.
  return dynamic_cast<PanelServices*>(context);
}

const units::UnitConverter& panelUnits(PanelServices* services) {
  // Static, so the returned reference stays valid after the call.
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

namespace {

// The elevation a chart element carries itself, in metres.
bool ownElevation(const IChartElement* element, double& metres) {
  if (!element) return false;
  if (element->getType() == IChartElement::AIRPORT) {
    const auto* airport = dynamic_cast<const AirportElement*>(element);
    // The marker for unknown is tested before the conversion, or it would come out as a real
    // height. On false, metres stays untouched.
    if (!airport || airport->elevation == AirportElement::kUnknownElevation) return false;
    // Elevations are stored in feet: 1000 ft gives 304.8 m.
    metres = airport->elevation * METRES_PER_FOOT;
    return true;
  }
  if (element->getType() == IChartElement::POI) {
    const auto* place = dynamic_cast<const POIElement*>(element);
    if (!place || place->altitude == POIElement::kNoAltitude) return false;
    metres = place->altitude * METRES_PER_FOOT;
    return true;
  }
  return false;
}

}  // namespace

bool legTargetElevation(PanelServices* services, const ActiveLeg& leg, double& metres) {
  if (leg.locationType != 1 && leg.locationType != 2) return false;
  // An element without an elevation of its own is no failure: the terrain at the leg's position is
  // asked next.
  if (ownElevation(legChartElement(services, leg), metres)) return true;
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  ITerrainManager* terrain = panels ? panels->getTerrainManager() : nullptr;
  return terrain && terrain->getElevationAt(leg.locationPosition, metres);
}

bool runPanelSettingsDialog(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                            const std::string& section) {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  // Without a panel manager the editor runs with a default-made loop. The ini must not be null, as
  // it is written to afterwards.
  const bool ok =
      runPanelSetupEditor(context, editor, ini, panels ? panels->getSetupLoop() : PanelSetupLoop());
  ini->set(section, "SensorCount", "0");
  return ok;
}
