#ifndef TESTPANELCONTEXT_H_INCLUDED
#define TESTPANELCONTEXT_H_INCLUDED

// The panel context of a test: the parts it sets, null for the others. Header only: include it
// where the test links the panels library.

#include "IPanelContext.h"

class TestPanelContext : public IPanelContext {
 public:
  explicit TestPanelContext(ICommonAppContext* app) : app(app) {}
  ICommonAppContext* getAppContext() override { return app; }
  SensorManager* getSensorManager() override { return sensors; }
  Skin* getSkin() override { return skin; }
  const units::UnitConverter* getUnitConverter() override { return units; }
  PanelManager* getPanelManager() override { return panels; }

  ICommonAppContext* app;
  SensorManager* sensors = nullptr;
  Skin* skin = nullptr;
  const units::UnitConverter* units = nullptr;
  PanelManager* panels = nullptr;
};

#endif
