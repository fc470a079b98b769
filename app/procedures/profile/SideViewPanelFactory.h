#ifndef SIDEVIEWPANELFACTORY_H_INCLUDED
#define SIDEVIEWPANELFACTORY_H_INCLUDED

#include "NoSetupGUIPanelFactory.h"

// The panel kind "SideViewPanel", the vertical profile of the flight plan; no settings.
class SideViewPanelFactory : public NoSetupGUIPanelFactory {
 public:
  explicit SideViewPanelFactory(ICommonAppContext* context);
  ~SideViewPanelFactory() override = default;
  IPanel* Create() override;
};

#endif
