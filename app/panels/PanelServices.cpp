#include "PanelServices.h"

#include "ICommonAppContext.h"

PanelServices* panelServices(ICommonAppContext* context) {
  return dynamic_cast<PanelServices*>(context);
}
