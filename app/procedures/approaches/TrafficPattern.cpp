/*
 * Turns the dialog's distance and altitude into a fix on the runway course and adds the circuit's
 * side and altitude, the latter derived from the airport's elevation.
 */
#include "TrafficPattern.h"

#include "ApproachProcedureFactory.h"
#include "TrafficPatternApproach.h"

#include <utility>

TrafficPattern::TrafficPattern(bool left, std::wstring label)
    : AApproachProfile(1, std::move(label)), left(left) {}

double TrafficPattern::patternAltitudeMetres(int elevationFeet) {
  // The height is added in feet before converting: 500 ft elevation gives 1500 ft, so 457.2 m.
  return (double(elevationFeet) + 1000.0) * 0.3048;
}

IProcedure* TrafficPattern::create(ApproachProcedureFactory* factory) {
  if (!factory) return nullptr;
  const AppRunway& runway = factory->getRunway();
  return new TrafficPatternApproach(
      factory->getContext(), runway,
      FinalApproachFix::byDistance(fafDistanceNM(factory), runway.runwayCourse,
                                   fafAltitudeMetres(factory)),
      IApproach::FAF_DISTANCE, left, patternAltitudeMetres(factory->getElevation()),
      factory);
}
