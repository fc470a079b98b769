/*
 * Gives panel kinds without options a common factory: reading settings and setup touch nothing,
 * and the preview picture is drawn into the rectangle it is given.
 */
#include "NoSetupGUIPanelFactory.h"

#include "Drawer2D.h"
#include "ICommonAppContext.h"

NoSetupGUIPanelFactory::NoSetupGUIPanelFactory(ICommonAppContext* context,
                                               const std::string& previewPath,
                                               const std::string& name)
    : IPanelFactory(context, previewPath), name(name) {}

void NoSetupGUIPanelFactory::loadSetupFromIni(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
}

bool NoSetupGUIPanelFactory::setup(IniFile* ini, std::string section) {
  (void)ini;
  (void)section;
  return true;
}

void NoSetupGUIPanelFactory::renderPreview(irr::core::rect<int> rect) {
  if (!preview) return;
  // Width and height are passed separately, so a 200 by 100 rectangle distorts a square picture.
  context->getDrawer()->draw(preview, rect.UpperLeftCorner,
                             irr::core::vector2di(rect.getWidth(), rect.getHeight()));
}
