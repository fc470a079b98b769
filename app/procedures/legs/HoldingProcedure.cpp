/*
 * Builds a racetrack pattern as one course list and keeps its settings in saved flight plans. The
 * constructors normalise course and leg length, so the geometry code can use both without checking
 * them again. Location kind 2 is a chart element, 1 a free position and 0 a pattern flown without
 * an entry; the kind decides both the name and whether an entry is computed. The common part of a
 * record is read and written by IProcedure, and the three holding values are added under the same
 * index.
 */
#include "HoldingProcedure.h"

#include "CourseListGeometry.h"
#include "EntryGeometry.h"
#include "Geodesy.h"
#include "IChart.h"
#include "IChartElement.h"
#include "IniFile.h"
#include "UnitConverter.h"

#include <cmath>

namespace {

constexpr double HOLD_TURN_STEP = 15.0;  // degrees between the points of the pattern's turns
const char* const HOLD_USER_POSITION = "Holding at: User Position";

// NaN and infinity become 0 here, because a course that is not finite would spread into every
// point of the pattern.
double finiteCourse(double course) {
  return std::isfinite(course) ? Angle0to360(course) : 0.0;
}

}  // namespace

HoldingProcedure::HoldingProcedure(IChart* chart, int chartIndex, double inboundCourse,
                                   double legLength, bool rightTurns, IProcedureFactory* factory)
    : IProcedure(factory),
      inboundCourse(finiteCourse(inboundCourse)),
      legLength(legLength >= 0.0 && legLength <= MAX_LEG_LENGTH ? legLength : DEFAULT_LEG_LENGTH),
      rightTurns(rightTurns) {
  // Kind and index must be set before recalculateName, which reads both.
  locationType = 2;
  locationChartIndex = chartIndex;
  IChartElement* element = chart ? chart->getChartElement(chartIndex) : nullptr;
  // Remembered because a constructor cannot return failure; HoldingProcedureFactory::Create asks
  // targetFound and discards the leg.
  found = element != nullptr;
  if (element) locationPosition = element->getPosition();
  recalculateName(chart);
}

HoldingProcedure::HoldingProcedure(const ChartPosition& position, double inboundCourse,
                                   double legLength, bool rightTurns, IProcedureFactory* factory)
    : IProcedure(factory),
      name(HOLD_USER_POSITION),
      inboundCourse(finiteCourse(inboundCourse)),
      legLength(legLength >= 0.0 && legLength <= MAX_LEG_LENGTH ? legLength : DEFAULT_LEG_LENGTH),
      rightTurns(rightTurns) {
  // Kind 1 still gets an entry. For a holding at the present position the factory switches the leg
  // to kind 0 afterwards.
  locationType = 1;
  locationPosition = position;
}

// The base constructor may already have turned kind 2 into 1 when the element was not found again,
// so the name is worked out last. The initial name remains if the element does not load.
HoldingProcedure::HoldingProcedure(IChart* chart, IProcedureFactory* factory, IniFile* file,
                                   const std::string& section, unsigned index)
    : IProcedure(chart, factory, file, section, index), name(HOLD_USER_POSITION) {
  if (file) {
    double value = 0.0;
    inboundCourse = readRecordNumber(*file, section, index, "course", value)
                        ? finiteCourse(value)
                        : 0.0;
    // The reset matters: readRecordNumber leaves `value` alone when the field is missing. Without
    // it, a record with course 45 and no "dmedistance" would get a leg of 45 NM, which is within
    // range.
    value = 0.0;
    readRecordNumber(*file, section, index, "dmedistance", value);
    legLength = value > 0.0 && value <= MAX_LEG_LENGTH ? value : DEFAULT_LEG_LENGTH;
    value = 0.0;
    readRecordNumber(*file, section, index, "rightturns", value);
    rightTurns = value != 0.0;
  }
  recalculateName(chart);
}

// A null chart means a free position, which is how IProcedure::dragTo asks for that name. If the
// element does not load, the present name is kept.
void HoldingProcedure::recalculateName(IChart* chart) {
  if (!chart || locationType != 2) {
    name = HOLD_USER_POSITION;
    return;
  }
  IChartElement* element = chart->getChartElement(locationChartIndex);
  if (!element) return;
  // Leg names are the same whatever units the pilot reads.
  const units::UnitConverter imperial(true);
  name = "Holding: " + element->getIndicatedLabel(false, &imperial);
}

// The keys must match those the record constructor reads. Numbers go through recordNumber, so a
// course of 123.4567 comes back as 123.457.
void HoldingProcedure::insertInIni(IChart* chart, IniFile* file, const std::string& section,
                                   unsigned index) {
  if (!file) return;
  IProcedure::insertInIni(chart, file, section, index);
  file->set(section, recordKey(index, "course"), recordNumber(inboundCourse));
  file->set(section, recordKey(index, "dmedistance"), recordNumber(legLength));
  file->set(section, recordKey(index, "rightturns"), rightTurns ? "1" : "0");
}

void HoldingProcedure::calculateCourseList(const ChartPosition& start, double altitude,
                                           double course) {
  const double holdingAltitude = targetAltitude == AUTO_ALTITUDE ? altitude : targetAltitude;
  const double rate = getTargetTurnRate();
  const double speed = getTargetGroundSpeed();
  CourseList list;
  // Kind 0 skips the entry, so `start` and `course` have no influence on that pattern.
  if (locationType != 0) {
    list = calcPerfectEntry(start, altitude, course, locationPosition, holdingAltitude,
                            inboundCourse, speed, rate, log);
  }

  // The sign of `s` carries the side of the turns. Inbound 90 with right turns goes 90, 180, 270,
  // flies outbound on 270, then turns 270, 360, 450; with left turns the first half runs 90, 0,
  // -90.
  const double c = inboundCourse;
  const double s = rightTurns ? 90.0 : -90.0;
  const double outbound = Angle0to360(c + 2.0 * s);
  const float a = float(holdingAltitude);
  // Each piece begins where the previous one ended; that point is not kept twice.
  ChartPosition from = locationPosition;
  // `from` is shared by reference: each call computes its piece from the present value, then moves
  // `from` to the end of that piece. The calls below therefore depend on their order.
  auto append = [&](CourseList piece, bool keepLast) {
    list.splice(list.end(), piece);
    if (keepLast) return;
    from = list.back().position;
    list.pop_back();
  };
  // Half turns: a turn of 180 degrees alone could go either way.
  append(calcTurn(from, c, c + s, rate, speed, a, a, false, HOLD_TURN_STEP, true), false);
  append(calcTurn(from, c + s, c + 2.0 * s, rate, speed, a, a, false, HOLD_TURN_STEP, true), false);
  append(calcLine(from, outbound, legLength, holdingAltitude, holdingAltitude, 1, false), false);
  append(calcTurn(from, outbound, outbound + s, rate, speed, a, a, false, HOLD_TURN_STEP, true), false);
  append(calcTurn(from, outbound + s, outbound + 2.0 * s, rate, speed, a, a, false, HOLD_TURN_STEP,
                  true),
         false);
  // Aims at the fix itself instead of a course and length, so small errors from the turns do not
  // leave the circuit open. Its last point is kept, as no further piece would supply it.
  append(calcLine(from, locationPosition, holdingAltitude, holdingAltitude, 1, false), true);
  setCourseList(std::move(list));
}
