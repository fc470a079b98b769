#ifndef MAP2DCONTROLSTATE_H_INCLUDED
#define MAP2DCONTROLSTATE_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

// What the map's on-map controls and glides share between the frame, which draws them and
// moves the glides, and the input handling, which hit-tests the rectangles and starts the
// glides. The view mode, the pan and the glide speed (MapView::mouseSpeed) stay in the view;
// the selection list, its cursor and the row rectangles in Map2D.
struct Map2DControlState {
  // Where the frame drew the compass and lock buttons (panel pixels) and the zoom widget
  // (screen pixels); empty until drawn.
  irr::core::recti compassRect;
  irr::core::recti lockRect;
  irr::core::recti zoomWidgetRect;
  bool zoomWidgetPressed = false;

  // The entry of the selection list the cursor picks; recomputed from the current list before
  // every use (a list rebuilt meanwhile may be shorter).
  int indexInList = 0;
  // The map centre at the last selection search: a new search runs when the centre has moved
  // more than 2 m from it.
  ChartPosition lastSelectionCentre{0.0, 0.0};

  // Inertial glide after a drag: the pan where it started and the release time (seconds); the
  // speed is MapView::mouseSpeed (pixels per second).
  bool inertialGlide = false;
  double glideStartPan[2] = {0.0, 0.0};
  double releaseTime = 0.0;

  // Centring glide over 0.3 s from one pan to another (seconds of getSecs()).
  bool centringGlide = false;
  double centringFrom[2] = {0.0, 0.0};
  double centringTo[2] = {0.0, 0.0};
  double centringStart = 0.0;

  // A second tap on the selection cycles it; a press waits to become a long press. The
  // return to the follow mode clears both.
  bool reTap = false;
  bool longPressPending = false;
};

#endif
