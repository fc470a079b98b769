#include "TrafficPatternApproach.h"

#include "AirportElement.h"
#include "CourseListGeometry.h"
#include "EntryGeometry.h"
#include "Geodesy.h"
#include "IniFile.h"
#include "PanelServices.h"
#include "RunwayGeometry.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double KNOT = 0.514444444;                 // m/s
constexpr double CIRCUIT_RATE = 3.0;                 // deg/s of every circuit turn
constexpr double CIRCUIT_RATE_RAD = 0.052359877566666664;
constexpr double TURN_STEP = 15.0;                   // degrees between turn points
constexpr double MIN_GRADIENT = 0.0524;              // 3 degrees
constexpr double MIN_FAF_DISTANCE = 100.0;           // metres
constexpr double SHORT_FAF_DISTANCE = 926.0;         // what a shorter one counts as
constexpr double MAX_FINAL_ANGLE = 65.0;             // degrees off the runway course
constexpr double LEVEL_MARGIN = 10.0;                // metres of climb or descent worth a leg

CourseList turn(const ChartPosition& from, double fromCourse, double toCourse, double speedKt,
                double fromAltitude, double toAltitude, bool entry) {
  return calcTurn(from, Angle0to360(fromCourse), Angle0to360(toCourse), CIRCUIT_RATE, speedKt,
                  float(fromAltitude), float(toAltitude), entry, TURN_STEP, true);
}

// Places `piece`, built as flown in reverse from the list's first point, in front of the list
// in flying order.
void prependReversed(CourseList& list, const CourseList& piece) {
  CourseList flown = reverseCourseList(piece);
  list.splice(list.begin(), flown);
}

}  // namespace

const std::string TrafficPatternApproach::appId = "TrafficPatternApproach";

TrafficPatternApproach::TrafficPatternApproach(ICommonAppContext* context,
                                               const AppRunway& runway,
                                               const FinalApproachFix& faf, FAFType type,
                                               bool leftTraffic, double patternAltitude,
                                               IProcedureFactory* factory)
    : IApproach(context, runway, faf, type, factory),
      leftTraffic(leftTraffic),
      patternAltitude(patternAltitude) {}

TrafficPatternApproach::TrafficPatternApproach(ICommonAppContext* context, IniFile* file,
                                               const std::string& section, unsigned index,
                                               IProcedureFactory* factory)
    : IApproach(context, file, section, index, factory) {
  if (!file) return;
  bool bad = false;
  // An integer: "0.5" is 0, right traffic.
  leftTraffic = std::trunc(recordValue(*file, section, index, "isLeftTraffic", bad)) != 0.0;
  patternAltitude = recordValue(*file, section, index, "tpAltitude", bad);
  if (bad) recordUsable = false;
}

void TrafficPatternApproach::insertInIni(IChart* chart, IniFile* file,
                                         const std::string& section, unsigned index) {
  IApproach::insertInIni(chart, file, section, index);
  if (!file) return;
  file->set(section, recordKey(index, "isLeftTraffic"), leftTraffic ? "1" : "0");
  file->set(section, recordKey(index, "tpAltitude"), recordNumber(patternAltitude));
}

TrafficPatternApproach::Figures TrafficPatternApproach::figures(
    double runwayCourse, double groundSpeed, const ChartPosition& faf, double fafAltitude,
    double fafDistance, const ChartPosition& threshold, double thresholdElevation,
    bool leftTraffic, double patternAltitude) {
  Figures f;
  f.speed = KNOT * groundSpeed;
  f.radius = f.speed / CIRCUIT_RATE_RAD;
  f.quarterTurn = f.radius * 1.570796327;
  // A fix on the threshold or below it has no glide to follow: the circuit takes a sane one
  // rather than hand the geometry an infinite or negative length.
  f.fafDistance = fafDistance >= MIN_FAF_DISTANCE ? fafDistance : SHORT_FAF_DISTANCE;
  f.gradient = (fafAltitude - thresholdElevation) / f.fafDistance;
  if (!(f.gradient >= MIN_GRADIENT)) f.gradient = MIN_GRADIENT;
  f.baseAltitude = std::min(patternAltitude, fafAltitude + f.quarterTurn * f.gradient);

  f.finalCourse = calcBearing2(faf, threshold);
  const double offset = Angle180(f.finalCourse - runwayCourse);
  if (std::fabs(offset) > MAX_FINAL_ANGLE) {
    const double limited =
        Angle0to360(runwayCourse + (offset > 0.0 ? MAX_FINAL_ANGLE : -MAX_FINAL_ANGLE));
    f.finalCourse = Angle0to360(std::floor(limited + 0.5));
  }
  // A fix on the side away from the circuit: the base leg reaches across the centreline.
  const double delta = Angle180(f.finalCourse - runwayCourse);
  if ((leftTraffic && delta < -0.5) || (!leftTraffic && delta > 0.5))
    f.baseExtension =
        std::fabs(std::sin(delta * irr::core::DEGTORAD64) * f.fafDistance) + f.quarterTurn;
  return f;
}

void TrafficPatternApproach::calculateCourseList(const ChartPosition& start, double altitude,
                                                 double course) {
  if (locationType != 2 || !valid) return;
  AirportElement* airport = fetchAirport();
  IApproach::calculateCourseList(start, altitude, course);
  // The chart may have lost the runway since the leg was made: the final stays on its own.
  if (!airport || runway.runwayIndex < 0 ||
      size_t(runway.runwayIndex) >= airport->runways.size())
    return;
  const Runway& rw = airport->runways[size_t(runway.runwayIndex)];
  const double R = runway.runwayCourse;
  const double GS = getTargetGroundSpeed();
  const double side = leftTraffic ? 90.0 : -90.0;
  const Figures f = figures(R, GS, faf, fafAltitude, fafDistance, threshold, thresholdElevation,
                            leftTraffic, patternAltitude);
  const double pa = patternAltitude;

  // The climb-out starts at the far end of the runway, without any parallel-runway shift.
  ChartPosition departureEnd;
  selectThreshholdPosition(*airport, rw, !runway.end0, departureEnd);
  const double liftOff = getCheckAltitude() ? 2.0 * getAltitudeTolerance() : 33.0;
  const CourseList upwind = calcLine(departureEnd, R, f.fafDistance / METRES_PER_NM,
                                     thresholdElevation + liftOff, fafAltitude, 1, true);
  const CourseElement upwindEnd = upwind.back();

  // The circuit before the FAF, built backwards from it.
  CourseList list = getCourseList();
  prependReversed(list, turn(faf, f.finalCourse + 180.0, 180.0 + R + side, GS, fafAltitude,
                             f.baseAltitude, false));
  if (pa - list.front().altitude > LEVEL_MARGIN) {
    prependReversed(list, calcLine(list.front().position, Angle0to360(180.0 + R + side),
                                   std::fabs(pa - f.baseAltitude) / f.gradient / METRES_PER_NM,
                                   f.baseAltitude, pa, 1, false));
  }
  if (f.baseExtension > 0.0) {
    const double level = list.front().altitude;
    prependReversed(list, calcLine(list.front().position, Angle0to360(180.0 + R + side),
                                   f.baseExtension / METRES_PER_NM, level, level, 1, false));
  }
  prependReversed(list, turn(list.front().position, 180.0 + R + side, R, GS, pa, pa, false));
  {
    // Downwind begins abeam the upwind end.
    const double b = calcBearing2(list.front().position, upwindEnd.position);
    const double s = calcDistance2(list.front().position, upwindEnd.position);
    const double length = std::max(0.0, s * std::cos(Angle180(b - R) * irr::core::DEGTORAD64));
    prependReversed(list, calcLine(list.front().position, Angle0to360(R), length / METRES_PER_NM, pa, pa,
                                   1, false));
  }
  prependReversed(list, turn(list.front().position, R, R + side, GS, pa, pa, false));

  // Joined where the aircraft gets onto the circuit most directly; what lies before that point
  // is flown after the climb-out.
  auto joining = list.begin();
  double best = 9999999999.0;
  for (auto p = list.begin(); p != list.end(); ++p) {
    const double m = calcDistanceMetric(start, p->position, p->course, f.speed, 2.0);
    if (m < best) {
      best = m;
      joining = p;
    }
  }
  CourseList remainder;
  remainder.splice(remainder.end(), list, list.begin(), joining);
  const CourseElement join = list.front();

  CourseList entry = calcPerfectEntry(start, altitude, course, join.position, join.altitude,
                                      join.course, GS, getTargetTurnRate(),
                                      panelServices(context));
  list.splice(list.begin(), entry);

  // The climb-out, forwards.
  list.insert(list.end(), upwind.begin(), upwind.end());
  CourseList crosswind =
      turn(upwindEnd.position, R, R - side, GS, fafAltitude, f.baseAltitude, true);
  const CourseElement crosswindPoint = crosswind.back();
  list.splice(list.end(), crosswind);
  if (!remainder.empty()) remainder.pop_front();
  if (pa - crosswindPoint.altitude > LEVEL_MARGIN) {
    CourseList climb =
        calcLine(crosswindPoint.position, Angle0to360(R - side),
                 std::fabs(pa - crosswindPoint.altitude) / f.gradient / METRES_PER_NM,
                 crosswindPoint.altitude, pa, 1, true);
    list.splice(list.end(), climb);
  }
  list.splice(list.end(), remainder);
  list.push_back(join);
  setCourseList(std::move(list));
}
