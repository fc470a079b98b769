#ifndef SENSORSETUPSERVICES_H_INCLUDED
#define SENSORSETUPSERVICES_H_INCLUDED

#include <irrlicht.h>

#include <functional>
#include <string>

class ICommonAppContext;

// What the sensor set-up dialog, the profile chooser and the location dialog need of the
// program besides the toolkit context. Hooks left unset do nothing.
struct SensorSetupServices {
  // The device, the paths, the button size, the queue of input events, the browser. Required.
  ICommonAppContext* app = nullptr;
  // The per-frame service: 0 nothing waits, 1 a screen change was processed now, 2 one waits.
  std::function<int()> yieldAndUpdate;
  // The panels see every event first.
  std::function<void(const irr::SEvent&)> panelEvent;
  // The panels' passes before and after the GUI (the location dialog draws them).
  std::function<void()> renderPanels;
  std::function<void()> renderPanelsAfterGUI;
  // The on-screen keyboard, drawn after the GUI.
  std::function<void()> renderInput;
  // While held, a screen change waits.
  std::function<void(bool hold)> holdResizes;
  // The skin's button-style index of the name, -1 without one.
  std::function<irr::s32(const std::string& name)> buttonStyle;
  // Opens a help page and returns when the user closed it.
  std::function<void(const std::string& page)> showHelp;
  // Whether the screen is in portrait orientation.
  std::function<bool()> isPortrait;
  // A red banner (a settings file that could not be written).
  std::function<void(const std::wstring&)> warn;
};

// One frame of a set-up dialog on opaque grey: the panels (where the hooks are set), the GUI
// and the on-screen keyboard.
void drawSetupFrame(const SensorSetupServices& services);

#endif
