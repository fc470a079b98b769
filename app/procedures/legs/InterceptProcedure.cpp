#include "InterceptProcedure.h"

#include "CourseListGeometry.h"
#include "EntryGeometry.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "UnitConverter.h"

#include <cmath>

namespace {

constexpr double INTERCEPT_TURN_STEP = 15.0;        // degrees between the points of the turns
constexpr double EXTENSION = 100.0;       // metres the line goes on beyond the interception
constexpr double ALTITUDE_THRESHOLD = 5;  // metres of change below which the leg stays level
const char* const FREE_POSITION = "Intercept Procedure";

}  // namespace

InterceptProcedure::InterceptProcedure(IChart* chart, int chartIndex, double courseToElement,
                                       double interceptOffset, bool to,
                                       IProcedureFactory* factory)
    : IProcedure(factory),
      courseToElement(courseToElement),
      interceptOffset(interceptOffset),
      to(to) {
  locationType = 2;
  locationChartIndex = chartIndex;
  IChartElement* element = chart ? chart->getChartElement(chartIndex) : nullptr;
  found = element != nullptr;
  if (element) locationPosition = element->getPosition();
  recalculateName(chart);
}

InterceptProcedure::InterceptProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                                       const std::string& section, unsigned index)
    : IProcedure(chart, factory, file, section, index), name(FREE_POSITION) {
  if (file) {
    double course = 0.0;
    readRecordNumber(*file, section, index, "courseToElement", course);
    courseToElement = Angle0to360(course);
    double offset = 0.0;
    readRecordNumber(*file, section, index, "interceptOffset", offset);
    // Angles outside these turn away from the line or barely close on it.
    interceptOffset = offset >= kMinOffset && offset <= kMaxOffset ? offset : kDefaultOffset;
    double flag = 0.0;
    to = readRecordNumber(*file, section, index, "to", flag) && flag != 0.0;
  }
  recalculateName(chart);
}

void InterceptProcedure::recalculateName(IChart* chart) {
  if (!chart || locationType != 2) {
    name = FREE_POSITION;
    return;
  }
  IChartElement* element = chart->getChartElement(locationChartIndex);
  if (!element) return;
  // Leg names are the same whatever units the pilot reads.
  const units::UnitConverter imperial(true);
  // Halves away from zero: 359.5 shows as 360, never as 0.
  const long radial = std::lround(Angle0to360(180.0 + courseToElement));
  name = "Intercept: " + element->getIndicatedLabel(false, &imperial) + " " +
         std::to_string(radial) + (to ? " (to)" : " (from)");
}

void InterceptProcedure::calculateCourseList(const ChartPosition& start, double altitude,
                                             double course) {
  CourseList list = calculateInterception(start, course, altitude, locationPosition,
                                          courseToElement, altitude, getTargetTurnRate(),
                                          getTargetGroundSpeed(), to, interceptOffset, INTERCEPT_TURN_STEP,
                                          false, false);
  if (targetAltitude != AUTO_ALTITUDE)
    applyAltitudeChange(list, targetAltitude - altitude, ALTITUDE_THRESHOLD);
  // The line goes on a little, so that the end of the leg lies on it and not in the turn.
  if (!list.empty()) {
    CourseElement beyond = list.back();
    const double radians = beyond.course * PI / 180.0;
    beyond.position = Vector3df642ChartPosition(
        beyond.position, irr::core::vector3d<double>(EXTENSION * std::sin(radians), 0.0,
                                                     EXTENSION * std::cos(radians)));
    list.push_back(beyond);
  }
  setCourseList(std::move(list));
}

void InterceptProcedure::insertInIni(IChart* chart, IniFile* file, const std::string& section,
                                     unsigned index) {
  IProcedure::insertInIni(chart, file, section, index);
  if (!file) return;
  file->set(section, recordKey(index, "courseToElement"), recordNumber(courseToElement));
  file->set(section, recordKey(index, "interceptOffset"), recordNumber(interceptOffset));
  file->set(section, recordKey(index, "to"), to ? "1" : "0");
}
