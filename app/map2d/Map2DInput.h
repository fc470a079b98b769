#ifndef MAP2DINPUT_H_INCLUDED
#define MAP2DINPUT_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

#include <functional>
#include <memory>

class Map2D;
class Map2DCreateElement;
struct Map2DControlState;
class Map2DOptionsWindow;

// The 2D map's answer to the user: two-finger pinch zoom and pan, the pointer's press, drag,
// tap and release with the free mode and the inertia sample, the compass, lock and zoom-widget
// controls, the long press, dragging legs of the flight plan, and the clicks of the map's
// buttons and windows. It holds the gesture state; the frame reads it (the glides, the control
// rectangles it records, the long press it completes). Main thread only.
class Map2DInput {
 public:
  // What the input needs of the flight plan on the map, whose legs draw, grab, snap and drop
  // themselves. Each may be empty: then no leg can be grabbed and no position menu opens.
  struct Legs {
    // A press at the panel point: true when it grabbed a leg (the view then follows the
    // aircraft north-up and the buttons hide until the drop).
    std::function<bool(const irr::core::vector2df& point)> beginProcedureDrag;
    // A move of the grabbed leg; the release (the plan is changed only inside the panel); a
    // drop without any change (a second finger, a completed long press).
    std::function<void(const irr::core::vector2df& point)> moveProcedureDrag;
    std::function<void(const irr::core::vector2df& point, bool insidePanel)> endProcedureDrag;
    std::function<void()> cancelProcedureDrag;
    std::function<bool()> isProcedureDragged;
    // Opens the position menu of a chart position.
    std::function<void(const ChartPosition&)> askForDirect;
    // The position menu's share of a GUI event (no effect when the event is not its own).
    std::function<void(const irr::SEvent::SGUIEvent&)> processLangTapGUIEvents;
    // The modal choice of procedures for a chart element.
    std::function<void(int elementIndex)> newProcedure;
  };

  explicit Map2DInput(Map2D& map);
  ~Map2DInput();
  Map2DInput(const Map2DInput&) = delete;
  Map2DInput& operator=(const Map2DInput&) = delete;

  // False when the event is consumed (zoom in and out, centre, options OK and apply to all).
  bool processEvent(const irr::SEvent& event);
  // Frame step: a press held more than 1 s opens the position menu; two fingers cancel it.
  void completeLongPress();
  // Ends the free mode back to the follow mode (several button handlers end with it).
  void freeModeExit();
  // Both fingers of a pinch are down: the tiles wait for its end before they render anew.
  bool twoFingersDown() const { return touchDown[0] && touchDown[1]; }

  Legs legs;
  std::unique_ptr<Map2DOptionsWindow> optionsWindow;
  std::unique_ptr<Map2DCreateElement> createElement;

  // --- Two fingers (touch ids 0 and 1, screen pixels)
  bool touchDown[2] = {false, false};
  int touchPoint[2][2] = {{0, 0}, {0, 0}};
  int pinchMid[2] = {0, 0};
  double pinchStartDistance = 0.0;
  double pinchStartZoom = 0.0;
  bool noPinch = true;       // no two-finger gesture in progress
  bool dragStarted = false;  // the two-finger pan has started

  // --- Pointer (panel pixels, seconds); the speed sample is the view's, the glides, the
  // re-tap and long-press flags and the controls' rectangles are the map's controls.
  int pressPoint[2] = {0, 0};
  double pressTime = 0.0;
  // A press that grabbed a leg: where, and whether the pointer has left the tap distance
  // since. Only then is it a drag that may change the flight plan.
  int legPressPoint[2] = {0, 0};
  bool legDragMoved = false;

  // --- Long press (screen pixels, seconds)
  int longPressPos[2] = {0, 0};
  double longPressTime = 0.0;

  // --- Zoom widget
  bool zoomTapCandidate = false;
  int zoomPressY = 0;
  double zoomAtPress = 0.0;

 private:
  void onTouch(int kind, std::size_t id, int x, int y);
  void onMouse(const irr::SEvent::SMouseInput& mouse);
  bool onGUI(const irr::SEvent& event);
  bool legDragged() const;
  void cancelLegDrag();
  // A movement of the pointer since its press small enough for a tap.
  bool withinTap(double moveX, double moveY) const;
  // A press on a leg released as a tap: the leg stays, the press and release act as on the
  // map elsewhere.
  void legPressAsTap(const irr::SEvent::SMouseInput& release);
  void centre();
  void directTo();
  void setEarliestRestart();
  bool guiHasFocus() const;
  double now() const;

  Map2D& map;
  Map2DControlState& controls;
  // Set while a tap on a leg is handed to the map: its press grabs no leg again.
  bool replayingTap = false;
};

#endif
