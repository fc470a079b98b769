/*
 * Makes an engine device that renders nothing, and ties one to a scope.
 */
#include "NullDevice.h"

#include <irrlicht.h>

irr::IrrlichtDevice* openNullDevice(irr::u32 width, irr::u32 height) {
  irr::SIrrlichtCreationParameters p;
  p.DriverType = irr::video::EDT_NULL;
  p.WindowSize = irr::core::dimension2du(width, height);
  p.LoggingLevel = irr::ELL_NONE;
  return irr::createDeviceEx(p);
}

// env reads device, which is declared and so initialised first.
NullScreen::NullScreen(irr::u32 width, irr::u32 height)
    : device(openNullDevice(width, height)), env(device ? device->getGUIEnvironment() : nullptr) {}

NullScreen::~NullScreen() {
  if (device) device->drop();
}
