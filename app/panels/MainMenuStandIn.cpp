/*
 * Puts a row of buttons with function-key shortcuts on the screen and turns their clicks into page
 * changes, a sensor calibration or calls of callbacks given by the owner. The constructor makes
 * the paging and calibration buttons, which therefore exist for the object's whole life; the menu,
 * flight plan and new-procedure buttons stay null until their setters run. Button places come from
 * the screen size at construction and are not recomputed. Visibility and teardown have to cover
 * both groups.
 */
#include "MainMenuStandIn.h"

#include "CMBox.h"
#include "ISensor.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "SensorManager.h"
#include "ShortcutManager.h"

#include <cmath>

namespace {

// The double 0.1 + 0.2, which the menu bar's layout uses where 0.3 would be expected.
const double K = 0.1 + 0.2;

int truncated(double value) {
  return int(value);
}

}  // namespace

// Places the fixed buttons along the bottom edge. In portrait they take a fifth of the width each,
// from 20% to 80%; in landscape a tenth each, from 60% to 90%. The remaining space is used by the
// buttons added later.
MainMenuStandIn::MainMenuStandIn(PanelManager* manager, irr::IrrlichtDevice* device,
                                 ShortcutManager* shortcuts, irr::s32 buttonHeight,
                                 irr::s32 styleId, bool portrait)
    : manager(manager), shortcuts(shortcuts), device(device), env(device->getGUIEnvironment()),
      portrait(portrait) {
  const irr::core::dimension2du size = device->getVideoDriver()->getScreenSize();
  screenWidth = int(size.Width);
  screenHeight = int(size.Height);
  const double W = double(size.Width);
  const int H = int(size.Height);
  topBarBottom = portrait ? buttonHeight : 0;
  bottomBarTop = H - buttonHeight;
  irr::core::rect<irr::s32> prev, next, calib;
  if (portrait) {
    // Neighbours compute their common edge with the same expression, so truncation leaves no gap
    // or overlap: at a width of 1082, 0.4 * W is 432.8, and both this right edge and the next
    // button's left edge become 432.
    prev = irr::core::rect<irr::s32>(truncated(0.2 * W), bottomBarTop, truncated(0.4 * W), H);
    next = irr::core::rect<irr::s32>(truncated(0.4 * W), bottomBarTop, truncated(0.6 * W), H);
    calib = irr::core::rect<irr::s32>(truncated(0.6 * W), bottomBarTop, truncated(0.8 * W), H);
  } else {
    prev = irr::core::rect<irr::s32>(truncated(W - 0.4 * W), bottomBarTop, truncated(W - K * W), H);
    next = irr::core::rect<irr::s32>(truncated(W - K * W), bottomBarTop, truncated(W - 0.2 * W), H);
    calib = irr::core::rect<irr::s32>(truncated(W - 0.2 * W), bottomBarTop, truncated(W - 0.1 * W), H);
  }
  nextPageButton = env->addButton(next, nullptr, styleId);
  prevPageButton = env->addButton(prev, nullptr, styleId);
  calibButton = env->addButton(calib, nullptr, styleId);
  if (shortcuts) {
    shortcuts->addShortcut({irr::KEY_F8}, nextPageButton, false, false);
    shortcuts->addShortcut({irr::KEY_F7}, prevPageButton, false, false);
    shortcuts->addShortcut({irr::KEY_F9}, calibButton, false, false);
  }
  // Has to come after calibButton is created, since it sets that button's text.
  OnSensorChanged();
}

// The services, the sensor manager, the attitude sensor and its own label may each be absent; the
// first one missing leads to the default label.
void MainMenuStandIn::OnSensorChanged() {
  PanelServices* services = panelServices(manager->getEnvironment().context);
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  ISensor* attitude = sensors ? sensors->getDefaultSensor(ISensorData::ATTITUDE_DATA) : nullptr;
  const wchar_t* label = attitude ? attitude->getCalibLabelOverride() : nullptr;
  calibButton->setText(label ? label : L"Calib.");
}

void MainMenuStandIn::calibrate() {
  PanelServices* services = panelServices(manager->getEnvironment().context);
  SensorManager* sensors = services ? services->getSensorManager() : nullptr;
  // A calibration may run a modal loop: the layout, this menu included, is not rebuilt for a
  // size change until it is over.
  const PanelManager::Environment& panelEnv = manager->getEnvironment();
  if (panelEnv.holdResizes) panelEnv.holdResizes(true);
  // Without a sensor manager the press counts as not handled, and the user gets the message below.
  // The hold on resizes is released before that message is created.
  const bool handled = sensors && sensors->OnCalibrationButtonPressed();
  if (panelEnv.holdResizes) panelEnv.holdResizes(false);
  if (!handled) {
    new CMBox(device, L"The sensor currently in use does not support calibration.", 0.75f, 0.75f, L"OK",
              nullptr, -1, -1, true, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
  }
}

// Only the first call has an effect; a later one keeps the existing button and its callback.
void MainMenuStandIn::setMenuButton(irr::s32 styleId, std::function<void()> open) {
  if (menuButton) return;
  openMenu = std::move(open);
  const double W = double(screenWidth);
  const int left = portrait ? truncated(0.8 * W) : truncated(W - 0.1 * W);
  // The right edge is the screen width itself, not a computed fraction, so rounding cannot leave a
  // strip uncovered.
  menuButton = env->addButton(irr::core::rect<irr::s32>(left, bottomBarTop, screenWidth, screenHeight),
                              nullptr, styleId);
  if (shortcuts) shortcuts->addShortcut({irr::KEY_F10}, menuButton, false, false);
}

// An empty callback creates no button at all. In portrait the button sits at the right end of the
// top bar, in landscape between 40% and 50% of the bottom bar.
void MainMenuStandIn::setFlightPlanButton(irr::s32 styleId, std::function<void()> open) {
  if (flightPlanButton || !open) return;
  openFlightPlans = std::move(open);
  const double W = double(screenWidth);
  const irr::core::rect<irr::s32> place =
      portrait ? irr::core::rect<irr::s32>(truncated(0.8 * W), 0, screenWidth, topBarBottom)
               : irr::core::rect<irr::s32>(truncated(0.4 * W), bottomBarTop, truncated(0.5 * W),
                                           screenHeight);
  // The label may fill 90% of the button. In landscape at a width of 1000 that is 1000 * 0.1 * 0.9
  // = 90 pixels: a text 90 wide still fits, one of 91 gives way to the short label. Without a font
  // to measure, the long label is used.
  const double room = (portrait ? W * 0.2 : W * 0.1) * 0.9;
  irr::gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
  const bool fits =
      !font || long(font->getDimension(L"FlightPlan").Width) <= std::lround(room);
  flightPlanButton = env->addButton(place, nullptr, styleId, fits ? L"FlightPlan" : L"FPL");
  // The bar may already be hidden when this button is added, so it copies the state of a button
  // that setVisible has kept up to date.
  flightPlanButton->setVisible(prevPageButton->isVisible());
  if (shortcuts) shortcuts->addShortcut({irr::KEY_F5}, flightPlanButton, false, false);
}

// The GUI environment holds the buttons as its own elements, so they would stay on screen after
// the menu is gone unless removed here. Shortcuts go first, while the button they refer to still
// exists.
MainMenuStandIn::~MainMenuStandIn() {
  for (irr::gui::IGUIButton* button :
       {prevPageButton, nextPageButton, calibButton, menuButton, flightPlanButton}) {
    if (!button) continue;
    if (shortcuts) shortcuts->removeShortcuts(button);
    button->remove();
  }
  if (newProcedureButton) {
    if (shortcuts) shortcuts->removeShortcuts(newProcedureButton);
    newProcedureButton->remove();
  }
}

// Returns false for a click on one of its own buttons, even when the action is suppressed, and
// true for everything else so that other receivers see it.
bool MainMenuStandIn::processEvent(irr::SEvent event) {
  if (event.EventType != irr::EET_GUI_EVENT ||
      event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
    return true;
  if (event.GUIEvent.Caller == nextPageButton) {
    manager->nextPage();
    return false;
  }
  if (event.GUIEvent.Caller == prevPageButton) {
    manager->previousPage();
    return false;
  }
  if (event.GUIEvent.Caller == calibButton) {
    // A focused Irrlicht button also reacts to Enter and Space; without this, a later key press
    // could start another calibration.
    env->removeFocus(calibButton);
    calibrate();
    return false;
  }
  if (newProcedureButton && event.GUIEvent.Caller == newProcedureButton) {
    env->removeFocus(newProcedureButton);
    // Not from inside another modal view, as the menu button.
    if (manager->isManualVisible()) return false;
    if (openNewProcedure) openNewProcedure();
    return false;
  }
  if (menuButton && event.GUIEvent.Caller == menuButton) {
    env->removeFocus(menuButton);
    // Not from inside another modal view (F10 behind the manual).
    if (manager->isManualVisible()) return false;
    // Last: what it opens may rebuild the layout, this menu included.
    if (openMenu) openMenu();
    return false;
  }
  if (flightPlanButton && event.GUIEvent.Caller == flightPlanButton) {
    env->removeFocus(flightPlanButton);
    if (manager->isManualVisible()) return false;
    if (openFlightPlans) openFlightPlans();
    return false;
  }
  return true;
}

// The optional buttons may not have been added yet, hence the null checks on those three only.
void MainMenuStandIn::setVisible(bool visible) {
  prevPageButton->setVisible(visible);
  nextPageButton->setVisible(visible);
  calibButton->setVisible(visible);
  if (menuButton) menuButton->setVisible(visible);
  if (newProcedureButton) newProcedureButton->setVisible(visible);
  if (flightPlanButton) flightPlanButton->setVisible(visible);
}

// Takes the left tenth of the bottom bar in both orientations. As with the menu button, only the
// first call counts.
void MainMenuStandIn::setNewProcedureButton(irr::s32 styleId, std::function<void()> open) {
  if (newProcedureButton) return;
  openNewProcedure = std::move(open);
  const irr::core::rect<irr::s32> place(0, bottomBarTop, truncated(0.1 * double(screenWidth)),
                                        screenHeight);
  newProcedureButton = env->addButton(place, nullptr, styleId);
  newProcedureButton->setVisible(prevPageButton->isVisible());
  if (shortcuts) shortcuts->addShortcut({irr::KEY_F1}, newProcedureButton, false, false);
}
