/*
 * Builds a leg that flies straight to one stored target. The constructors set that target as
 * location type 2 (a chart element) or 1 (a free position), or leave it to the saved record the
 * base class reads. calculateCourseList later joins it with the leg's speed, turn rate and
 * altitude settings.
 */
#include "DirectProcedure.h"

#include "CourseListGeometry.h"
#include "IChart.h"
#include "IChartElement.h"
#include "UnitConverter.h"

namespace {

constexpr double DIRECT_TURN_STEP = 15.0;  // degrees between the points of the turn
const char* const USER_POSITION = "Direct: User Position";

}  // namespace

DirectProcedure::DirectProcedure(IChart* chart, int chartIndex, IProcedureFactory* factory)
    : IProcedure(factory) {
  locationType = 2;
  locationChartIndex = chartIndex;
  IChartElement* element = chart ? chart->getChartElement(chartIndex) : nullptr;
  found = element != nullptr;
  if (element) locationPosition = element->getPosition();
  // Comes last because it reads the location type and index set above.
  recalculateName(chart);
}

DirectProcedure::DirectProcedure(const ChartPosition& position, IProcedureFactory* factory)
    : IProcedure(factory), name(USER_POSITION) {
  locationType = 1;
  locationPosition = position;
}

DirectProcedure::DirectProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                                 const std::string& section, unsigned index)
    : IProcedure(chart, factory, file, section, index), name(USER_POSITION) {
  recalculateName(chart);
}

void DirectProcedure::recalculateName(IChart* chart) {
  if (!chart || locationType != 2) {
    name = USER_POSITION;
    return;
  }
  IChartElement* element = chart->getChartElement(locationChartIndex);
  // An element that does not load keeps the earlier name: empty from the chart element
  // constructor, USER_POSITION from the saved plan one.
  if (!element) return;
  // Leg names are the same whatever units the pilot reads.
  const units::UnitConverter imperial(true);
  name = "Direct: " + element->getIndicatedLabel(false, &imperial);
}

void DirectProcedure::calculateCourseList(const ChartPosition& start, double altitude,
                                          double course) {
  // From 1000 m with a target of 2000 m the leg climbs along its length; with AUTO_ALTITUDE both
  // ends are 1000 m and it stays level.
  const double endAltitude = targetAltitude == AUTO_ALTITUDE ? altitude : targetAltitude;
  setCourseList(calcDirectWithStartingTurn(start, course, locationPosition, DIRECT_TURN_STEP,
                                           getTargetGroundSpeed(), getTargetTurnRate(), altitude,
                                           endAltitude, false));
}
