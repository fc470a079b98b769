/*
 * Answers renderers' questions about the application through one context pointer. The services,
 * driver and screen size are resolved at construction, while what may change, such as style, units
 * and the active leg, is asked for again on each call. A missing service leads to a neutral value
 * instead of a null dereference.
 */
#include "RendererEnvironment.h"

#include "ChartServices.h"
#include "ICommonAppContext.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "ProcedureManager.h"
#include "UnitConverter.h"

// The driver is declared before the screen size, which is read from it, so the header's member
// order matters. Casting a null context, or one without these services, gives null pointers.
RendererEnvironment::RendererEnvironment(ICommonAppContext* context)
    : context(context),
      panels(dynamic_cast<PanelServices*>(context)),
      chart(dynamic_cast<ChartServices*>(context)),
      driver(context && context->getIrrlichtDevice() ? context->getIrrlichtDevice()->getVideoDriver()
                                                     : nullptr),
      screenSize(driver ? driver->getScreenSize() : irr::core::dimension2du(0, 0)) {}

Drawer2D* RendererEnvironment::getDrawer() const {
  return context ? context->getDrawer() : nullptr;
}

irr::video::ITexture* RendererEnvironment::loadTexture(const std::string& mediaPath) const {
  if (!driver || !context) return nullptr;
  return driver->getTexture(context->getPath(mediaPath).c_str());
}

irr::scene::ISceneManager* RendererEnvironment::getSceneManager() const {
  return context && context->getIrrlichtDevice() ? context->getIrrlichtDevice()->getSceneManager()
                                                 : nullptr;
}

irr::scene::IMesh* RendererEnvironment::loadMesh(const std::string& mediaPath) const {
  irr::scene::ISceneManager* smgr = getSceneManager();
  // A null context also ends here, since it has no scene manager, so context can be used below
  // without a test.
  if (!smgr) return nullptr;
  const std::string path = context->getPath(mediaPath);
  if (PanelManager* manager = panels ? panels->getPanelManager() : nullptr)
    return manager->getMeshHWMapped(path.c_str());
  irr::scene::IAnimatedMesh* mesh = smgr->getMesh(path.c_str());
  return mesh ? mesh->getMesh(0) : nullptr;
}

int RendererEnvironment::getStyle2D() const {
  const int style = chart ? chart->getStyle2D() : 0;
  return style >= 0 && style <= 2 ? style : 0;
}

units::UnitConverter* RendererEnvironment::getUnitConverter() const {
  // One metric converter shared by all environments; being static, it outlives the call that
  // returns its address.
  static units::UnitConverter metric(false);
  units::UnitConverter* units = panels ? panels->getUnitConverter() : nullptr;
  return units ? units : &metric;
}

bool RendererEnvironment::isProcedureTarget(int index) const {
  ProcedureManager* plan = panels ? panels->getProcedureManager() : nullptr;
  return plan && plan->isProcedureTarget(index);
}

std::optional<int> RendererEnvironment::procedureTarget() const {
  ProcedureManager* plan = panels ? panels->getProcedureManager() : nullptr;
  const IProcedure* leg = plan ? plan->getCurrentProcedure() : nullptr;
  // Past this point plan is known to be set, because a leg can only come from it.
  if (!leg) return std::nullopt;
  // The manager's own rule decides whether the leg's chart index is a target.
  const int index = leg->getLocationChartIndex();
  return plan->isProcedureTarget(index) ? std::optional<int>(index) : std::nullopt;
}

void RendererEnvironment::writeLog(const std::string& text) const {
  if (panels) panels->writeLog(text);
}
