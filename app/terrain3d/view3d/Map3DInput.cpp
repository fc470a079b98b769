/*
 * Turns mouse, touch and button events into changes of the view's camera state, and runs the
 * options window. processEvent sorts events: the mouse turns the view in mode 0, two fingers
 * change distance or zoom, and clicks go to onClick. The three view modes form a chain, 0 with a
 * chase distance, 1 at a fixed 70 degrees and 2 zoomed, and both pinching and the plus and minus
 * buttons move along it. While a GUI element has the focus, mouse and touch are ignored, so
 * hideOptions must give the focus back. Options are read from the layer switches and settings when
 * the window opens and written back on OK or apply to all.
 */
#include "Map3DInput.h"

#include "GUI.h"
#include "ICommonAppContext.h"
#include "IPanelFactory.h"
#include "IrrCompat.h"
#include "IMenu.h"
#include "Map3DSettings.h"
#include "PanelManager.h"
#include "PanelServices.h"
#include "Preferences.h"
#include "Timing.h"
#include "WindowClosing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr double kMaxZoom = 6.0;
// Degrees a drag across the whole panel width turns the view.
constexpr double kDragDegrees = 45.0;

float radians(double degrees) {
  return float(degrees / kDegreesPerRadian);
}

// The zoomed pilot view narrows by 10 degrees per zoom step.
float zoomedFieldOfView(double zoom) {
  // Zoom 1 gives 60 degrees and kMaxZoom 10 degrees; one more step would leave no field of view at
  // all.
  return radians(70.0 - 10.0 * zoom);
}

double distance(const irr::core::vector2di& a, const irr::core::vector2di& b) {
  // The coordinates become double before the subtraction, so the difference cannot overflow an
  // int.
  return std::hypot(double(a.X) - double(b.X), double(a.Y) - double(b.Y));
}

PanelManager* panelManager(ICommonAppContext* context) {
  PanelServices* services = panelServices(context);
  return services ? services->getPanelManager() : nullptr;
}

// The element ids of the eleven check boxes, in the order they are read and written.
const char* const kLayerBoxes[9] = {"cterrain", "clowObstacles", "cprivateAirports",
                                    "cheliports", "cglider",       "cclosed",
                                    "clowIFR",    "chighIFR",      "cstandAlone"};

// The order must match kLayerBoxes, since box and switch are paired by index alone. The pointers
// lead into l and are valid only as long as it is.
std::array<bool*, 9> layerSwitches(Map3DLayers& l) {
  return {&l.terrain, &l.lowObstacles, &l.privateAirports, &l.heliports, &l.glider,
          &l.closed,  &l.lowIFR,       &l.highIFR,         &l.standAlone};
}

}  // namespace

Map3DInput::Map3DInput(ICommonAppContext* context, IPanel* panel, Map3DViewControl control,
                       Map3DViewGUI gui, Map3DLayerSwitches& switches, Map3DSettings& settings)
    : context(context),
      panel(panel),
      env(context->getIrrlichtDevice()->getGUIEnvironment()),
      view(control),
      gui(gui),
      switches(switches),
      settings(settings) {}

// Also gives up the focus if it lies in the options window, so the GUI elements must still exist
// here.
Map3DInput::~Map3DInput() {
  hideOptions();
}

// False comes only from onClick, for plus, minus, centre, OK and apply to all; every other path
// returns true.
bool Map3DInput::processEvent(const irr::SEvent& event) {
  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT) return onMouse(event.MouseInput);
  if (compat::isTouch(event)) return onTouch(event);
  if (event.EventType == irr::EET_GUI_EVENT &&
      event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED)
    return onClick(event.GUIEvent.Caller);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Buttons

void Map3DInput::showButtons() {
  const irr::core::rect<int>& r = view.panelRect;
  const double pw = r.getWidth(), ph = r.getHeight();
  const double screenWidth = env->getVideoDriver()->getScreenSize().Width;
  // The smallest of three limits wins, so the column stays narrow in a small panel as well as on a
  // small screen.
  const double bw =
      std::min({1.25 * context->getRecommendedButtonWidth(), 0.3 * pw, 0.15 * screenWidth});
  // At most a sixth of the height, so that six buttons fit into the panel; otherwise they are
  // square.
  const double bh = std::min(ph / 6.0, bw);
  const double right = r.LowerRightCorner.X, bottom = r.LowerRightCorner.Y;
  // From the top: QNH, plus, centre, minus, options, help; counted from the bottom upwards.
  for (int i = 0; i < 6; ++i) {
    irr::gui::IGUIButton* button = gui.buttons[i];
    if (!button) continue;
    // Button 0 gets k = 6 and button 5 gets k = 1, the slot on the panel's lower edge. A missing
    // button leaves its slot empty and the others keep their places.
    const int k = 6 - i;
    button->setRelativePosition(irr::core::rect<irr::s32>(
        int(right - bw), int(bottom - k * bh), int(right), int(bottom - (k - 1) * bh)));
    button->setVisible(true);
  }
}

void Map3DInput::hideButtons() {
  for (irr::gui::IGUIButton* button : gui.buttons)
    if (button) button->setVisible(false);
  view.buttonsShown = false;
  // The next tap only brings the buttons back; the one after it may turn the view again.
  tapArmed = false;
}

bool Map3DInput::isOverVisibleButton(int x, int y) const {
  for (irr::gui::IGUIButton* button : gui.buttons) {
    // Hidden buttons keep their rectangles, so without this test they would block drags that start
    // there.
    if (!button || !button->isVisible()) continue;
    const irr::core::rect<irr::s32> box = button->getAbsolutePosition();
    if (x >= box.UpperLeftCorner.X && x <= box.LowerRightCorner.X &&
        y >= box.UpperLeftCorner.Y && y <= box.LowerRightCorner.Y)
      return true;
  }
  return false;
}

void Map3DInput::OnHideGUI() {
  hideButtons();
  hideOptions();
}

// ---------------------------------------------------------------------------------------------
// Mouse and touch

bool Map3DInput::onMouse(const irr::SEvent::SMouseInput& mouse) {
  // singlePointer is false during a two-finger gesture, so mouse events arriving meanwhile do not
  // turn the view as well.
  if (env->getFocus() || !singlePointer) return true;
  const irr::core::rect<int>& r = view.panelRect;
  const int px = r.UpperLeftCorner.X, py = r.UpperLeftCorner.Y;
  const int pw = r.getWidth(), ph = r.getHeight();
  // Every turn is divided by the width.
  if (pw <= 0 || ph <= 0) return true;
  const int X = mouse.X, Y = mouse.Y;
  const int rx = X - px, ry = Y - py;
  const bool inside = px < X && X < px + pw && py < Y && Y < py + ph;
  const bool leftPress = mouse.Event == irr::EMIE_LMOUSE_PRESSED_DOWN;

  // Until a press has brought up the buttons, movements and releases do nothing but clear a
  // leftover drag.
  if (!leftPress && !view.buttonsShown) {
    view.dragPitch = view.dragYaw = 0.f;
    return true;
  }
  // Once the buttons are up, any mouse event inside the panel, even a plain movement, renews their
  // time.
  if (inside) {
    view.buttonsShown = true;
    view.buttonsShownTime = uint32_t(getMilliSecs());
    showButtons();
  }
  if (leftPress) pressPoint = irr::core::vector2di(rx, ry);
  // The drag angles hold only the turn in progress. They are cleared for every event and computed
  // afresh on a movement, so a release can add the final turn to the user angles without counting
  // it twice.
  view.dragPitch = view.dragYaw = 0.f;
  // Only mode 0 can be turned by the mouse; in the other modes a press just shows the buttons.
  if (!view.buttonsShown || view.viewMode != 0) return true;

  if (!view.pressed) {
    // showButtons has already run for this event, so a press where a button has just appeared does
    // not start a drag.
    view.pressed = inside && mouse.isLeftPressed() && !isOverVisibleButton(X, Y);
    return true;
  }
  // In a panel 800 pixels wide a drag of 200 pixels turns by 11.25 degrees. Pitch uses the width
  // too, so both directions turn equally far per pixel.
  auto turn = [pw](int delta) { return float(delta / double(pw) * kDragDegrees); };
  switch (mouse.Event) {
    case irr::EMIE_MOUSE_MOVED:
      view.pressed = mouse.isLeftPressed();
      pressPosition = irr::core::vector2di(rx, ry);
      // Measured from the press point each time and not added up, so moving back to that point
      // undoes the turn.
      view.dragYaw = turn(rx - pressPoint.X);
      view.dragPitch = turn(ry - pressPoint.Y);
      break;
    case irr::EMIE_LMOUSE_LEFT_UP: {
      const double d = distance(pressPoint, irr::core::vector2di(rx, ry));
      // Up to 2 % of the panel height counts as a tap: 12 pixels in a panel 600 high.
      if (d <= 0.02 * ph) {
        // A tap turns the view towards the tapped point, once a press has ended before.
        if (tapArmed) {
          // A tap right of the centre gives a negative yaw, while a drag to the right gives a
          // positive one. At 600 of 800 pixels the tap turns by (400 - 600) / 800 * 45 = -11.25
          // degrees.
          view.userYaw += float((0.5 * pw - rx) / pw * kDragDegrees);
          view.userPitch += float((0.5 * ph - ry) / pw * kDragDegrees);
        }
      } else {
        view.userYaw += turn(rx - pressPoint.X);
        view.userPitch += turn(ry - pressPoint.Y);
      }
      tapArmed = true;
      view.pressed = false;
      // Marks that no movement has been seen since the last press.
      pressPosition = irr::core::vector2di(-1, -1);
      break;
    }
    case irr::EMIE_LMOUSE_PRESSED_DOWN:
      // The release was missed: the drag up to its last movement stays. Without a movement
      // there is nothing to keep ((-1, -1) would turn the view by the press point).
      if (pressPosition.X >= 0) {
        view.userYaw += turn(pressPosition.X - pressPoint.X);
        view.userPitch += turn(pressPosition.Y - pressPoint.Y);
      }
      break;
    default:
      break;
  }
  return true;
}

bool Map3DInput::onTouch(const irr::SEvent& event) {
  const compat::STouch touch = compat::getTouch(event);
  // Only the touch ids 0 and 1 are followed, as they index finger and fingerDown directly.
  if (env->getFocus() || touch.ID > 1) return true;
  const std::size_t id = touch.ID;
  const irr::core::rect<int>& r = view.panelRect;
  const irr::core::vector2di at(touch.X, touch.Y);
  const float modelSize = settings.modelSize;
  switch (touch.Event) {
    case compat::ETIE_PRESSED_DOWN:
      // A finger set down outside the panel is not recorded, so it cannot become half of a pinch.
      if (at.X < r.UpperLeftCorner.X || at.X >= r.LowerRightCorner.X ||
          at.Y < r.UpperLeftCorner.Y || at.Y >= r.LowerRightCorner.Y)
        return true;
      finger[id] = at;
      // Each press takes a new baseline: finger distance, chase distance and zoom. With one finger
      // down the distance means nothing yet, but movements are ignored until both are down, and
      // the second press measures it again.
      gestureDistance = distance(finger[0], finger[1]);
      gestureChaseDistance = view.chaseDistance;
      gestureZoom = view.zoom;
      fingerDown[id] = true;
      singlePointer = !(fingerDown[0] && fingerDown[1]);
      return true;
    case compat::ETIE_LEFT_UP:
      // Ends the drag that the first finger may have begun as a mouse press, so that lifting the
      // fingers counts neither as a tap nor as the end of a drag.
      if (fingerDown[0] && fingerDown[1]) {
        tapArmed = false;
        view.pressed = false;
        pressPosition = irr::core::vector2di(-1, -1);
      }
      fingerDown[id] = false;
      // Mouse input returns only when both fingers are up; otherwise the finger left on the panel
      // would start turning the view.
      if (!singlePointer) singlePointer = !fingerDown[0] && !fingerDown[1];
      return true;
    case compat::ETIE_MOVED:
      break;
    default:
      return true;
  }
  if (!(fingerDown[0] && fingerDown[1])) return true;
  finger[id] = at;
  const double S = gestureDistance;
  // Fingers that began (almost) on one point give no scale: the ratio below would be NaN or
  // huge.
  if (!(S >= 1.0)) return true;
  // D is the change since the gesture began, so every movement is applied to the stored baseline
  // and not to the last result.
  const double D = distance(finger[0], finger[1]) - S;
  switch (view.viewMode) {
    case 0: {
      // Spreading brings the camera closer; pinching moves it away twice as fast.
      double t = D * -double(modelSize) / S;
      if (t > 0.0) t *= 2.0;
      view.chaseDistance = gestureChaseDistance + t;
      // Holds once the chase distance is at or below minus one model size; the view then changes
      // to mode 1.
      if (view.chaseDistance + 2.0 * modelSize <= modelSize) view.viewMode = 1;
      break;
    }
    case 1: {
      // A change of more than half the starting distance is needed to leave this mode: from 200
      // apart, beyond 300 enters mode 2 and under 100 returns to mode 0. Smaller changes have no
      // effect.
      const double ratio = D / S;
      if (ratio > 0.5) {
        view.viewMode = 2;
        view.fieldOfView = radians(60.0);
        view.zoom = 1.0;
      } else if (ratio < -0.5) {
        view.chaseDistance = 0.0;
        view.viewMode = 0;
      }
      break;
    }
    case 2: {
      double ratio = D / S;
      // From zoom 3 and 200 apart, spreading to 300 gives 3.5 and so 35 degrees. Pinching to 150
      // gives -0.25, doubled to -0.5, so zoom 2.5 and 45 degrees.
      if (ratio < 0.0) ratio *= 2.0;
      const double z = gestureZoom + ratio;
      if (z < 0.0) {
        view.zoom = 0.0;
        view.fieldOfView = radians(70.0);
        view.viewMode = 1;
      } else {
        view.zoom = std::min(z, kMaxZoom);
        // Below 0.75 the view drops back to mode 1 with its fixed 70 degrees.
        if (view.zoom < 0.75) {
          view.fieldOfView = radians(70.0);
          view.viewMode = 1;
        } else {
          view.fieldOfView = zoomedFieldOfView(view.zoom);
        }
      }
      break;
    }
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Clicks

void Map3DInput::zoomIn() {
  const double modelSize = settings.modelSize;
  switch (view.viewMode) {
    case 0:
      // One click moves a whole model size, so from a chase distance of 0 the first click already
      // leads to mode 1.
      view.chaseDistance -= modelSize;
      if (view.chaseDistance + 2.0 * modelSize <= modelSize) view.viewMode = 1;
      break;
    case 1:
      view.viewMode = 2;
      // The same angle as zoomedFieldOfView gives for zoom 1, so later steps continue without a
      // jump.
      view.fieldOfView = radians(60.0);
      view.zoom = 1.0;
      break;
    case 2:
      setZoom(std::min(view.zoom + 1.0, kMaxZoom));
      break;
    default:
      break;
  }
}

void Map3DInput::zoomOut() {
  switch (view.viewMode) {
    case 0:
      view.chaseDistance += settings.modelSize;
      break;
    case 1:
      view.chaseDistance = 0.0;
      view.viewMode = 0;
      break;
    case 2:
      // The lowest zoom kept in mode 2 is 1. From 2 a click gives 1, but from 1.75, which a pinch
      // can leave, it returns to mode 1.
      if (view.zoom - 1.0 < 1.0) {
        view.zoom = 0.0;
        view.fieldOfView = radians(70.0);
        view.viewMode = 1;
      } else {
        setZoom(view.zoom - 1.0);
      }
      break;
    default:
      break;
  }
}

// Zoom and field of view have to change together, as the angle is derived from the zoom. Callers
// keep the value within 1 to kMaxZoom.
void Map3DInput::setZoom(double value) {
  view.zoom = value;
  view.fieldOfView = zoomedFieldOfView(value);
}

bool Map3DInput::onClick(irr::gui::IGUIElement* caller) {
  if (!caller) return true;
  // A button that was never created is null and matches no caller.
  const auto is = [caller](irr::gui::IGUIElement* element) { return element && caller == element; };
  if (is(gui.buttons[PLUS]) || is(gui.buttons[MINUS]) || is(gui.buttons[CENTRE])) {
    if (is(gui.buttons[PLUS])) {
      zoomIn();
    } else if (is(gui.buttons[MINUS])) {
      zoomOut();
    } else {
      view.userPitch = view.userYaw = view.dragPitch = view.dragYaw = 0.f;
    }
    // Restarts the display time, so the buttons stay up while the user keeps clicking them.
    view.buttonsShownTime = uint32_t(getMilliSecs());
    return false;
  }
  if (gui.optionsWindow && (is(option("boptOk")) || is(option("bapplyall")))) {
    // Apply to all rebuilds the layout with a new view: nothing of this one is used after it.
    storeOptions(is(option("bapplyall")));
    return false;
  }
  // The clicks in this chain fall through to the end, where the buttons are hidden, also when the
  // options window has just opened.
  if (is(gui.buttons[OPTIONS])) {
    showOptions();
  } else if (is(gui.buttons[QNH])) {
    if (PanelManager* panels = panelManager(context))
      if (IMenu* menu = panels->getMenu()) menu->showAltimeterSettings();
  } else if (is(gui.buttons[HELP])) {
    showManual("Map3D.hti");
  } else if (gui.optionsWindow && is(option("boptHelp"))) {
    showManual("Map3DOptions.hti");
  } else if (gui.optionsWindow && is(option("boptCancel"))) {
    hideOptions();
  }
  // Every other click, ours or another panel's, hides the buttons.
  if (view.buttonsShown) hideButtons();
  return true;
}

void Map3DInput::showManual(const char* page) {
  if (PanelManager* panels = panelManager(context)) panels->showManualPage(page);
}

irr::gui::IGUIElement* Map3DInput::option(const char* id) const {
  // Gives null without an options GUI; callers that use the result unchecked test gui.options or
  // the window first.
  return gui.options ? gui.options->getElement(id) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The options window

void Map3DInput::showOptions() {
  if (!gui.optionsWindow || !gui.options) return;
  gui.optionsWindow->setVisible(true);
  env->getRootGUIElement()->bringToFront(gui.optionsWindow);
  setKeyCloseButtonOfItsWindow(env, static_cast<irr::gui::IGUIButton*>(option("boptCancel")));
  // With the focus on the window, onMouse and onTouch return early, so the view behind it does not
  // move.
  env->setFocus(gui.optionsWindow);
  // The boxes show the layers in force now, which may come from an optimized profile and differ
  // from the user's own. Every id in kLayerBoxes must name a check box, since the result is used
  // directly.
  std::array<bool*, 9> layers = layerSwitches(switches.current);
  for (int i = 0; i < 9; ++i)
    static_cast<irr::gui::IGUICheckBox*>(option(kLayerBoxes[i]))->setChecked(*layers[i]);
  static_cast<irr::gui::IGUICheckBox*>(option("crenderTrueMagHeading"))
      ->setChecked(settings.renderTrueMagHeading);
  static_cast<irr::gui::IGUICheckBox*>(option("ctrueairspeed"))
      ->setChecked(settings.renderTrueAirspeed);
}

// Nothing is stored here, so after Cancel the changed ticks are lost: showOptions sets all boxes
// again when the window next opens.
void Map3DInput::hideOptions() {
  if (!gui.optionsWindow) return;
  gui.optionsWindow->setVisible(false);
  // A hidden window that kept the focus would keep the view from its input.
  irr::gui::IGUIElement* focus = env->getFocus();
  if (focus && (focus == gui.optionsWindow || gui.optionsWindow->isMyChild(focus)))
    env->removeFocus(focus);
}

void Map3DInput::storeOptions(bool toAll) {
  std::array<bool*, 9> current = layerSwitches(switches.current);
  std::array<bool*, 9> own = layerSwitches(switches.own);
  auto checked = [this](const char* id) {
    return static_cast<irr::gui::IGUICheckBox*>(option(id))->isChecked();
  };
  // current changes what is in force now; own is the set that applyOptimizedSettings copies back
  // for OPTIMIZED_NONE. Writing both keeps the choice when a profile is switched on and off again.
  for (int i = 0; i < 9; ++i) *current[i] = *own[i] = checked(kLayerBoxes[i]);
  settings.renderTrueMagHeading = checked("crenderTrueMagHeading");
  settings.renderTrueAirspeed = checked("ctrueairspeed");
  hideOptions();
  setProfilePreference(context, 0);

  PanelManager* panels = panelManager(context);
  if (!panels) return;
  panels->setMessage(panel, std::string("Changes successfully saved in \"Custom\" profile."),
                     PanelManager::MC_GREY, 10000);
  if (toAll) {
    // The callback captures the panel pointer and not this object. The name selects the sections
    // to change, and the factory's name is preferred because it stands for the panel kind.
    IPanel* view3d = panel;
    const std::string name = view3d->factory ? view3d->factory->getName() : view3d->getName();
    // The reload deletes this view (and this object) after the callbacks have run.
    panels->applyToConfiguration(
        {{"FactoryName", name}},
        [view3d](IniFile* ini, const std::string& section) {
          view3d->applyCurrentConfiguration(ini, section);
        },
        true);
    // The view is about to be replaced, so its terrain is not rebuilt.
    return;
  }
  panels->applyToConfiguration();
  // A changed terrain switch takes effect at once.
  panel->OnTerrainNodesDelete();
  panel->OnWideTerrainNodesDelete();
  panel->OnTerrainMeshExchanged();
  panel->OnWideTerrainMeshExchanged();
}

// ---------------------------------------------------------------------------------------------
// Preference profiles

void Map3DInput::applyOptimizedSettings(IPanel::OptimizedSettings profile) {
  Map3DLayers layers;
  switch (profile) {
    case IPanel::OPTIMIZED_NONE:
      // Brings back the user's own layers, which the profiles below leave untouched.
      switches.current = switches.own;
      return;
    case IPanel::OPTIMIZED_1:
      // The values fill Map3DLayers in the order its members are declared, so reordering them
      // there would change what every profile shows.
      layers = Map3DLayers{true, false, true, false, true, false, false, false, false};
      break;
    case IPanel::OPTIMIZED_2:
      layers = Map3DLayers{true, false, false, false, false, false, false, false, false};
      break;
    case IPanel::OPTIMIZED_3:
      layers = Map3DLayers{true, false, false, false, false, false, true, false, false};
      break;
    case IPanel::OPTIMIZED_4:
      layers = Map3DLayers{true, false, false, false, false, false, false, true, false};
      break;
    default:
      // An unknown profile leaves the current layers as they are.
      return;
  }
  switches.current = layers;
}
