/*
 * Translates touches, pointer events and button clicks into changes of the map's view, zoom and
 * selection. processEvent sorts the events into onTouch, onMouse and onGUI, and while two fingers
 * are down onMouse stands aside. Nearly all of it turns on view.viewMode: 2 follows north-up, 3
 * follows track-up, 0 is the free map at rest and 1 the free map under a drag. A press leads from
 * 2 to 0 or 1, and homeViewMode holds the mode to return to. Gesture state is shared with the
 * frame through controls, and completeLongPress has to be called repeatedly, because a pointer
 * held still sends no event.
 */
#include "Map2DInput.h"

#include "ICommonAppContext.h"
#include "IrrCompat.h"
#include "Map2D.h"
#include "Map2DCreateElement.h"
#include "Map2DOptionsWindow.h"
#include "PanelManager.h"
#include "Timing.h"

#include <cmath>
#include <cstdio>

using irr::core::recti;
using irr::core::vector2df;

namespace {

constexpr double kLongPressSeconds = 1.0;
// No press can meet both time limits: a tap must be shorter than this second, a long press longer
// than kLongPressSeconds.
constexpr double kTapSeconds = 1.0;
// A pointer that moved at most this share of the panel height since its press taps.
constexpr double kTapShare = 0.015;
// After a pan the map glides on for at most a second (Map2DOverlays::glide); the terrain images
// it asks for until then are served at once.
constexpr double kPanSettleSeconds = 1.0;
// ln 7.5: a drag over the whole panel height multiplies the zoom by 7.5.
constexpr double kWidgetZoomPerHeight = -2.0149030205422647;

// Edges included; a rectangle of no area (a control not drawn yet) holds no point.
bool containsInclusive(const recti& r, int x, int y) {
  return r.getWidth() > 0 && r.getHeight() > 0 && x >= r.UpperLeftCorner.X &&
         x <= r.LowerRightCorner.X && y >= r.UpperLeftCorner.Y && y <= r.LowerRightCorner.Y;
}

}  // namespace

// controls is a reference into the map, so input and frame work on one state, and the map must
// outlive this object.
Map2DInput::Map2DInput(Map2D& map) : map(map), controls(map.controls) {}

// Defined here because the header only forward-declares the two window classes, and their
// unique_ptr members need the full types to delete them.
Map2DInput::~Map2DInput() = default;

double Map2DInput::now() const {
  return getSecs();
}

bool Map2DInput::legDragged() const {
  return legs.isProcedureDragged && legs.isProcedureDragged();
}

void Map2DInput::cancelLegDrag() {
  if (legs.cancelProcedureDrag) legs.cancelProcedureDrag();
}

// On a panel 600 pixels high the limit is 9 pixels in a straight line, so a move by (6, 6), about
// 8.5 pixels, is still a tap.
bool Map2DInput::withinTap(double moveX, double moveY) const {
  return std::hypot(moveX, moveY) <= kTapShare * map.view.panelHeight;
}

// The leg is dropped first, then a press is made up at the point of the release. That press sets a
// new pressTime, so the pair passes as a short tap however long the finger really rested on the
// leg.
void Map2DInput::legPressAsTap(const irr::SEvent::SMouseInput& release) {
  cancelLegDrag();
  irr::SEvent::SMouseInput press = release;
  press.Event = irr::EMIE_LMOUSE_PRESSED_DOWN;
  press.ButtonStates = irr::EMBSM_LEFT;
  // Without this flag the made-up press would grab the leg again, and its release would lead back
  // here without end.
  replayingTap = true;
  onMouse(press);
  onMouse(release);
  replayingTap = false;
}

// Each call counts the delay from now again, so a steady gesture keeps pushing the refresh ahead
// of itself.
void Map2DInput::setEarliestRestart() {
  map.rttRefreshTime = now() + map.view.settleDelay();
}

bool Map2DInput::guiHasFocus() const {
  irr::gui::IGUIEnvironment* env = map.getContext()->getIrrlichtDevice()->getGUIEnvironment();
  irr::gui::IGUIElement* focus = env ? env->getFocus() : nullptr;
  // A clicked button keeps the focus, and so does a control of a window that was hidden since:
  // neither is in use, and the map would swallow the next press after every click.
  return focus && compat::isTrulyVisible(focus) && focus->getType() != irr::gui::EGUIET_BUTTON;
}

// Touch and pointer events return true even when they were acted on; only onGUI can answer false.
bool Map2DInput::processEvent(const irr::SEvent& event) {
  if (compat::isTouch(event)) {
    const compat::STouch touch = compat::getTouch(event);
    onTouch(int(touch.Event), touch.ID, touch.X, touch.Y);
    return true;
  }
  if (event.EventType == irr::EET_MOUSE_INPUT_EVENT) {
    onMouse(event.MouseInput);
    return true;
  }
  if (event.EventType == irr::EET_GUI_EVENT) return onGUI(event);
  return true;
}

// --- Two fingers

void Map2DInput::onTouch(int kind, std::size_t id, int x, int y) {
  // The touch arrays have two places, so the id of a third finger must not get past this test.
  if (guiHasFocus() || id >= 2) return;
  MapView& view = map.view;
  const int px = view.panelOrigin[0], py = view.panelOrigin[1];
  const int w = view.panelWidth, h = view.panelHeight;
  if (kind == compat::ETIE_PRESSED_DOWN) {
    if (!(x >= px && x < px + w && y >= py && y < py + h)) return;
    touchPoint[id][0] = x;
    touchPoint[id][1] = y;
    // With only one finger down the other point is a leftover of an earlier touch. That does no
    // harm, since the second press computes the middle, distance and start zoom again before a
    // move uses them.
    pinchMid[0] = (touchPoint[0][0] + touchPoint[1][0]) / 2;
    pinchMid[1] = (touchPoint[0][1] + touchPoint[1][1]) / 2;
    pinchStartDistance = std::hypot(double(touchPoint[0][0] - touchPoint[1][0]),
                                    double(touchPoint[0][1] - touchPoint[1][1]));
    pinchStartZoom = view.zoom;
    touchDown[id] = true;
    if (touchDown[0] && touchDown[1]) {
      noPinch = false;
      // A second finger drops a leg drag without changing the flight plan.
      cancelLegDrag();
    } else {
      noPinch = true;
    }
  } else if (kind == compat::ETIE_LEFT_UP) {
    // The pinch ends when the first of the two fingers lifts, while both flags are still set. They
    // are cleared only below, or this branch would never run.
    if (touchDown[0] && touchDown[1]) {
      map.terrainAtOnceUntil = now() + kPanSettleSeconds;
      map.requestTerrainImage(true);
      map.rttZoomPending = true;
      setEarliestRestart();
      controls.reTap = false;
      map.selectionCycle = 0;
      if (view.viewMode == 1) view.viewMode = 0;
      if (view.viewMode != 3) {
        // The drag moves into the lasting pan and is then zeroed: the sum stays the same, so the
        // map neither jumps nor counts the drag twice.
        view.panOffset[0] += view.dragOffset[0];
        view.panOffset[1] += view.dragOffset[1];
        view.dragOffset[0] = view.dragOffset[1] = 0.0;
      }
      dragStarted = false;
    } else {
      controls.reTap = true;
    }
    touchDown[id] = false;
    // After a pinch the finger that stays down keeps noPinch false, so its pointer events cannot
    // drag the map until it lifts too.
    if (!touchDown[0] && !touchDown[1]) noPinch = true;
  } else if (kind == compat::ETIE_MOVED) {
    // The movement of a single finger is left to the pointer events in onMouse.
    if (!(touchDown[0] && touchDown[1])) return;
    touchPoint[id][0] = x;
    touchPoint[id][1] = y;
    // The zoom follows the finger distance at half strength: from 100 to 200 pixels it becomes 1.5
    // times the start zoom, and closing the fingers goes no lower than half. It is taken from the
    // start of the pinch, so rounding does not add up over the moves.
    const double d = std::hypot(double(touchPoint[0][0] - touchPoint[1][0]),
                                double(touchPoint[0][1] - touchPoint[1][1]));
    const double d0 = pinchStartDistance;
    // Fingers that started on one pixel give no ratio (0/0 was a NaN zoom).
    if (d0 >= 1.0) map.modifyZoom(pinchStartZoom * ((d - d0) * 0.5 / d0 + 1.0), false, false);
    // The track-up mode zooms with two fingers but does not pan.
    if (view.viewMode != 3 && w > 0 && h > 0) {
      const int mx = (touchPoint[0][0] + touchPoint[1][0]) / 2;
      const int my = (touchPoint[0][1] + touchPoint[1][1]) / 2;
      const double ddx = mx - pinchMid[0], ddy = my - pinchMid[1];
      if (dragStarted) {
        // Fingers moving right by an eighth of the width shift the view by minus an eighth of
        // lonSpan, so the map follows them. The latitude has the other sign because screen y grows
        // downwards.
        view.dragOffset[0] = -ddx / w * view.lonSpan;
        view.dragOffset[1] = ddy / h * view.latSpan;
        setEarliestRestart();
      } else {
        // Until the middle has moved far enough the pan stays zero, so a plain pinch does not
        // shift the map. Both sides of the comparison are squared distances.
        dragStarted = ddx * ddx + ddy * ddy > map.inputDistanceSq2;
        if (dragStarted) {
          // Half the way to the threshold is forgiven to soften the start: when the middle has
          // moved 20 pixels, the pan begins with about 10 of them.
          pinchMid[0] += (mx - pinchMid[0]) / 2;
          pinchMid[1] += (my - pinchMid[1]) / 2;
        }
        view.dragOffset[0] = view.dragOffset[1] = 0.0;
      }
    }
    map.lastInteractionTime = unsigned(getMilliSecs());
  }
}

// --- Pointer

void Map2DInput::onMouse(const irr::SEvent::SMouseInput& mouse) {
  // Two fingers also move the pointer: their gesture alone counts.
  if (!noPinch) return;
  MapView& view = map.view;
  const int x = mouse.X, y = mouse.Y;
  const bool b = (mouse.ButtonStates & irr::EMBSM_LEFT) != 0;
  const int kind = int(mouse.Event);
  const bool pressed = kind == irr::EMIE_LMOUSE_PRESSED_DOWN;
  const bool released = kind == irr::EMIE_LMOUSE_LEFT_UP;
  const bool moved = kind == irr::EMIE_MOUSE_MOVED;
  const int px = view.panelOrigin[0], py = view.panelOrigin[1];
  const int w = view.panelWidth, h = view.panelHeight;
  // dx and dy are panel pixels, x and y screen pixels. The compass and lock rectangles are tested
  // with the first pair, the zoom widget and the buttons with the second; mixing them fails as
  // soon as the panel is not at the screen's origin.
  const int dx = x - px, dy = y - py;
  PanelManager* panels = map.panelManager();

  // 1. Hit tests of the controls the frame drew.
  const bool onCompass = containsInclusive(controls.compassRect, dx, dy);
  const bool onLock = containsInclusive(controls.lockRect, dx, dy);
  // While a leg is dragged the widget does not react, so the drag can pass over it.
  const bool inWidget = containsInclusive(controls.zoomWidgetRect, x, y) && !legDragged();

  // 2. Compass: north-up and track-up.
  if (onCompass && released) {
    if (view.viewMode == 3) {
      view.viewMode = 2;
    } else {
      view.viewMode = 3;
      map.selectionCycle = 0;
      // Pan, speed and glide start are all cleared, or a glide still running could carry the
      // track-up view away.
      controls.glideStartPan[0] = controls.glideStartPan[1] = 0.0;
      view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
      view.panOffset[0] = view.panOffset[1] = 0.0;
      view.dragOffset[0] = view.dragOffset[1] = 0.0;
      setEarliestRestart();
      map.setButtonsVisibility(false);
    }
    map.calculateResolutionParameters();
    map.calculateViewPortParameters();
    map.requestTerrainImage();
    return;
  }
  // 3. Lock against accidental leg changes.
  if (onLock && released && view.viewMode <= 2) {
    if (panels) {
      // Holds the state after the toggle, so the message names the new one. Step 6 asks for this
      // lock before it grabs a leg.
      const bool locked = !panels->isAccidentalChangeLocked();
      panels->setAccidentalChangeLock(locked);
      panels->setMessage(&map,
                         std::string("Leg/Procedure dragging ") + (locked ? "disabled" : "enabled"),
                         PanelManager::MC_GREY, 1000);
    }
    return;
  }
  // 4. Zoom widget: a tap in its top or bottom square, or a vertical drag.
  if ((view.viewMode == 2 || view.viewMode == 3) && (inWidget || controls.zoomWidgetPressed)) {
    const double tolerance = map.inputDistance3;
    if (pressed) {
      // A press outside the widget clears the flag as well, which ends a widget drag whose release
      // was lost.
      controls.zoomWidgetPressed = inWidget;
      zoomTapCandidate = true;
      zoomPressY = y;
      zoomAtPress = view.zoom;
    } else if (b && !released) {
      if (moved && controls.zoomWidgetPressed && h > 0) {
        // Once the pointer has left the tolerance it is no tap any more, even if it comes back.
        zoomTapCandidate = zoomTapCandidate && std::abs(y - zoomPressY) < tolerance;
        // The factor is negative because y grows downwards: on a panel 600 pixels high, dragging
        // up by 300 gives exp(1.007), about 2.74 times the zoom at the press. Dragging back to the
        // start restores that zoom.
        const double target = zoomAtPress * std::exp((y - zoomPressY) * kWidgetZoomPerHeight / h);
        // Changes under 1 % are not worth a new frame of the view.
        if (std::fabs(target - view.zoom) > 0.01 * view.zoom) map.modifyZoom(target, false, false);
      }
    } else if (controls.zoomWidgetPressed) {
      // Reached by the release, or by an event without the button held when the release was
      // missed.
      controls.zoomWidgetPressed = false;
      map.requestTerrainImage();
      map.rttZoomPending = true;
      setEarliestRestart();
      if (zoomTapCandidate && std::abs(y - zoomPressY) < tolerance) {
        const recti& widget = controls.zoomWidgetRect;
        const int top = widget.UpperLeftCorner.Y, bottom = widget.LowerRightCorner.Y;
        // In a widget 40 wide and 200 high the top 40 pixels zoom in, the bottom 40 zoom out and
        // the middle does nothing. If it is lower than two squares, half the height bounds each
        // zone, so they cannot overlap.
        const int half = (bottom - top) / 2;
        const int width = widget.getWidth();
        if (y < top + half && y < top + width)
          map.modifyZoom(1.5, true, true);
        else if (y > bottom - half && y > bottom - width)
          map.modifyZoom(0.6666666666666666, true, true);
      }
      zoomTapCandidate = false;
    }
  }
  // 5. Input on a window or a control ends here.
  if (guiHasFocus() || onCompass || onLock || inWidget || controls.zoomWidgetPressed) return;

  // 6. A press may grab a leg of the flight plan.
  bool grabbed = false;
  // The grab callback comes last because it already starts the drag. During an inertia glide no
  // leg is taken, as the picture still moves under the pointer.
  if (pressed && (view.viewMode == 0 || view.viewMode == 2) && !controls.inertialGlide &&
      !(panels && panels->isAccidentalChangeLocked()) && legs.beginProcedureDrag && !replayingTap)
    grabbed = legs.beginProcedureDrag(vector2df(float(dx), float(dy)));
  if (grabbed) {
    // Kept apart from pressPoint, which a grabbing press does not set because it skips step 7.
    legPressPoint[0] = dx;
    legPressPoint[1] = dy;
    legDragMoved = false;
  }
  // 7. A press that grabbed nothing starts the pointer's own bookkeeping.
  if (pressed && !grabbed) {
    // A drag whose release never came ends without a change.
    if (legDragged()) cancelLegDrag();
    // In mode 0 reTap survives the press, which lets a second tap centre the map. A press from a
    // follow mode clears it, so the first tap only enters the free mode. Mode 1 here means that
    // the last drag never saw its release.
    if (view.viewMode != 0) {
      if (view.viewMode == 1) view.viewMode = 0;
      controls.reTap = false;
      map.selectionCycle = 0;
    }
    // The speed sample starts afresh at the press, so movement before it adds nothing to the
    // glide.
    pressPoint[0] = view.lastMousePosition[0] = dx;
    pressPoint[1] = view.lastMousePosition[1] = dy;
    pressTime = view.lastMouseSpeedTime = now();
    view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
  }
  // 8. Taps count strictly inside the panel, not on the visible "Next" button.
  irr::gui::IGUIButton* next = map.buttons[Map2D::BTN_NEXT];
  const bool tapAllowed =
      px < x && x < px + w && py < y && y < py + h &&
      !(next && next->isVisible() && containsInclusive(next->getAbsolutePosition(), x, y));
  // 9. The free mode: entered by a press, kept alive by any pointer event inside the panel.
  const bool dragging = legDragged();
  if (!dragging && tapAllowed && view.viewMode != 3 &&
      (pressed || view.viewMode == 0 || view.viewMode == 1)) {
    // In mode 2 only a press gets this far, so a pointer merely passing over a following map
    // changes nothing.
    if (view.viewMode == 2) map.homeViewMode = 2;
    view.viewMode = view.viewMode == 1 ? 1 : 0;
    map.lastInteractionTime = unsigned(getMilliSecs());
    map.setButtonsVisibility(true);
  }
  // 10. The drag pan is recomputed by every move.
  view.dragOffset[0] = view.dragOffset[1] = 0.0;

  // 11. By view mode.
  if (view.viewMode == 1) {
    // The offsets below divide by the panel size.
    if (w > 0 && h > 0) {
      if (released) {
        const double moveX = dx - pressPoint[0], moveY = dy - pressPoint[1];
        const bool tap = withinTap(moveX, moveY) && now() - pressTime < kTapSeconds;
        if (tap) {
          if (!controls.inertialGlide && controls.reTap) {
            controls.centringFrom[0] = view.panOffset[0];
            controls.centringFrom[1] = view.panOffset[1];
            // The target brings the tapped point to the middle: on a panel 800 wide, a tap at x
            // 600 adds a quarter of lonSpan to the pan.
            controls.centringTo[0] =
                view.panOffset[0] - (int(0.5 * w) - dx) / double(w) * view.lonSpan;
            controls.centringTo[1] =
                view.panOffset[1] - (dy - int(0.5 * h)) / double(h) * view.latSpan;
            controls.centringStart = now();
            controls.centringGlide = true;
            map.selectionCycle = 0;
            view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
          }
        } else {
          // The whole way since the press is added once; step 10 has already cleared the drag
          // offset that showed it during the moves.
          view.panOffset[0] += (pressPoint[0] - dx) / double(w) * view.lonSpan;
          view.panOffset[1] += (dy - pressPoint[1]) / double(h) * view.latSpan;
          map.selectionCycle = 0;
          // Taken after the pan was updated, so the glide starts where the drag left the map.
          controls.glideStartPan[0] = view.panOffset[0];
          controls.glideStartPan[1] = view.panOffset[1];
          view.updateMouseSpeed(dx, dy, now());
          controls.releaseTime = view.lastMouseSpeedTime;
        }
        controls.reTap = true;
        view.viewMode = 0;
        map.terrainAtOnceUntil = now() + kPanSettleSeconds;
        setEarliestRestart();
      } else if (moved) {
        view.viewMode = b ? 1 : 0;
        // Measured from the press and not from the last event, so lost or merged moves cause no
        // drift.
        view.dragOffset[0] = (pressPoint[0] - dx) / double(w) * view.lonSpan;
        view.dragOffset[1] = (dy - pressPoint[1]) / double(h) * view.latSpan;
        setEarliestRestart();
        view.updateMouseSpeed(dx, dy, now());
      }
    }
    if (std::fabs(view.panOffset[0]) > 1e-8 || std::fabs(view.panOffset[1]) > 1e-8)
      map.homeViewMode = 2;
  } else if (view.viewMode == 0) {
    const std::vector<recti>& rows = map.selectionRects;
    // The rows count as one box from the first row's upper left to the last row's lower right
    // corner. The empty test must come first, since front() and back() need an element.
    const bool onList = !rows.empty() && x >= rows.front().UpperLeftCorner.X &&
                        y >= rows.front().UpperLeftCorner.Y &&
                        x <= rows.back().LowerRightCorner.X && y <= rows.back().LowerRightCorner.Y;
    // The press that entered mode 0 above turns it into 1 in the same call. On the list the mode
    // stays 0, so the release can pick a row in step 12.
    if (!onList) view.viewMode = b && tapAllowed ? 1 : 0;
    bool onButton = false;
    // A press on one of these buttons takes back the drag just begun, or its click would also move
    // the map.
    for (int which :
         {Map2D::BTN_NEXT, Map2D::BTN_INFO, Map2D::BTN_CREATE, Map2D::BTN_ZOOM_IN,
          Map2D::BTN_CENTER, Map2D::BTN_ZOOM_OUT, Map2D::BTN_OPTIONS, Map2D::BTN_HELP}) {
      irr::gui::IGUIButton* button = map.buttons[which];
      if (button && button->isVisible() && containsInclusive(button->getAbsolutePosition(), x, y))
        onButton = true;
    }
    if (onButton)
      view.viewMode = 0;
    else if (view.viewMode == 1)
      map.selectionCycle = 0;
  } else if (view.viewMode == 2 && dragging) {
    const vector2df point{float(dx), float(dy)};
    // Stays true once set: a leg dragged away and brought back is still a drag, not a tap.
    legDragMoved =
        legDragMoved || !withinTap(dx - legPressPoint[0], dy - legPressPoint[1]);
    // Beyond the tap distance the press is a drag of the leg, never a long press.
    if (legDragMoved) controls.longPressPending = false;
    if (moved) {
      if (legs.moveProcedureDrag) legs.moveProcedureDrag(point);
    } else if (released && !legDragMoved) {
      // A tap on a leg never changes the plan.
      legPressAsTap(mouse);
      // The replayed release has already run through the remaining steps.
      return;
    } else if (released) {
      // The legs drop it: outside the panel the plan stays as it was.
      if (legs.endProcedureDrag)
        legs.endProcedureDrag(point, dx >= 0 && dx <= w && dy >= 0 && dy <= h);
      else
        cancelLegDrag();
    } else if (!pressed) {
      // The press itself goes on to the long press below.
      return;
    }
  }

  // 12. Long press, on a leg too: until the pointer leaves the tap distance its press is one
  // as anywhere on the map.
  if (pressed && tapAllowed) {
    controls.longPressPending = true;
    longPressPos[0] = x;
    longPressPos[1] = y;
    longPressTime = now();
  } else if (moved && controls.longPressPending) {
    const double mx = x - longPressPos[0], my = y - longPressPos[1];
    // Once false it stays false until the next press, even if the pointer returns. The limit is a
    // squared distance in pixels.
    controls.longPressPending = mx * mx + my * my < map.inputDistanceSq1;
  } else if (released) {
    controls.longPressPending = false;
    if (view.viewMode == 0) {
      // A negative row means that no list entry was hit, and the selection stays as it is.
      const int row = map.getSelectOffsetFromMouseInRectList({x, y});
      if (row >= 0) map.selectionCycle = row;
    }
  }
}

void Map2DInput::completeLongPress() {
  if (!controls.longPressPending) return;
  MapView& view = map.view;
  if (now() - longPressTime > kLongPressSeconds) {
    double x = longPressPos[0] - view.panelOrigin[0], y = longPressPos[1] - view.panelOrigin[1];
    const double w = view.panelWidth, h = view.panelHeight;
    if (view.viewMode == 3) {
      // Back into the unrotated frame of the track-up picture.
      const double a = y - 0.25 * h - 0.5 * h, b = x - 0.5 * w;
      // a and b are the distances from a pivot at half the width and three quarters of the height,
      // which lands in the middle of the panel. With cosine 1 and sine 0 on a panel 600 high, y
      // 450 becomes 300 and x stays. Both must be taken before y is overwritten.
      const double c = view.topTrackCos, s = view.topTrackSin;
      y = c * a + s * b + 0.5 * h;
      x = c * b - s * a + 0.5 * w;
    }
    cancelLegDrag();
    // Computed before the mode changes below, while the view is still the one the user pressed on.
    const ChartPosition position =
        view.calcChartPositionFromScreenCoordinates(vector2df(float(x), float(y)), false);
    // Cleared so that the next frame does not open the menu again for the same press.
    controls.longPressPending = false;
    if (view.viewMode == 0 || view.viewMode == 1) {
      view.viewMode = map.homeViewMode;
      view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
    }
    controls.reTap = false;
    if (PanelManager* panels = map.panelManager()) panels->hideAllPanelGUI();
    // The menu opens after the panels hid their GUI, or it would be hidden with them.
    if (legs.askForDirect && std::isfinite(position.longitude) && std::isfinite(position.latitude))
      legs.askForDirect(position);
  } else if (touchDown[0] && touchDown[1]) {
    controls.longPressPending = false;
  }
}

// --- Buttons and windows

void Map2DInput::freeModeExit() {
  MapView& view = map.view;
  // Clicks made in a follow mode pass through here without effect, so a track-up map stays
  // track-up.
  if (view.viewMode != 0) return;
  view.viewMode = map.homeViewMode;
  view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
  map.setButtonsVisibility(false);
  controls.reTap = false;
  map.selectionCycle = 0;
  controls.longPressPending = false;
}

void Map2DInput::centre() {
  MapView& view = map.view;
  // The inertia is stopped first, or it would work against the centring that follows.
  controls.glideStartPan[0] = controls.glideStartPan[1] = 0.0;
  view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
  if (std::fabs(view.panOffset[0]) > 1e-8 && std::fabs(view.panOffset[1]) > 1e-8) {
    controls.centringFrom[0] = view.panOffset[0];
    controls.centringFrom[1] = view.panOffset[1];
    controls.centringTo[0] = controls.centringTo[1] = 0.0;
    controls.centringStart = now();
    controls.centringGlide = true;
  } else {
    view.panOffset[0] = view.panOffset[1] = 0.0;
  }
  map.selectionCycle = 0;
  view.dragOffset[0] = view.dragOffset[1] = 0.0;
  setEarliestRestart();
}

void Map2DInput::directTo() {
  MapView& view = map.view;
  irr::gui::IGUIButton* button = map.buttons[Map2D::BTN_PROCEDURE];
  int index = 0;
  // The index means something only when selectedElement returned true; otherwise the click asks
  // for a direct to the middle of the panel.
  if (button && button->getID() == map.proc2NormalStyle && map.selectedElement(index)) {
    if (legs.newProcedure) legs.newProcedure(index);
    return;
  }
  const ChartPosition centre = view.calcChartPositionFromScreenCoordinates(
      vector2df(float(0.5 * view.panelWidth), float(0.5 * view.panelHeight)), false);
  if (legs.askForDirect) legs.askForDirect(centre);
}

bool Map2DInput::onGUI(const irr::SEvent& event) {
  const irr::SEvent::SGUIEvent& gui = event.GUIEvent;
  // The position menu sees each GUI event first, also those the filters below let pass unused.
  if (legs.processLangTapGUIEvents) legs.processLangTapGUIEvents(gui);
  if (gui.EventType == irr::gui::EGET_CHECKBOX_CHANGED) {
    if (optionsWindow) optionsWindow->checkBoxChanged(gui.Caller);
    if (createElement) createElement->checkBoxChanged(gui.Caller);
    return true;
  }
  if (gui.EventType != irr::gui::EGET_BUTTON_CLICKED) return true;
  irr::gui::IGUIElement* caller = gui.Caller;
  // The null test matters: a caller of null would otherwise match a button that does not exist.
  const auto is = [&](Map2D::Button b) { return caller && caller == map.buttons[b]; };
  // True only if the window exists, so the branches that test it may use optionsWindow without
  // asking again.
  const auto option = [&](const char* id) {
    return optionsWindow && optionsWindow->is(caller, id);
  };
  if (is(Map2D::BTN_ZOOM_IN)) {
    // The zoom buttons return before freeModeExit, so the user can zoom repeatedly without leaving
    // the free map.
    map.modifyZoom(1.5, true, true);
    return false;
  }
  if (is(Map2D::BTN_ZOOM_OUT)) {
    map.modifyZoom(0.6666666666666666, true, true);
    return false;
  }
  if (is(Map2D::BTN_NEXT)) {
    // Returns early too, since freeModeExit would set the selection back to 0.
    ++map.selectionCycle;
    map.lastInteractionTime = unsigned(getMilliSecs());
    return true;
  }
  PanelManager* panels = map.panelManager();
  if (is(Map2D::BTN_OPTIONS)) {
    if (optionsWindow) optionsWindow->open();
  } else if (option("btextsizeminus")) {
    optionsWindow->stepTextSize(-10);
  } else if (option("btextsizeplus")) {
    optionsWindow->stepTextSize(10);
  } else if (option("boptCancel")) {
    optionsWindow->hide();
  } else if (option("boptHelp")) {
    if (panels) panels->showManualPage("Map2DOptions.hti");
  } else if (option("boptOk") || option("bapplyall")) {
    // Both buttons commit; the argument is true only for the one that applies to all.
    optionsWindow->commit(option("bapplyall"));
    return false;
  } else if (is(Map2D::BTN_HELP)) {
    if (panels) panels->showManualPage("Map2D.hti");
  } else if (is(Map2D::BTN_CENTER)) {
    centre();
    // Leaves before freeModeExit, so the mode is kept while the map glides back.
    return false;
  } else if (int index = 0; is(Map2D::BTN_INFO) && map.selectedElement(index)) {
    MapView& view = map.view;
    if (view.viewMode == 0 || view.viewMode == 1) {
      view.viewMode = map.homeViewMode;
      view.mouseSpeed[0] = view.mouseSpeed[1] = 0.0;
    }
    controls.reTap = false;
    if (panels) {
      // Hiding comes before showing, or the details could be hidden along with the rest.
      panels->hideAllPanelGUI();
      panels->showDetails(index);
    }
  } else if (is(Map2D::BTN_PROCEDURE)) {
    directTo();
    return true;
  } else if (is(Map2D::BTN_CREATE)) {
    if (createElement) createElement->open();
  } else if (createElement && createElement->isCreateButton(caller)) {
    createElement->create();
  } else if (createElement && createElement->isCloseButton(caller)) {
    createElement->hide();
  }
  // Reached by the branches that did not return, and by clicks on buttons that none of them
  // recognised.
  freeModeExit();
  return true;
}
