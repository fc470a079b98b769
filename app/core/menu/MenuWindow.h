#ifndef MENUWINDOW_H_INCLUDED
#define MENUWINDOW_H_INCLUDED

#include <irrlicht.h>

#include <cmath>
#include <functional>
#include <memory>

class Context;

// The screen quantities every part of the main menu lays itself out by: the screen W x H, the
// button height B and side-window width S (both rounded halves away from zero), the portrait
// flag and the two bar edges the panels are placed between.
struct MenuGeometry {
  int width = 0;
  int height = 0;
  int buttonHeight = 0;
  int sideWidth = 0;
  bool portrait = false;
  int topBarBottom = 0;
  int bottomBarTop = 0;

  static MenuGeometry forScreen(int w, int h) {
    MenuGeometry g;
    g.width = w;
    g.height = h;
    const double root = std::sqrt(double(w) * double(h));
    g.buttonHeight = int(std::lround(0.049410625 * root));
    g.sideWidth = int(std::lround(0.37947 * root));
    g.portrait = h > w;
    g.topBarBottom = g.portrait ? g.buttonHeight : 0;
    g.bottomBarTop = h - g.buttonHeight;
    return g;
  }
};

// What a menu window needs of the menu that owns it.
class MenuHost {
 public:
  virtual ~MenuHost() = default;
  virtual Context* getContext() = 0;
  virtual const MenuGeometry& getGeometry() const = 0;
  // Hides every window of the menu's window list (applying the radios when they were open).
  virtual void hideMenuWindows() = 0;
  // hideMenuWindows, then shows window at rect and brings it to the front.
  virtual void hideGUIWindowsExcept(irr::gui::IGUIElement* window,
                                    const irr::core::rect<irr::s32>& rect) = 0;
  // Shows or hides the ten bar buttons.
  virtual void setVisible(bool visible) = 0;
  // Enables or disables the ten bar buttons, while a window's modal step runs.
  virtual void setEnabled(bool enabled) { (void)enabled; }
  // Hides the main menu, flight-plan, forwarder and own-element windows and leaves the radios
  // and playback windows as they are (the altimeter setting window opens so).
  virtual void hideWindowsButRadiosAndPlayback() { hideMenuWindows(); }
};

// One window of the main menu (radios, altimeter setting, playback, forwarders, flight plan,
// own chart elements): built hidden at the menu's construction, owned by the menu, destroyed
// with it. The menu asks its windows for events after its own bar buttons.
class MenuWindow {
 public:
  virtual ~MenuWindow() = default;
  // The window; null when its definition file or an element it needs was missing (the menu
  // then leaves the way in to it unused).
  virtual irr::gui::IGUIWindow* getWindow() const = 0;
  // The rectangle the window is put back to when it opens.
  virtual irr::core::rect<irr::s32> getRect() const = 0;
  // After the menu made the window visible at its rectangle: fill its lists and texts.
  virtual void onOpened() {}
  // From hideMenuWindows, when the window was visible before it was hidden.
  virtual void onHidden() {}
  // The window's events: false when consumed. A handler whose modal step saw a screen change
  // returns false at once and touches nothing of its own (the menu was rebuilt meanwhile).
  virtual bool processEvent(const irr::SEvent& event) = 0;
  // Per-frame refresh, before the panels are drawn.
  virtual void render() {}
  // Drawing after the GUI (the sketch of an own chart element).
  virtual void renderAfterGUI() {}
  // The way in from the bar or the menu window ("Radio", "FlightPlan", "Forwarding", "Edit
  // Charts", "bqnh", "Playback"): by default a second press closes an open window, otherwise
  // the menu's windows are hidden and this one opens at its rectangle.
  virtual void toggle();
  // The flight plan changed (legs, active leg).
  virtual void onProcedureChanged() {}

 protected:
  explicit MenuWindow(MenuHost& host) : host(host) {}
  MenuHost& host;
};

// The menu's windows, each built hidden for the host's screen; null where the window's
// definition is missing (the menu then leaves its way in unused). The altimeter setting window
// is not one of the windows hideMenuWindows hides.
std::unique_ptr<MenuWindow> makeRadiosWindow(MenuHost& host);
std::unique_ptr<MenuWindow> makeAltimeterWindow(MenuHost& host);
std::unique_ptr<MenuWindow> makePlaybackWindow(MenuHost& host);
std::unique_ptr<MenuWindow> makeForwarderWindow(MenuHost& host);
std::unique_ptr<MenuWindow> makeFlightPlanWindow(MenuHost& host);
std::unique_ptr<MenuWindow> makeCustomElementWindow(MenuHost& host);

// General setup: the general settings of "data/config.ini" in the settings editor. True when
// they were taken over and the settings reloaded (which rebuilds the menu).
bool runGeneralSetup(Context& context);

// The screen-change guard: runs step, a modal step, with a resize callback registered that
// notes a processed screen change, and removes the callback on every path. True when the
// screen changed meanwhile: the caller then returns false at once and touches no member.
bool screenChangedDuring(Context& context, const std::function<void()>& step);

#endif
