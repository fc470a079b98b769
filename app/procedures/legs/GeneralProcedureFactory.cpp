/*
 * Holds the general values as plain members in pilot units, which the dialog may fill with
 * anything that parses, and turns them into a leg's GuidanceSettings. Range checks come only at
 * that point: a value outside its range is replaced in the leg by the standard one, while the
 * member keeps what was typed. Speeds fall back on the current aircraft's Vno where it is usable,
 * and tolerances change from feet to metres on the way out.
 */
#include "GeneralProcedureFactory.h"

#include "Aircraft.h"
#include "AircraftManager.h"
#include "AircraftState.h"
#include "IChartElement.h"
#include "PanelServices.h"
#include "UnitFactors.h"

#include <cmath>

namespace {

constexpr double STANDARD_TURN_RATE = 2.5;  // degrees per second
constexpr int STANDARD_GROUND_SPEED = 120;  // knots
constexpr int STANDARD_TOLERANCE = 50;      // feet

bool within(double value, double low, double high) {
  return value >= low && value <= high;  // false for NaN
}

}  // namespace

// The window is built first, showing the in-class defaults; the second call then replaces the
// values and refreshes its boxes. Without a device there is no window and only the values are set.
GeneralProcedureFactory::GeneralProcedureFactory(ICommonAppContext* context) : context(context) {
  initScreenRelated();
  setGeneralStandardValues();
}

// Looked up afresh on each call, so a change of aircraft shows in the next standard value. The
// fraction is cut off: a Vno of 129.7 gives 129.
int GeneralProcedureFactory::standardGroundSpeed() const {
  PanelServices* services = panelServices(context);
  AircraftManager* aircraft = services ? services->getAircraftManager() : nullptr;
  const Aircraft* current =
      aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
  // A Vno of 0 or below is none; one out of the legs' speed range is no speed to plan with.
  return current && within(current->Vno, 10, 1000) ? int(current->Vno) : STANDARD_GROUND_SPEED;
}

void GeneralProcedureFactory::setGeneralStandardValues() {
  turnRate = STANDARD_TURN_RATE;
  groundSpeed = standardGroundSpeed();
  positionTolerance = STANDARD_TOLERANCE;
  altitudeTolerance = STANDARD_TOLERANCE;
  showGeneralValues();
}

GuidanceSettings GeneralProcedureFactory::standardGeneralValues() const {
  GuidanceSettings values;
  values.targetTurnRate = STANDARD_TURN_RATE;
  values.targetGroundSpeed = standardGroundSpeed();
  values.positionTolerance = STANDARD_TOLERANCE * METRES_PER_FOOT;
  values.altitudeTolerance = STANDARD_TOLERANCE * METRES_PER_FOOT;
  return values;
}

void GeneralProcedureFactory::writeGeneralValues(IProcedure* leg) {
  if (!leg) return;
  GuidanceSettings& values = leg->generalValues();
  values.targetTurnRate = within(turnRate, 0.5, 10.0) ? turnRate : STANDARD_TURN_RATE;
  values.targetGroundSpeed =
      within(groundSpeed, 10, 1000) ? double(groundSpeed) : double(standardGroundSpeed());
  // Tolerances have no upper limit here; 50 ft becomes 15.24 m.
  values.positionTolerance =
      (positionTolerance > 0 ? positionTolerance : STANDARD_TOLERANCE) * METRES_PER_FOOT;
  values.altitudeTolerance =
      (altitudeTolerance > 0 ? altitudeTolerance : STANDARD_TOLERANCE) * METRES_PER_FOOT;
  values.checkAltitude = true;
  values.checkCourse = true;
  values.checkGroundSpeed = false;
}

void GeneralProcedureFactory::fillAltAndPos(double& latitude, double& longitude,
                                            int& altitudeFeet) {
  PanelServices* services = panelServices(context);
  const AircraftState state = readAircraftState(services ? services->getSensorManager() : nullptr);
  if (state.havePosition) {
    latitude = state.position.latitude;
    longitude = state.position.longitude;
  }
  const double feet = state.altitude / METRES_PER_FOOT;
  // The bound keeps the conversion within what an int can hold, and a NaN altitude fails the
  // comparison, so altitudeFeet then stays untouched.
  if (state.haveAltitude && std::fabs(feet) < 2e9) altitudeFeet = int(feet);
}


bool GeneralProcedureFactory::isNavigationPoint(const IChartElement* element) {
  if (!element) return false;
  switch (element->getType()) {
    case IChartElement::WAYPOINT:
    case IChartElement::NDB:
    case IChartElement::VOR:
      return true;
    default:
      return false;
  }
}
