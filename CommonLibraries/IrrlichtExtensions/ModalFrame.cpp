#include "ModalFrame.h"

#include "IrrCompat.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

void runModalFrame(irr::IrrlichtDevice* device, irr::video::SColor bgColor,
                   const std::function<void()>& updateFunc) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, bgColor, 1.f, 0);
  device->getGUIEnvironment()->drawAll();
  if (updateFunc) updateFunc();
  driver->endScene();
  device->yield();
}
