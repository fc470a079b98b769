/*
 * Copies the active leg's steering values, target and position time into the record for the
 * autopilot link once a real leg with guidance is found, and names the target from the chart when
 * the leg's location is a chart element.
 */
#include "ZavUdeLegGuidance.h"

#include "IChart.h"
#include "IChartElement.h"
#include "IProcedure.h"
#include "ProcedureManager.h"
#include "records/ProcedureData.h"

bool ZavUdeLegGuidance::fill(const ProcedureManager* procedures, IChart* chart,
                             const units::UnitConverter* units, ProcedureData& out) {
  // A null manager gives a null leg, so the test below returns before it dereferences
  // `procedures`.
  const IProcedure* leg = procedures ? procedures->getCurrentProcedure() : nullptr;
  // A leg whose guidance was cleared (the aircraft's state unknown) has nothing an autopilot
  // may fly: the link sends no guidance until the leg is updated again.
  if (!leg || leg == procedures->getNullProcedure() || !leg->hasGuidance()) return false;
  out.crossTrackError = leg->getCrossTrackDistance();
  out.altitudeDeviation = leg->getAltitudeDeviation();
  out.targetAltitude = leg->getDesiredAltitude();
  out.steerRight = leg->getSteerRight();
  out.targetName = targetName(*leg, chart, units);
  const ChartPosition target =
      leg->getLocationType() != 0 ? leg->getLocationPosition() : ChartPosition(0.0, 0.0);
  // x is the longitude and y the latitude: latitude 47.5, longitude 8.5 becomes (8.5, 47.5).
  out.targetPosition = irr::core::vector2d<double>(target.longitude, target.latitude);
  out.remainingDistance = leg->getLength();
  out.bearing = leg->getBearing();
  out.targetSpeed = leg->getTargetGroundSpeed();
  out.positionTime = procedures->getGuidancePositionTime();
  return true;
}

std::string ZavUdeLegGuidance::targetName(const IProcedure& leg, IChart* chart,
                                          const units::UnitConverter* units) {
  // The chart index is read for location type 2 alone; other types and a null chart take the
  // fallback name.
  IChartElement* element =
      chart && leg.getLocationType() == 2 ? chart->getChartElement(leg.getLocationChartIndex())
                                          : nullptr;
  return element ? element->getIndicatedLabel(false, units) : "USER-WPT";
}
