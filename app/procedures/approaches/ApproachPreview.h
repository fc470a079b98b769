#ifndef APPROACHPREVIEW_H_INCLUDED
#define APPROACHPREVIEW_H_INCLUDED

#include "ChartPosition.h"

#include <irrlicht.h>

class AirportElement;

// Where the preview of a runway approach puts its pictures over the airport sketch of an area:
// the landing-direction arrow short of the chosen threshold, and the own aircraft, either at its
// place on the sketch or, when the sketch does not reach it, in a marker square on the area's
// edge in the direction of the aircraft. Pixels of the screen (y down); rotations in degrees,
// counter-clockwise on the screen, as the 2D drawer turns its quads.
class ApproachPreview {
 public:
  // Laid out for one offer; aircraft null: no position known. A runway index that is not one of
  // the airport's, or an airport without a sketch, lays out nothing.
  ApproachPreview(const AirportElement& airport, int runwayIndex, bool end1,
                  const irr::core::rect<irr::s32>& area, const ChartPosition* aircraft,
                  double heading);

  // Side of the arrow and of the aircraft icon.
  int iconSize = 0;

  bool arrowShown = false;
  // The threshold on the screen: the arrow's pivot, which lies 0.2 sides ahead of its upper
  // edge, centred across it.
  irr::core::vector2di arrowPosition;
  // The arrow's upward direction follows the landing course.
  float arrowRotation = 0.f;

  bool aircraftShown = false;
  // The aircraft lies beyond what the sketch shows: it is drawn in markerRect on the edge.
  bool aircraftOffArea = false;
  irr::core::rect<irr::s32> markerRect;
  // The middle of the aircraft icon and its rotation (the icon's nose follows the heading).
  irr::core::vector2di aircraftPosition;
  float aircraftRotation = 0.f;
};

#endif
