#include "PanelServices.h"

#include "ICommonAppContext.h"
#include "IPanelFactory.h"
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

bool runPanelSettingsDialog(ICommonAppContext* context, CommonIniEditor* editor, IniFile* ini,
                            const std::string& section) {
  PanelServices* services = panelServices(context);
  PanelManager* panels = services ? services->getPanelManager() : nullptr;
  const bool ok =
      runPanelSetupEditor(context, editor, ini, panels ? panels->getSetupLoop() : PanelSetupLoop());
  ini->set(section, "SensorCount", "0");
  return ok;
}
