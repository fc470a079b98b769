#ifndef MAINMENUSTANDIN_H_INCLUDED
#define MAINMENUSTANDIN_H_INCLUDED

#include "IPanel.h"

#include <irrlicht.h>

#include <functional>

class PanelManager;
class ShortcutManager;

// Stands in for the main menu until it exists: the two bar edges the layout is placed
// between (a top bar of one button height in portrait only, a bottom bar of one button
// height) and nothing but the previous-page and next-page buttons at their places in the
// bottom bar, with F7 and F8, the calibration button with F9, and the menu button at its place
// with F10, which runs what the panel manager was given for it (a chooser of the layout editor
// and the aircraft window); the flight-plan button with F5 likewise opens the saved flight
// plans. The menu's other parts do nothing.
class MainMenuStandIn : public IPanel {
 public:
  // styleId: the skin's index of the buttons' style ("stdRow"), -1 without a skin.
  MainMenuStandIn(PanelManager* manager, irr::IrrlichtDevice* device, ShortcutManager* shortcuts,
                  irr::s32 buttonHeight, irr::s32 styleId, bool portrait);
  ~MainMenuStandIn() override;

  void OnPageChange() override {}
  void render(irr::core::rect<int> rect) override { (void)rect; }
  bool processEvent(irr::SEvent event) override;
  std::string getName() override { return "Menu"; }
  void OnProcedureChanged() override {}

  // The altimeter setting window comes with the main menu; until then the requests are counted.
  void showAltimeterSettings() { ++altimeterSettingsRequests; }
  int altimeterSettingsRequests = 0;
  void showPlaybackGUI() {}
  void renderAfterGUI() {}
  void renderInMenuPreview() {}
  // The calibration button's label: the attitude sensor's own ("A/P" for the autopilot link)
  // or "Calib.".
  void OnSensorChanged();
  // The menu's windows (settings, lists) come with the main menu: the stand-in has none open.
  void hideMenuWindows() {}
  void setVisible(bool visible);
  // Adds the new-leg button at the left end of the bottom bar, 0 .. 0.1 of the width (styleId:
  // the skin's "procStdRow", -1 without a skin); a click or F1 runs open (the new-leg dialog).
  void setNewProcedureButton(irr::s32 styleId, std::function<void()> open);
  irr::gui::IGUIButton* getNewProcedureButton() const { return newProcedureButton; }
  // Adds the menu button (styleId: the skin's "menuStdRow", -1 without a skin); a click runs
  // open, which may rebuild the layout and with it this menu.
  void setMenuButton(irr::s32 styleId, std::function<void()> open);
  // Adds the flight-plan button, "FlightPlan" or "FPL" where that is wider than the button
  // allows (styleId: the skin's "stdRow"); a click or F5 runs open. None without open.
  void setFlightPlanButton(irr::s32 styleId, std::function<void()> open);

  irr::gui::IGUIButton* getPrevPageButton() const { return prevPageButton; }
  irr::gui::IGUIButton* getNextPageButton() const { return nextPageButton; }
  irr::gui::IGUIButton* getMenuButton() const { return menuButton; }
  irr::gui::IGUIButton* getCalibButton() const { return calibButton; }
  irr::gui::IGUIButton* getFlightPlanButton() const { return flightPlanButton; }

  // Lower edge of the top bar (0 without one) and upper edge of the bottom bar.
  int topBarBottom;
  int bottomBarTop;

 private:
  PanelManager* manager;
  ShortcutManager* shortcuts;
  irr::gui::IGUIButton* prevPageButton = nullptr;
  irr::gui::IGUIButton* nextPageButton = nullptr;
  irr::gui::IGUIButton* menuButton = nullptr;
  irr::gui::IGUIButton* calibButton = nullptr;
  std::function<void()> openMenu;
  irr::gui::IGUIButton* flightPlanButton = nullptr;
  std::function<void()> openFlightPlans;
  irr::IrrlichtDevice* device;
  irr::gui::IGUIEnvironment* env;
  int screenWidth;
  int screenHeight;
  bool portrait;
  irr::gui::IGUIButton* newProcedureButton = nullptr;
  std::function<void()> openNewProcedure;

  void calibrate();
};

#endif
