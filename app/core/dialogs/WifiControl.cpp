/*
 * Offers Wi-Fi queries and actions that are passed on to an exchangeable platform object, and a
 * blocking dialog that creates a hotspot or sends the user to the system's Wi-Fi settings. The
 * dialog has two windows, a choice and a form, of which one is visible at a time. Its loop places
 * both windows, handles all waiting events, updates the context and draws. The form's texts are
 * checked before they are saved and handed to the platform.
 */
#include "dialogs/WifiControl.h"

#include "CMBox.h"
#include "Context.h"
#include "input/EventReceiver.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "Logger.h"
#include "PanelManager.h"
#include "StringUtils.h"
#include "WindowClosing.h"

using namespace irr;

namespace {

// The two views of the set-up dialog: the choice and the hotspot form.
struct SetupWindows {
  // The GUI environment owns the widgets; this struct only points to them, and setup removes both
  // windows at the end.
  gui::IGUIWindow* choice = nullptr;
  gui::IGUIButton* createHotspot = nullptr;
  gui::IGUIButton* connect = nullptr;
  gui::IGUIButton* choiceCancel = nullptr;

  gui::IGUIWindow* form = nullptr;
  gui::IGUIEditBox* ssid = nullptr;
  gui::IGUIEditBox* key = nullptr;
  gui::IGUIButton* formCancel = nullptr;
  gui::IGUIButton* create = nullptr;
};

gui::IGUIWindow* addBareWindow(gui::IGUIEnvironment* env) {
  // The window is modal, and its size is only provisional: placeWindows sets the real one before
  // the first frame is drawn.
  gui::IGUIWindow* window = env->addWindow(core::recti(0, 0, 10, 10), true, L"");
  window->setDrawTitlebar(false);
  window->getCloseButton()->setVisible(false);
  return window;
}

// The windows' places for the screen size now.
void placeWindows(const SetupWindows& w, s32 W, s32 H, s32 bh, s32 dw) {
  // The height covers the rows built below plus a margin. With bh = 40 the window is 395 high and
  // its last button ends at 365; with dw = 200 it is 420 wide and its buttons span 10 to 410. A
  // change to the rows in buildWindows needs a matching change here.
  const s32 choiceH = 8 * bh + 75;
  w.choice->setRelativePosition(
      core::recti(W / 2 - (dw + 10), H / 2 - choiceH / 2, W / 2 + (dw + 10), H / 2 + choiceH / 2));
  // The form follows the same scheme with fewer rows: with bh = 40 it is 295 high and its buttons
  // end at 265.
  const s32 formH = 6 * bh + 55;
  w.form->setRelativePosition(
      core::recti(W / 2 - (dw + 15), H / 2 - formH / 2, W / 2 + (dw + 15), H / 2 + formH / 2));
}

SetupWindows buildWindows(gui::IGUIEnvironment* env, const IniFile& file, s32 bh, s32 dw,
                          bool hotspotSupported) {
  SetupWindows w;
  w.choice = addBareWindow(env);
  gui::IGUIStaticText* intro = env->addStaticText(
      L"For successful receiving/sending of UDP packets it is required to establish a network "
      L"connection. Usually one device is used to create a wifi hotspot and all other devices "
      L"connect to this hotspot.\nNote: Not all android devices support creation of hotspots.",
      core::recti(10, 10, 2 * dw + 10, 5 * bh + 30), false, true, w.choice);
  intro->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  w.createHotspot = env->addButton(core::recti(10, 5 * bh + 35, 2 * dw + 10, 6 * bh + 35),
                                   w.choice, -1, L"Create a hotspot");
  // Without platform support the button stays visible but cannot be pressed, so the form is out of
  // reach.
  w.createHotspot->setEnabled(hotspotSupported);
  w.connect = env->addButton(core::recti(10, 6 * bh + 40, 2 * dw + 10, 7 * bh + 40), w.choice, -1,
                             L"Connect to an existing hotspot");
  w.choiceCancel = env->addButton(core::recti(10, 7 * bh + 45, 2 * dw + 10, 8 * bh + 45),
                                  w.choice, -1, L"Cancel");

  w.form = addBareWindow(env);
  // Starts hidden; the "Create a hotspot" button swaps it with the choice.
  w.form->setVisible(false);
  gui::IGUIStaticText* ask = env->addStaticText(
      L"A network connection must be established for successful UDP Forwarding. Do you wish "
      L"to create a wifi hotspot?",
      core::recti(10, 10, 2 * dw + 20, 3 * bh + 10), false, true, w.form);
  ask->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  gui::IGUIStaticText* nameLabel =
      env->addStaticText(L"Hotspot name (SSID):", core::recti(10, 3 * bh + 15, dw + 10, 4 * bh + 15),
                         false, false, w.form);
  nameLabel->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  // Both fields start with the values saved last time, or empty if there are none.
  w.ssid = env->addEditBox(convertUtf8ToWString(file.get("", "SSID")).c_str(),
                           core::recti(dw + 20, 3 * bh + 15, 2 * dw + 20, 4 * bh + 15), true,
                           w.form, -3);
  gui::IGUIStaticText* keyLabel = env->addStaticText(
      L"Key (8 characters or more):", core::recti(10, 4 * bh + 20, dw + 10, 5 * bh + 20), false,
      false, w.form);
  keyLabel->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
  w.key = env->addEditBox(convertUtf8ToWString(file.get("", "Key")).c_str(),
                          core::recti(dw + 20, 4 * bh + 20, 2 * dw + 20, 5 * bh + 20), true, w.form,
                          -3);
  // The key is a secret: shown as dots.
  w.key->setPasswordBox(true, L'\u00B7');
  w.formCancel = env->addButton(core::recti(10, 5 * bh + 25, dw + 10, 6 * bh + 25), w.form, -1,
                                L"Cancel");
  w.create = env->addButton(core::recti(dw + 20, 5 * bh + 25, 2 * dw + 20, 6 * bh + 25), w.form, -1,
                            L"Create");
  return w;
}

}  // namespace

WifiControl::WifiControl(Context* context)
    : context(context), platform(std::make_unique<DesktopWifiPlatform>()) {}

WifiControl::~WifiControl() = default;

void WifiControl::setPlatform(std::unique_ptr<IWifiPlatform> newPlatform) {
  // A null platform is ignored and the current one kept, so the forwarding methods below can use
  // it unchecked.
  if (newPlatform) platform = std::move(newPlatform);
}

bool WifiControl::isHotspotSupported() {
  return platform->isHotspotSupported();
}

bool WifiControl::isHotspotEnabled() {
  return platform->isHotspotEnabled();
}

bool WifiControl::isWifiConnected() {
  return platform->isWifiConnected();
}

bool WifiControl::setWPAHotspot(const std::string& ssid, const std::string& key) {
  return platform->setWPAHotspot(ssid, key);
}

bool WifiControl::reportsNetworkState() { return platform->reportsNetworkState(); }

std::string WifiControl::getIpv4WifiBroadcastAddress() {
  return platform->getIpv4WifiBroadcastAddress();
}

void WifiControl::gotoWifiSettings() {
  // The message appears only when the platform reports that it could not open the settings.
  if (platform->gotoWifiSettings()) return;
  messageBox(L"Not supported on your operating system.\nPlease go to wifi settings manually.");
}

void WifiControl::messageBox(const std::wstring& text) {
  // Not blocking: the box closes itself when its button is pressed.
  new CMBox(context->device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true);
}

// Gives an empty string for a usable key, otherwise the text to show. Seven characters fail the
// first test; 64 characters, or a key containing "é", fail the second.
std::wstring WifiControl::keyProblem(const std::wstring& key) {
  if (key.size() < 8) return L"Error: Key length too short. (Minimum: 8 characters)";
  bool printableAscii = key.size() <= 63;
  // Only 0x20 to 0x7E pass, so an accepted key has as many UTF-8 bytes as characters.
  for (wchar_t c : key) printableAscii = printableAscii && c >= 0x20 && c <= 0x7E;
  return printableAscii ? std::wstring()
                        : L"Error: The key must be 8 to 63 printable ASCII characters.";
}

std::wstring WifiControl::ssidProblem(const std::string& ssid) {
  // The limit counts UTF-8 bytes, not characters: "Köln" takes 5 of the 32.
  if (ssid.empty() || ssid.size() > 32)
    return L"Error: The hotspot name must be 1 to 32 bytes long.";
  return std::wstring();
}

// Blocks until the user has decided. Returns 1 when a hotspot was created, 2 when the user chose
// to connect to an existing one, and 0 when the dialog was cancelled, interrupted by the update or
// ended by the device.
int WifiControl::setup(Context* ctx) {
  IrrlichtDevice* device = ctx->device;
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  video::IVideoDriver* driver = device->getVideoDriver();
  EventReceiver* receiver = ctx->eventReceiver;
  const std::string path = ctx->getPath(HOTSPOT_FILE);
  IniFile file(path);

  SetupWindows w = buildWindows(env, file, ctx->recommendedButtonHeight,
                                ctx->recommendedDialogWidth, platform->isHotspotSupported());
  // Each window gets its own cancel button, so closing the form goes back to the choice, while
  // closing the choice ends the dialog.
  setKeyCloseButton(w.choice, w.choiceCancel);
  setKeyCloseButton(w.form, w.formCancel);

  int result = 0;
  bool open = true;
  while (open && device->run()) {
    const core::dimension2du size = driver->getScreenSize();
    // Placed anew in every frame, so the windows stay centred when the screen size changes.
    placeWindows(w, s32(size.Width), s32(size.Height), ctx->recommendedButtonHeight,
                 ctx->recommendedDialogWidth);

    // The test of open stops the loop right after the deciding event; later events stay in the
    // queue for whoever reads it next.
    while (open && receiver->isEventAvailable()) {
      const SEvent event = receiver->popEvent();
      // The panels see every event first.
      if (ctx->panelManager) ctx->panelManager->processEvent(event);
      if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED)
        continue;
      gui::IGUIElement* caller = event.GUIEvent.Caller;
      if (caller == w.create) {
        const std::wstring keyText = w.key->getText();
        const std::string ssid = convertWStringToUtf8String(w.ssid->getText());
        std::wstring problem = keyProblem(keyText);
        // One problem is shown at a time, the key's first.
        if (problem.empty()) problem = ssidProblem(ssid);
        if (!problem.empty()) {
          messageBox(problem);
          // The form stays open with its texts, so the user can correct them.
          continue;
        }
        const std::string key = convertWStringToUtf8String(keyText);
        file.set("", "SSID", ssid);
        file.set("", "Key", key);
        // The key is a secret: the file stays the owner's.
        if (!file.save(path, 0600)) messageBox(L"Error: Settings could not be saved.");
        // A failed save does not stop here: the hotspot is still tried with the texts just typed.
        if (!setWPAHotspot(ssid, key)) {
          messageBox(L"Error: Hotspot could not be created.");
          // The settings have already been stored by now, but the dialog stays open for another
          // try.
          continue;
        }
        logLine("Creating Hotspot...\n");
        result = 1;
        open = false;
      } else if (caller == w.formCancel) {
        // Cancelling the form only returns to the choice; the texts typed stay in the hidden
        // fields.
        w.choice->setVisible(true);
        w.form->setVisible(false);
      } else if (caller == w.createHotspot) {
        w.choice->setVisible(false);
        w.form->setVisible(true);
      } else if (caller == w.connect) {
        gotoWifiSettings();
        // The result is 2 even if the settings page could not be opened, since the user is then
        // told to go there by hand.
        result = 2;
        open = false;
      } else if (caller == w.choiceCancel) {
        result = 0;
        open = false;
      }
    }

    // A non-zero answer ends the dialog with result 0.
    if (ctx->yieldAndUpdate() != 0) {
      result = 0;
      open = false;
    }

    // The frame is drawn even when the dialog has just been closed; the loop condition ends it
    // afterwards.
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                       video::SColor(0xFF808080), 1.f, 0);
    if (ctx->panelManager) ctx->panelManager->Render();
    env->drawAll();
    if (ctx->panelManager) ctx->panelManager->RenderAfterGUI();
    ctx->renderInputSystem();
    driver->endScene();
  }

  // Both go, the hidden one too; their child widgets are removed with them.
  w.choice->remove();
  w.form->remove();
  return result;
}
