/*
 * Asks whether to enable or disable the autopilot and blocks until there is an outcome. An
 * invisible parent element records the message box's answer, and run polls that record between
 * modal frames. The loop also ends when the device stops or the caller's frame function returns
 * false.
 */
#include "AutopilotDialog.h"

#include "CMBox.h"
#include "ModalFrame.h"

#include <irrlicht.h>

using namespace irr;

namespace {

// The box's parent: takes its answer.
class AnswerCatcher : public gui::IGUIElement {
 public:
  AnswerCatcher(gui::IGUIEnvironment* env, const core::rect<s32>& screen)
      : IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, screen) {}

  // Only the first answer is recorded; once answer is set, later events go to the base class.
  bool OnEvent(const SEvent& e) override {
    if (e.EventType == EET_GUI_EVENT && answer < 0) {
      if (e.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES) {
        answer = AutopilotDialog::ENABLE;
        return true;
      }
      if (e.GUIEvent.EventType == gui::EGET_MESSAGEBOX_NO) {
        answer = AutopilotDialog::DISABLE;
        return true;
      }
    }
    return IGUIElement::OnEvent(e);
  }

  // Negative means no answer yet, which the loop in run relies on.
  int answer = -1;
};

}  // namespace

int AutopilotDialog::run(IrrlichtDevice* device, const std::function<bool()>& eachFrame) {
  if (device == nullptr) {
    return DEVICE_STOPPED;
  }
  video::IVideoDriver* driver = device->getVideoDriver();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::dimension2d<u32> size = driver->getScreenSize();
  AnswerCatcher* catcher =
      new AnswerCatcher(env, core::rect<s32>(0, 0, s32(size.Width), s32(size.Height)));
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
    // eachFrame runs inside the modal frame, so its verdict is carried out through carryOn and
    // acted on once the frame is complete. An empty function counts as true.
    runModalFrame(device, video::SColor(255, 128, 128, 128),
                  [&] { carryOn = !eachFrame || eachFrame(); });
    if (!carryOn) {
      result = LEFT_FOR_CHANGE;
      break;
    }
  }
  // device->run() can deliver the answer and still return false, so an answer recorded after the
  // loop's last check is picked up here.
  if (result < 0 && catcher->answer >= 0) {
    result = catcher->answer;
  }
  // remove gives up the GUI tree's reference, drop the one from new.
  catcher->remove();
  catcher->drop();
  return result;
}
