/*
 * Puts a two-button box under an element that keeps its answer, then draws modal frames until that
 * answer is there, the device stops or eachFrame returns false.
 */
#include "AutopilotDialog.h"

#include "CMBox.h"
#include "MessageBoxAnswerCatcher.h"
#include "ModalFrame.h"

#include <irrlicht.h>

using namespace irr;


int AutopilotDialog::run(IrrlichtDevice* device, const std::function<bool()>& eachFrame) {
  if (device == nullptr) {
    return DEVICE_STOPPED;
  }
  video::IVideoDriver* driver = device->getVideoDriver();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::dimension2d<u32> size = driver->getScreenSize();
  // Its answer 1 is ENABLE, 0 DISABLE.
  MessageBoxAnswerCatcher* catcher =
      new MessageBoxAnswerCatcher(env, core::rect<s32>(0, 0, s32(size.Width), s32(size.Height)));
  CMBox* box = new CMBox(device, L"Enable or disable autopilot?", 0.75f, 0.75f, L"Enable",
                         L"Disable", -1, -1, true, gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  catcher->addChild(box);

  int result = DEVICE_STOPPED;
  while (device->run()) {
    if (catcher->answer >= 0) {
      result = catcher->answer;
      break;
    }
    bool carryOn = true;
    runModalFrame(device, video::SColor(255, 128, 128, 128),
                  [&] { carryOn = !eachFrame || eachFrame(); });
    if (!carryOn) {
      result = LEFT_FOR_CHANGE;
      break;
    }
  }
  // The last frame may bring both an answer and the end of the loop; the answer then wins over
  // either negative result.
  if (result < 0 && catcher->answer >= 0) {
    result = catcher->answer;
  }
  // remove() takes the catcher and the box under it off the screen; drop() gives back the
  // reference held since new.
  catcher->remove();
  catcher->drop();
  return result;
}
