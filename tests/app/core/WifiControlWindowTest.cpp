/*
 * Draws the network dialog's choice and form and a Bluetooth message box in a real window,
 * captures each as a picture and counts pixels to show that the window was painted over the grey
 * ground. The `frameSleep` hook plays the user while `setup` runs: it captures the choice and goes
 * on to the form, captures that and cancels, then cancels whatever is still shown. The program's
 * files are laid out in a temporary folder before the Context is built on it.
 */
#include "BluetoothDevice.h"
#include "BluetoothHelpers.h"
#include "Context.h"
#include "input/EventReceiver.h"
#include "GuiSearch.h"
#include "TempFolder.h"
#include "dialogs/WifiControl.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

// The network set-up dialog's two views and a Bluetooth message box in a real OpenGL window
// under Xvfb, with the program's skin; written as WifiSetup_*.png and Bluetooth_*.png.

namespace {

// Hotspot support is what enables the button that leads to the form.
struct HotspotPlatform : DesktopWifiPlatform {
  bool isHotspotSupported() override { return true; }
};

const video::SColor GREY(0xFF808080);

// One frame as the dialog draws it (grey, the GUI), captured; the window's inside must stand
// out from the grey, the outside must be grey.
void checkFrame(IrrlichtDevice* device, const core::recti& window, const char* png) {
  SCOPED_TRACE(png);
  video::IImage* frame = captureGUIFrame(device, GREY, png);
  ASSERT_NE(frame, nullptr);
  auto grey = [](video::SColor p) { return colourNear(p, GREY, 8); };
  // The strip to the left of the window, ending 2 pixels short of it, must be grey throughout. For
  // a window starting at 246 on an 800 high frame that is 244 * 800 = 195200 pixels.
  const core::recti left(0, 0, window.UpperLeftCorner.X - 2, s32(frame->getDimension().Height));
  EXPECT_EQ(countPixels(frame, left, grey), left.getArea()) << "outside the window";
  // Moved in by 8 pixels on each side to leave out the border; more than half of the rest must
  // differ from the grey.
  core::recti inside = window;
  inside.UpperLeftCorner += core::vector2di(8, 8);
  inside.LowerRightCorner -= core::vector2di(8, 8);
  EXPECT_GT(countPixels(frame, inside, [&](video::SColor p) { return !grey(p); }), inside.getArea() / 2)
      << "the window";
  frame->drop();
}

// Message boxes are not filtered out, so the same search finds the Bluetooth box later.
gui::IGUIWindow* shownDialogWindow(gui::IGUIEnvironment* env) {
  for (gui::IGUIElement* w : elementsOfType(env->getRootGUIElement(), gui::EGUIET_WINDOW))
    if (isShown(w)) return static_cast<gui::IGUIWindow*>(w);
  return nullptr;
}

void clickButton(IrrlichtDevice* device, gui::IGUIButton* button) {
  ASSERT_NE(button, nullptr);
  // Posts the click as a finished GUI event, with no mouse position involved. A plain SEvent
  // starts with unset fields, so they are filled in here.
  SEvent click;
  click.EventType = EET_GUI_EVENT;
  click.GUIEvent.Caller = button;
  click.GUIEvent.Element = nullptr;
  click.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
  device->postEventFromUser(click);
}

}  // namespace

TEST(WifiControlWindowTest, BothViewsAndABluetoothBox) {
  IrrlichtDevice* device = openTestWindow(1280, 800);
  // The block below ends the Context's life before the device is closed and dropped.
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  {
    TempFolder dir;
    ASSERT_EQ(::symlink((std::string(VELTRIN_BIN_DIR) + "/media").c_str(), (dir / "media").c_str()), 0);
    writeFile(dir / "data/3.1_data_created", "");
    const std::string base = dir.path() + "/";
    writeFile(dir / "data/data.ini", "Backgrounds = " + base + "\nData = " + base + "\nLogs = " + base +
                                         "\nTerrain = " + base + "\n");
    // Gives the form a fixed name and key, so its picture does not depend on default values.
    writeFile(dir / "data/hotspot.ini", "SSID = Cockpit\nKey = secret-key\n");
    Context context(device, (dir / "veltrin").c_str(), false);
    context.wifiControl->setPlatform(std::make_unique<HotspotPlatform>());
    gui::IGUIEnvironment* env = device->getGUIEnvironment();

    int frame = 0;
    context.frameSleep = [&](u32) {
      ++frame;
      gui::IGUIWindow* w = shownDialogWindow(env);
      if (frame == 1) {
        ASSERT_NE(w, nullptr);
        checkFrame(device, w->getAbsolutePosition(), "WifiSetup_choice.png");
        clickButton(device, shownButton(w, L"Create a hotspot"));
      } else if (frame == 2) {
        ASSERT_NE(w, nullptr);
        checkFrame(device, w->getAbsolutePosition(), "WifiSetup_form.png");
        clickButton(device, shownButton(w, L"Cancel"));
      } else {
        if (w) clickButton(device, shownButton(w, L"Cancel"));
        // Ends a dialog that ignores Cancel, so the test fails and does not hang.
        if (frame > 50) device->closeDevice();
      }
    };
    EXPECT_EQ(context.wifiControl->setup(&context), 0);
    // Cancel on the form leads back to the choice, so a third frame is needed to leave the dialog.
    EXPECT_GE(frame, 3);
    // The hook would press Cancel in any window it finds, so it is removed before the message box
    // is opened.
    context.frameSleep = nullptr;

    // The connection check's box when nothing is selected.
    std::vector<BluetoothDevice> devices;
    // The list is empty, so nothing can be selected in it.
    gui::IGUIListBox* list = env->addListBox(core::recti(0, 0, 10, 10));
    list->setVisible(false);  // the caller's dialog is not part of the picture
    BluetoothDevice result("", "");
    EXPECT_FALSE(runBTConnectionCheck(&context, result, devices, list));
    gui::IGUIWindow* box = shownDialogWindow(env);
    ASSERT_NE(box, nullptr);
    checkFrame(device, box->getAbsolutePosition(), "Bluetooth_no_device.png");
    EXPECT_EQ(takeMessageBoxTexts(env), std::vector<std::wstring>{L"Error: No Bluetooth\u00AE device selected."});
    list->remove();
  }
  device->closeDevice();
  // Irrlicht needs one more `run` after closeDevice to carry out the closing before the device is
  // dropped.
  device->run();
  device->drop();
}
