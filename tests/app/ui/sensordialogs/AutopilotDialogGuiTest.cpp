/*
 * Runs the autopilot question on a null device and checks which result each way of ending it
 * gives. AutopilotDialog::run calls the given function once a frame and goes on while it returns
 * true; false means that the program's state has changed. Each case acts from inside that function
 * on the second frame, after the box has been found and its texts read.
 */
#include "AutopilotDialog.h"

#include "CMBox.h"
#include "IrrCompat.h"
#include "NullDevice.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <string>

using namespace irr;

namespace {

// The dialog's box: the last element opened on the screen holds it.
CMBox* openBox(gui::IGUIEnvironment* env) {
  // The children are in the order they were added. getLast gives an iterator to a pointer, hence
  // the two dereferences, and it must not be used on an empty list.
  const auto& top = env->getRootGUIElement()->getChildren();
  if (top.empty()) return nullptr;
  for (gui::IGUIElement* child : (*top.getLast())->getChildren()) {
    if (CMBox* box = dynamic_cast<CMBox*>(child)) return box;
  }
  return nullptr;
}

}  // namespace

TEST(AutopilotDialog, PostedInputDecidesTheAnswer) {
  struct Case {
    const char* what;
    std::function<bool(NullScreen&, CMBox*)> onSecondFrame;
    int result;
  };
  const Case cases[] = {
      {"Enable pressed",
       [](NullScreen& s, CMBox* box) {
         click(s.device, box->getPositiveButton());
         return true;
       },
       AutopilotDialog::ENABLE},
      {"Disable pressed",
       [](NullScreen& s, CMBox* box) {
         click(s.device, box->getNegativeButton());
         return true;
       },
       AutopilotDialog::DISABLE},
      {"back key",
       [](NullScreen& s, CMBox*) {
         // Both halves of the key stroke are posted, the press and then the release.
         s.device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, true));
         s.device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, false));
         return true;
       },
       AutopilotDialog::DISABLE},
      {"program state changed", [](NullScreen&, CMBox*) { return false; },
       AutopilotDialog::LEFT_FOR_CHANGE},
      {"device stopped",
       [](NullScreen& s, CMBox*) {
         s.device->closeDevice();
         return true;
       },
       AutopilotDialog::DEVICE_STOPPED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NullScreen s;
    int frames = 0;
    std::wstring text;
    const int result = AutopilotDialog::run(s.device, [&] {
      CMBox* box = openBox(s.env);
      EXPECT_NE(box, nullptr);
      // Returning false ends the dialog, so a missing box fails the test instead of being used.
      if (box == nullptr) return false;
      text = box->getTextElement()->getText();
      EXPECT_EQ(std::wstring(box->getPositiveButton()->getText()), L"Enable");
      EXPECT_EQ(std::wstring(box->getNegativeButton()->getText()), L"Disable");
      // On the first frame the left side is true and the action is skipped; from the second on,
      // the action runs and decides whether to continue.
      return ++frames < 2 || c.onSecondFrame(s, box);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text, L"Enable or disable autopilot?");
    EXPECT_EQ(s.env->getRootGUIElement()->getChildren().size(), 0u);  // nothing left behind
  }
}
