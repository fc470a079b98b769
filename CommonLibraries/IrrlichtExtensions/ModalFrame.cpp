/*
 * Draws single frames and runs a nested loop around them until a message box is answered:
 * askYesNoInModalLoop puts the box under a catcher element and repeats runModalFrame until the
 * catcher holds an answer or the device stops running.
 */
#include "ModalFrame.h"

#include "CMBox.h"
#include "IrrCompat.h"
#include "MessageBoxAnswerCatcher.h"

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

bool askYesNoInModalLoop(irr::IrrlichtDevice* device, const std::wstring& text, float maxW, float maxH,
                         irr::video::SColor bgColor, const std::function<void()>& updateFunc) {
  const irr::core::dimension2d<irr::u32> screen = device->getVideoDriver()->getScreenSize();
  auto* catcher = new MessageBoxAnswerCatcher(
      device->getGUIEnvironment(), irr::core::rect<irr::s32>(0, 0, irr::s32(screen.Width), irr::s32(screen.Height)));
  catcher->addChild(new CMBox(device, text, maxW, maxH, L"Yes", L"No", -1, -1, true));
  while (catcher->answer < 0 && device->run()) runModalFrame(device, bgColor, updateFunc);
  // Read before the catcher is released below: remove() gives up the parent's reference and drop()
  // the one from new. An answer still at -1 counts as No.
  const bool yes = catcher->answer == 1;
  catcher->remove();
  catcher->drop();
  return yes;
}
