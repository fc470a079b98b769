#ifndef AIRCRAFTSTATE_H_INCLUDED
#define AIRCRAFTSTATE_H_INCLUDED

#include "ChartPosition.h"

#include <cstdint>

class SensorManager;

// The aircraft's state as the flight plan reads it from the default sensors: position, altitude,
// ground speed and heading, each from its own sensor's reading, else from the GNSS record of the
// same sensor while its fix is valid. Placeholders (the null sensor's defaults) are no state.
struct AircraftState {
  ChartPosition position;
  double altitude = 0.0;     // metres above mean sea level
  double groundSpeed = 0.0;  // knots
  double heading = 0.0;      // degrees true
  bool havePosition = false;
  bool haveAltitude = false;
  bool haveGroundSpeed = false;
  bool haveHeading = false;
  // The stamp of the record the position came from: a new record has a new stamp.
  uint32_t positionStamp = 0;
  // The position's sensor reports it wrong (its link lost, its value absurd).
  bool positionFlagged = false;

  // Position and altitude: enough to plan and to guide.
  bool known() const { return havePosition && haveAltitude; }
};

// The state now; nothing known without a sensor manager.
AircraftState readAircraftState(SensorManager* sensors);

#endif
