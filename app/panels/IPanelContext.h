#ifndef IPANELCONTEXT_H_INCLUDED
#define IPANELCONTEXT_H_INCLUDED

class ICommonAppContext;
class PanelManager;
class SensorManager;
class Skin;
namespace units {
class UnitConverter;
}

// What the panel kinds need of the application beside the GUI toolkit's context. The
// application object implements it; tests give their own. Any getter but getAppContext may
// answer null while that part does not exist (before start-up, in a test).
class IPanelContext {
 public:
  virtual ~IPanelContext() = default;
  virtual ICommonAppContext* getAppContext() = 0;
  virtual SensorManager* getSensorManager() = 0;
  // The application skin (mode, named colours).
  virtual Skin* getSkin() = 0;
  // The user's display units; null reads as metres.
  virtual const units::UnitConverter* getUnitConverter() = 0;
  virtual PanelManager* getPanelManager() = 0;
};

#endif
