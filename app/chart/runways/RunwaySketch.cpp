/*
 * Places both runway ends in the airport's local frame, from the stored or derived positions and
 * elevations of RunwayGeometry. The sketch keeps a pointer to the runway, which must therefore
 * outlive it and stay in place.
 */
#include "RunwaySketch.h"

#include "AirportElement.h"
#include "Geodesy.h"
#include "RunwayGeometry.h"

RunwaySketch::RunwaySketch(const AirportElement& airport, const Runway& runway_)
    : runway(&runway_) {
  int32_t elevation0 = 0, elevation1 = 0;
  selectThreshholdElevation(airport, runway_, true, elevation0);
  selectThreshholdElevation(airport, runway_, false, elevation1);
  ChartPosition position0, position1;
  selectThreshholdPosition(airport, runway_, true, position0);
  selectThreshholdPosition(airport, runway_, false, position1);
  end0 = ChartPosition2Vector3df64(airport.position, position0, elevation0, 10000.0);
  end1 = ChartPosition2Vector3df64(airport.position, position1, elevation1, 10000.0);
  // Runs last because the shift direction comes from the line between both ends; Y is untouched.
  correctThreshholdPosition(runway_, end0, end1);
}
