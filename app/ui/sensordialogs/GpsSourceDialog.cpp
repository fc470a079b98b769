/*
 * Shows two check boxes that exclude each other, with a device list for the Bluetooth choice, and
 * stores the outcome in the settings file. The stored mode and device fill the window first; then
 * each pass handles the queued events, calls the frame service and draws. A Bluetooth choice has
 * to pass a connection check before "Ok" ends the dialog, the others end it at once. A non-zero
 * result from the frame service leaves the loop and skips the saving.
 */
#include "GpsSourceDialog.h"

#include "BluetoothHelpers.h"
#include "GUI.h"
#include "ICommonAppContext.h"
#include "IMultiEventReceiver.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "WindowClosing.h"

#include <vector>

using namespace irr;

// The two boxes name each other as ExclusiveCounterParts. The list, the discovery button and the
// note are in VisibilityDomain 1, the number that "btCheck" has under Hides; everything else is in
// domain 0. The ids have to match the getElement calls in run().
const char* const GpsSourceDialog::DEFINITION =
    "EleCount = 7\n"
    "Ratio = 0.95\n"
    "[E0]\nId = selText\nType = Text\nText = Select\\ source\\ of\\ gps\\ data:\n"
    "Rect = 0.03125,0.03125,0.96875,0.09375\nHAlign = Center\nVAlign = Center\n"
    "VisibilityDomain = 0\n"
    "[E1]\nId = intCheck\nType = CheckBox\nText = Internal\\ gps\\ only\n"
    "Rect = 0.03125,0.125,0.96875,0.1875\nHAlign = \nVAlign = \nDefault = 1\n"
    "ExclusiveCounterParts = btCheck\nHides = -1\nSwitches = -1\nVisibilityDomain = 0\n"
    "[E2]\nId = btCheck\nType = CheckBox\nText = External\\ gps\\ (via\\ bluetooth)\n"
    "Rect = 0.03125,0.21875,0.96875,0.28125\nHAlign = \nVAlign = \nDefault = 0\n"
    "ExclusiveCounterParts = intCheck\nHides = 1\nSwitches = -1\nVisibilityDomain = 0\n"
    "[E3]\nId = btList\nType = ListBox\nText = \nRect = 0.03125,0.3125,0.96875,0.625\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 1\n"
    "[E4]\nId = discoveryBut\nType = Button\nText = Start\\ Discovery\n"
    "Rect = 0.03125,0.65625,0.96875,0.71875\nHAlign = \nVAlign = \nVisibilityDomain = 1\n"
    "[E5]\nId = infoText\nType = Text\n"
    "Text = Note:\\ Internal\\ gps\\ will\\ be\\ used\\ automatically\\ as\\ soon\\ as\\ external\\ "
    "gps\\ becomes\\ unavailable.\n"
    "Rect = 0.03125,0.75,0.96875,0.875\nHAlign = Center\nVAlign = Center\nVisibilityDomain = 1\n"
    "[E6]\nId = okBut\nType = Button\nText = Ok\nRect = 0.03125,0.90625,0.96875,0.96875\n"
    "HAlign = \nVAlign = \nVisibilityDomain = 0\n";

namespace {

bool ticked(gui::IGUIElement* box) {
  return box != nullptr && static_cast<gui::IGUICheckBox*>(box)->isChecked();
}

// 0 device receiver, 1 Bluetooth, 2 neither.
int choiceOf(gui::IGUIElement* intCheck, gui::IGUIElement* btCheck) {
  // The internal box is asked first, so it would win if both were ticked.
  return ticked(intCheck) ? 0 : ticked(btCheck) ? 1 : 2;
}

// Ticks a box as a click would, so that the exclusion and the hidden domain follow.
void tick(GUI* gui, gui::IGUIElement* box) {
  if (box == nullptr) return;
  // setChecked changes the box without sending an event, so the event of a real click is built by
  // hand and given to the GUI.
  static_cast<gui::IGUICheckBox*>(box)->setChecked(true);
  SEvent::SGUIEvent event{};
  event.Caller = box;
  event.Element = nullptr;
  event.EventType = gui::EGET_CHECKBOX_CHANGED;
  gui->Update(event);
}

}  // namespace

bool GpsSourceDialog::run(ICommonAppContext* context, const std::string& configPath,
                          bool& useExternalGNSS, bool& btDeviceChosen, BluetoothDevice& btDevice,
                          const Hooks& hooks) {
  IrrlichtDevice* device = context->getIrrlichtDevice();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  video::IVideoDriver* driver = device->getVideoDriver();
  const core::dimension2d<u32> size = driver->getScreenSize();
  const s32 w = s32(size.Width), h = s32(size.Height);

  IniFile config(configPath);
  const int stored = int(getIniLong(config, "", "mode"));

  gui::IGUIWindow* background = env->addWindow(core::rect<s32>(0, 0, w, h), false, L"", nullptr, -1);
  background->setDrawTitlebar(false);
  background->getCloseButton()->setVisible(false);
  background->setDraggable(false);
  IniFile definition;
  definition.setFromString(DEFINITION);
  gui::IGUIWindow* window =
      addWindowForRatio(env, definition, core::rect<s32>(5, 5, w - 5, h - 5), true, nullptr, -1);
  window->setDraggable(false);
  const core::rect<s32> inner = window->getRelativePosition();
  GUI* gui = new GUI(env, definition,
                     core::rect<s32>(10, 10, inner.getWidth() - 20, inner.getHeight() - 20),
                     window, true);
  gui::IGUIElement* intCheck = gui->getElement("intCheck");
  gui::IGUIElement* btCheck = gui->getElement("btCheck");
  auto* btList = static_cast<gui::IGUIListBox*>(gui->getElement("btList"));
  gui::IGUIElement* discoveryBut = gui->getElement("discoveryBut");
  gui::IGUIElement* okBut = gui->getElement("okBut");
  // The boxes show the stored choice, so that what "Ok" saves is what is used.
  if (stored == 1) {
    // Mode 0 needs no branch, as the definition already ticks "intCheck" by default.
    tick(gui, btCheck);
  } else if (stored == 2) {
    tick(gui, intCheck);
    // Cleared without an event, so the GUI does not react to it. Both boxes end up empty and
    // choiceOf gives 2, the stored mode.
    static_cast<gui::IGUICheckBox*>(intCheck)->setChecked(false);
  }

  env->setFocus(okBut);
  btList->setItemHeight(context->getRecommendedButtonHeight());
  std::vector<BluetoothDevice> devices;
  // Lists the stored device before any search, so that "Ok" can try it without a new discovery.
  initFromExtConfig(config, devices, btList);
  // The back key and Escape press "okBut".
  setKeyCloseButtonOfItsWindow(env, static_cast<gui::IGUIButton*>(okBut));

  auto frameService = [&] {
    if (hooks.yieldAndUpdate) hooks.yieldAndUpdate();
  };
  bool running = true;
  bool interrupted = false;
  IMultiEventReceiver* receiver = context->getEventReceiver();
  while (device->run() && running && !interrupted) {
    while (receiver != nullptr && receiver->isEventAvailable() && !interrupted) {
      const SEvent event = receiver->popEvent();
      if (hooks.panelEvent) hooks.panelEvent(event);
      // The panels have seen the event by now; the dialog itself only uses GUI events.
      if (event.EventType != EET_GUI_EVENT) continue;
      gui->Update(event.GUIEvent);
      if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) continue;
      if (event.GUIEvent.Caller == discoveryBut) {
        runBluetoothDiscovery(context, frameService, devices, btList);
      } else if (event.GUIEvent.Caller == okBut) {
        // The frame service runs once more before the choice is acted on, so a changed screen size
        // still ends the dialog with nothing saved and the caller's values untouched.
        if (hooks.yieldAndUpdate && hooks.yieldAndUpdate() != 0) {
          interrupted = true;
          break;
        }
        if (hooks.showState) hooks.showState(L"Please wait...");
        if (choiceOf(intCheck, btCheck) == 1) {
          // When the check fails, its message box is up and the dialog stays open for another
          // device or choice. The outputs are set only after a successful connection.
          if (runBTConnectionCheck(context, btDevice, devices, btList, hooks.makeSocket)) {
            running = false;
            useExternalGNSS = true;
            btDeviceChosen = true;
          }
        } else {
          // Covers the internal receiver and neither box alike; btDeviceChosen and btDevice keep
          // what the caller had in them.
          useExternalGNSS = false;
          running = false;
        }
      }
    }
    if (interrupted) break;
    if (hooks.yieldAndUpdate && hooks.yieldAndUpdate() != 0) {
      interrupted = true;
      break;
    }
    driver->beginScene(true, true, video::SColor(0xff808080));
    env->drawAll();
    driver->endScene();
  }

  // Also reached when the device stops without "Ok": the boxes are then saved as they stand, with
  // no connection check.
  if (!interrupted) {
    if (hooks.showState) hooks.showState(L"Please wait...");
    const int choice = choiceOf(intCheck, btCheck);
    config.set("", "mode", std::to_string(choice));
    // With another mode the file keeps its former Bluetooth device, which is listed again the next
    // time.
    if (choice == 1) storeExtConfig(config, devices, btList);
    config.save(configPath);
    if (hooks.onSaved) hooks.onSaved();
  }
  // The GUI is deleted before the window that holds its elements. The window was not made a child
  // of the background, so each is removed by itself.
  delete gui;
  window->remove();
  background->remove();
  return !interrupted;
}
