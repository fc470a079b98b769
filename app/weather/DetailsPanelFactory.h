#ifndef DETAILSPANELFACTORY_H_INCLUDED
#define DETAILSPANELFACTORY_H_INCLUDED

#include "NoSetupGUIPanelFactory.h"

// The panel kind "Details": the details of the flight plan's destination or of an element the
// user chooses; no settings. Its preview is "media/detailsPreview.png".
class DetailsPanelFactory : public NoSetupGUIPanelFactory {
 public:
  explicit DetailsPanelFactory(ICommonAppContext* context);
  IPanel* Create() override;
};

#endif
