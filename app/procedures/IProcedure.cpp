/*
 * Keeps a procedure's location and hands position updates, closest-point search and steering
 * errors on to its guidance object. The start and final positions are the ends of the guidance's
 * course list.
 */
#include "IProcedure.h"

#include "IChart.h"
#include "IChartElement.h"
#include "IProcedureFactory.h"

IProcedure::IProcedure(IProcedureFactory* factory) : factory(factory) {
  // Runs while only the base part exists: members of derived classes are not constructed yet, and
  // virtual calls on this object reach the IProcedure versions.
  if (factory) factory->writeGeneralValues(this);
}

bool IProcedure::isDraggable() const {
  // Type 0 cannot be dragged; the two dragTo() functions set 1 for a free position and 2 for a
  // chart element, so a dragged procedure stays draggable.
  return locationType != 0;
}

void IProcedure::dragTo(const ChartPosition& position) {
  if (!isDraggable()) return;
  locationType = 1;
  locationPosition = position;
  recalculateName(nullptr);
}

void IProcedure::dragTo(IChart* chart, int index) {
  if (!chart || !isDraggable()) return;
  IChartElement* element = chart->getChartElement(index);
  // All checks come before the first assignment, so a failed drag leaves the old location
  // complete.
  if (!element) return;
  locationType = 2;
  locationChartIndex = index;
  locationPosition = element->getPosition();
  recalculateName(chart);
}

void IProcedure::recalculateName(IChart* chart) {
  (void)chart;
}

void IProcedure::updatePosRelated(const ChartPosition& position, double altitude,
                                  double groundSpeed, double heading) {
  guidance.updatePosRelated(position, altitude, groundSpeed, heading);
}

bool IProcedure::shallSwitchToNextProc() {
  return guidance.shallSwitchToNextProc();
}

ChartPosition IProcedure::getFinalPosition() const {
  const CourseList& list = guidance.getCourseList();
  // An empty list gives 0, 0, since it has no last element to read.
  return list.empty() ? ChartPosition(0.0, 0.0) : list.back().position;
}

ChartPosition IProcedure::getStartPosition() const {
  const CourseList& list = guidance.getCourseList();
  return list.empty() ? ChartPosition(0.0, 0.0) : list.front().position;
}

double IProcedure::findClosest(const ChartPosition& position, double altitude,
                               ChartPosition& closest, double& course, double& closestAltitude,
                               double& gradient, bool update) {
  // The closest point, course, altitude and gradient received here are the inputs of
  // calculateSteeringErrors(), so this search comes first.
  return guidance.findClosest(position, altitude, closest, course, closestAltitude, gradient,
                              update);
}

void IProcedure::calculateSteeringErrors(const ChartPosition& closest, double course,
                                         double closestAltitude, double gradient,
                                         const ChartPosition& position, double heading,
                                         double altitude) {
  guidance.calculateSteeringErrors(closest, course, closestAltitude, gradient, position, heading,
                                   altitude);
}
