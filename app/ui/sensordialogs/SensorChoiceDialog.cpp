/*
 * Shows which sensors were found and lets the user pick the source to fly with. The window is a
 * child of a full-screen backdrop, which notes the button last clicked; the loop picks that up on
 * its next pass, acts on it and draws a frame. Buttons either set a result and end the loop, or
 * call a hook and leave the dialog open. If the device stops or the frame hook returns false, the
 * result stays LEFT.
 */
#include "SensorChoiceDialog.h"

#include "CMBox.h"
#include "GUI.h"
#include "IniFile.h"
#include "ModalFrame.h"
#include "WindowClosing.h"

#include <sstream>

using namespace irr;

namespace {

// The backdrop: the dialog's clicks reach it through the dialog window.
class ClickCatcher : public gui::IGUIElement {
 public:
  ClickCatcher(gui::IGUIEnvironment* env, const core::rect<s32>& screen)
      : IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, screen) {}

  bool OnEvent(const SEvent& e) override {
    if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
      // Only noted here and acted on in the loop, so the window is never torn down while its own
      // event is being handled. A second click before the next pass replaces the first.
      clicked = e.GUIEvent.Caller;
      return true;
    }
    return IGUIElement::OnEvent(e);
  }

  gui::IGUIElement* clicked = nullptr;
};

void line(std::wostringstream& out, const wchar_t* name, bool available, bool last) {
  // The three spaces are as wide as "not", which keeps the word "available" in one column.
  out << name << (available ? L"   " : L"not") << (last ? L" available" : L" available\n");
}

}  // namespace

std::wstring SensorChoiceDialog::report(const Availability& found) {
  std::wostringstream out;
  // "Raw " is left out only when there is a gyroscope but no raw one. With no gyroscope at all the
  // line reads "Raw Gyroscope:     not available".
  if (!(found.gyro && !found.rawGyro)) out << L"Raw ";
  line(out, L"Gyroscope:     ", found.gyro, false);
  line(out, L"Raw Accelerometer: ", found.acc, false);
  line(out, L"Raw Magnetometer:  ", found.mag, false);
  line(out, L"GPS / GNSS:    ", found.gnss, true);
  return out.str();
}

int SensorChoiceDialog::run(IrrlichtDevice* device, const IniFile& ini, const Availability& found,
                            const Hooks& hooks) {
  if (device == nullptr) return LEFT;
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  const core::dimension2d<u32> size = device->getVideoDriver()->getScreenSize();
  const s32 w = s32(size.Width), h = s32(size.Height);
  ClickCatcher* backdrop = new ClickCatcher(env, core::rect<s32>(0, 0, w, h));
  gui::IGUIWindow* window =
      addWindowForRatio(env, ini, core::rect<s32>(5, 5, w - 5, h - 5), true, backdrop, -1);
  const core::rect<s32> created = window->getRelativePosition();
  GUI* gui = new GUI(env, ini,
                     core::rect<s32>(10, 10, window->getRelativePosition().getWidth() - 20,
                                     window->getRelativePosition().getHeight() - 20),
                     window, true);
  gui::IGUIElement* butVarnexo = gui->getElement("butVarnexo");
  gui::IGUIElement* wifi = gui->getElement("wifi");
  gui::IGUIElement* bbuy = gui->getElement("bbuy");
  gui::IGUIElement* butInternal = gui->getElement("butInternal");
  gui::IGUIElement* butGPS = gui->getElement("butGPS");
  gui::IGUIElement* butHelp = gui->getElement("butHelp");
  for (gui::IGUIElement* e : {butVarnexo, butInternal, butGPS}) {
    // The id selects the button's look, as the hook's field holds a style number.
    if (e) e->setID(hooks.confirmationStyle);
  }
  // The back key and Escape press "butInternal".
  setKeyCloseButtonOfItsWindow(device->getGUIEnvironment(),
                               static_cast<gui::IGUIButton*>(butInternal));
  if (auto* text = static_cast<gui::IGUIStaticText*>(gui->getElement("testResult"))) {
    text->setText(report(found).c_str());
    // Green when found.all() holds, otherwise red.
    text->setOverrideColor(found.all() ? video::SColor(255, 0, 255, 0)
                                       : video::SColor(255, 255, 0, 0));
    text->enableOverrideColor(true);
  }

  int result = LEFT;
  bool running = true;
  while (running && device->run()) {
    // setRelativePosition lays out the window and its children again itself.
    window->setRelativePosition(created);
    gui::IGUIElement* clicked = backdrop->clicked;
    // Cleared as soon as it is read, so one click acts once and not on every frame.
    backdrop->clicked = nullptr;
    // The null test keeps a button that the definition lacks from matching a pass without a click.
    if (clicked != nullptr && clicked == butInternal) {
      // With a sensor missing the choice is refused: the message appears and the dialog stays
      // open.
      if (!found.all()) {
        new CMBox(device, NO_AHRS_TEXT, 0.5f, 0.5f, L"OK", nullptr, -1, -1, true);
      } else {
        // A missing raw gyroscope only brings a notice; the choice is still accepted.
        if (!found.rawGyro) {
          new CMBox(device, NO_RAW_GYRO_TEXT, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true);
        }
        result = INTERNAL_AHRS;
        running = false;
      }
    } else if (clicked != nullptr && clicked == butGPS) {
      result = GNSS_ONLY;
      running = false;
    } else if (clicked != nullptr && clicked == butVarnexo) {
      // The dialog ends only if the hook is set and reports success; otherwise the user can choose
      // again.
      if (hooks.connectVarnexo && hooks.connectVarnexo()) {
        result = VARNEXO;
        running = false;
      }
    } else if (clicked != nullptr && clicked == wifi) {
      if (hooks.openWifiSettings) hooks.openWifiSettings();
    } else if (clicked != nullptr && clicked == bbuy) {
      if (hooks.openShop) hooks.openShop();
    } else if (clicked != nullptr && clicked == butHelp) {
      if (hooks.openHelp) hooks.openHelp();
    }
    // Once a choice is made, no further frame is drawn and eachFrame is not called again.
    if (!running) break;
    bool carryOn = true;
    runModalFrame(device, video::SColor(255, 128, 128, 128),
                  [&] { carryOn = !hooks.eachFrame || hooks.eachFrame(); });
    if (!carryOn) running = false;
  }
  // The GUI goes before the window it was built in. Removing the backdrop takes the window along
  // as its child, and drop() releases the reference held since new.
  delete gui;
  backdrop->remove();
  backdrop->drop();
  return result;
}
