/*
 * Draws one whole frame in which each pass covers the ones before it; the app pointer is used
 * unchecked and must be set, while unset render hooks are skipped.
 */
#include "dialogs/SensorSetupServices.h"

#include "ICommonAppContext.h"

void drawSetupFrame(const SensorSetupServices& services) {
  irr::IrrlichtDevice* device = services.app->getIrrlichtDevice();
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  driver->beginScene(true, true, irr::video::SColor(255, 128, 128, 128));
  if (services.renderPanels) services.renderPanels();
  device->getGUIEnvironment()->drawAll();
  if (services.renderPanelsAfterGUI) services.renderPanelsAfterGUI();
  if (services.renderInput) services.renderInput();
  driver->endScene();
}
