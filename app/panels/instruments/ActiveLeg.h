#ifndef ACTIVELEG_H_INCLUDED
#define ACTIVELEG_H_INCLUDED

#include "ChartPosition.h"

#include <cstdint>

// What the instruments read of the active leg of the flight plan, copied out of it each frame
// (PanelServices::getActiveLeg). The defaults are those of no leg at all.
struct ActiveLeg {
  // Degrees from the aircraft to the leg's next turn point; -1 when there is none.
  double bearing = -1.0;
  // Remaining distance in nautical miles as of the last update; -1 before the first.
  double length = -1.0;
  // Whole seconds to the end of the leg; -1 when unknown (too slow, or not updated yet).
  int32_t ete = -1;
  // 0 none, 1 a free position, 2 a chart element.
  int locationType = 0;
  // The chart element of the leg's location (meaningful for location type 2).
  int32_t locationChartIndex = 0;
  ChartPosition locationPosition;
  // The leg's check switches.
  bool checkAltitude = false;
  bool checkCourse = false;
  bool checkGroundSpeed = false;
  // The deviations the last guidance update found beyond the leg's tolerances; they warn only
  // while their check is on.
  bool altitudeDeviates = false;
  bool courseDeviates = false;
  bool groundSpeedDeviates = false;

  bool getAltitudeWarning() const { return checkAltitude && altitudeDeviates; }
  bool getCourseWarning() const { return checkCourse && courseDeviates; }
  bool getGroundSpeedWarning() const { return checkGroundSpeed && groundSpeedDeviates; }
};

#endif
