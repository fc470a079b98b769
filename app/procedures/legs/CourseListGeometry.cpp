#include "CourseListGeometry.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "Geodesy.h"
#include "MathUtils.h"
#include "UnitFactors.h"

using irr::core::vector3d;
using irr::core::vector3df;

namespace {

constexpr double EARTH_CIRCUMFERENCE = 40030178.52956847;  // metres
// Turn arcs are never flown tighter than this: slower rates would give huge radii.
constexpr double ONE_DEGREE_PER_SECOND = 0.017453292522222223;  // rad/s
// The angular speed of a standard-rate turn (3 deg/s) in rad/s.
constexpr double STANDARD_RATE = 0.052359877566666664;

// Bounds for numbers that come from settings a user typed or a file: a speed far beyond any
// aircraft, and the finest step a turn is drawn with. They keep every list short and finite.
constexpr double MAX_GROUND_SPEED = 2000.0;  // knots
constexpr double MIN_TURN_STEP = 1.0;        // degrees
constexpr double MAX_TURN_STEP = 360.0;      // degrees
// Once round the earth: a longer segment is no length a leg can mean.
constexpr double MAX_LINE_LENGTH = EARTH_CIRCUMFERENCE / METRES_PER_NM;  // NM

double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

// A ground speed's magnitude in knots, 0 when it is not a number.
double boundedSpeed(double knots) {
  return std::isfinite(knots) ? Min(std::fabs(knots), MAX_GROUND_SPEED) : 0.0;
}

double boundedStep(double degrees) {
  if (!std::isfinite(degrees)) return MIN_TURN_STEP;
  return Clamp(std::fabs(degrees), MIN_TURN_STEP, MAX_TURN_STEP);
}

// A subdivision count from its logarithm: nearest whole number, none below 0.
int subdivisionsFromLog(double x) {
  if (!(x >= 0.0)) return 0;  // negative, or no number at all
  if (x >= kMaxLineSubdivision) return kMaxLineSubdivision;
  return int(x + 0.5);
}

int subdivisionsForArcDegrees(double degrees) {
  return subdivisionsFromLog(std::log2(degrees) + 2.0);
}

int subdivisionsForMetres(double metres) {
  return subdivisionsForArcDegrees(metres / EARTH_CIRCUMFERENCE * 360.0);
}

// Rotates (dx, dz) clockwise seen from above by `degrees`.
template <typename T>
vector3d<T> rotated(const vector3d<T>& d, double degrees) {
  const T c = T(std::cos(degrees * DEG2RAD));
  const T s = T(std::sin(degrees * DEG2RAD));
  return vector3d<T>(c * d.X + s * d.Z, d.Y, -s * d.X + c * d.Z);
}

// The centre of a turn begun at the origin on `course`, r metres to the side of the turn.
template <typename T>
vector3d<T> turnCentre(double course, double r, bool right) {
  const double side = right ? r : -r;
  return vector3d<T>(T(side * std::cos(course * DEG2RAD)), 0,
                     T(-side * std::sin(course * DEG2RAD)));
}

CourseElement point(const ChartPosition& position, double altitude, double course, bool entry) {
  CourseElement e;
  e.position = position;
  e.altitude = altitude;
  e.course = course;
  e.entry = entry;
  return e;
}

}  // namespace

CourseList calcTurn(const ChartPosition& start, double startCourse, double endCourse,
                    double turnRate, double groundSpeed, float startAltitude, float endAltitude,
                    bool entry, double step, bool leftOnReversal) {
  const double b = Angle0to360(finiteOr(startCourse, 0.0));
  const double a = Angle0to360(finiteOr(endCourse, 0.0));
  const double rate = std::fabs(turnRate);
  // Written so that a rate that is no number counts as the slowest.
  const double angularSpeed = rate > 1.0 ? rate * DEG2RAD : ONE_DEGREE_PER_SECOND;
  const double r = boundedSpeed(groundSpeed) * MPS_PER_KNOT / angularSpeed;

  bool right = (a > b && a - b < 180.0) || (a < b && b - a >= 180.0);
  if (std::fabs(std::fabs(AngleDiff(a, b)) - 180.0) <= 1.0) right = !leftOnReversal;

  const double stepSize = boundedStep(step);
  const double signedStep = right ? stepSize : -stepSize;
  const double total = Angle0to360(right ? a - b : b - a);
  const vector3df centre = turnCentre<float>(b, r, right);
  const vector3df fromCentre = -centre;  // the start, relative to the centre

  CourseList list;
  list.push_back(point(start, startAltitude, b, entry));
  vector3df p = fromCentre;
  for (int j = 1; j * stepSize < total; ++j) {
    p = rotated(p, signedStep);
    const double altitude = startAltitude + (endAltitude - startAltitude) * j * stepSize / total;
    list.push_back(point(Vector3df2ChartPosition(start, centre + p), altitude,
                         Angle0to360(b + j * signedStep), entry));
  }
  const vector3df end = centre + rotated(fromCentre, right ? total : -total);
  list.push_back(point(Vector3df2ChartPosition(start, end), endAltitude, a, entry));
  return list;
}

CourseList subdivideCourseList(CourseList list, int depth) {
  const int levels = Clamp(depth, 1, kMaxLineSubdivision + 1);
  for (int level = 0; level < levels && list.size() > 1; ++level) {
    CourseList finer;
    auto it = list.begin();
    finer.push_back(*it);
    vector3d<double> previous =
        calcVectorFromChartPositionf64(it->position.longitude, it->position.latitude);
    for (++it; it != list.end(); ++it) {
      const vector3d<double> next =
          calcVectorFromChartPositionf64(it->position.longitude, it->position.latitude);
      const vector3d<double> middle = previous + next;
      CourseElement m;
      calcChartPositionFromVector(middle, m.position.longitude, m.position.latitude);
      m.altitude = (finer.back().altitude + it->altitude) / 2.0;
      m.course = calcBearing(middle, next);
      m.entry = it->entry;
      finer.push_back(m);
      finer.push_back(*it);
      previous = next;
    }
    list.swap(finer);
  }
  return list;
}

CourseList calcLine(const ChartPosition& start, const ChartPosition& end, double startAltitude,
                    double endAltitude, int subdivisions, bool entry) {
  CourseList list;
  list.push_back(point(start, startAltitude, calcBearing2(start, end), entry));
  list.push_back(point(end, endAltitude, Angle0to360(calcBearing2(end, start) + 180.0), entry));
  return subdivideCourseList(std::move(list), Clamp(subdivisions, 0, kMaxLineSubdivision) + 1);
}

CourseList calcLine(const ChartPosition& start, const ChartPosition& end, double startAltitude,
                    double endAltitude, bool entry) {
  const double d = calcVectorFromChartPositionf64(start.longitude, start.latitude)
                       .dotProduct(calcVectorFromChartPositionf64(end.longitude, end.latitude));
  const int subdivisions =
      d < -1.0 ? 9 : subdivisionsForArcDegrees(std::acos(Min(d, 1.0)) * RAD2DEG);
  return calcLine(start, end, startAltitude, endAltitude, subdivisions, entry);
}

CourseList calcLine(const ChartPosition& start, double course, double lengthNM,
                    double startAltitude, double endAltitude, int subdivisions, bool entry) {
  const double length = Clamp(finiteOr(lengthNM, 0.0), -MAX_LINE_LENGTH, MAX_LINE_LENGTH);
  const double c = finiteOr(course, 0.0) * DEG2RAD;
  const vector3df offset(float(length * METRES_PER_NM * std::sin(c)), 0.0f,
                         float(length * METRES_PER_NM * std::cos(c)));
  return calcLine(start, Vector3df2ChartPosition(start, offset), startAltitude, endAltitude,
                  subdivisions, entry);
}

CourseList calcLine(const ChartPosition& start, double course, double lengthNM,
                    double startAltitude, double endAltitude, bool entry) {
  const double length = Clamp(finiteOr(lengthNM, 0.0), -MAX_LINE_LENGTH, MAX_LINE_LENGTH);
  return calcLine(start, course, length, startAltitude, endAltitude,
                  subdivisionsForMetres(length * METRES_PER_NM), entry);
}

CourseList calcDirectWithStartingTurn(const ChartPosition& start, double currentCourse,
                                      const ChartPosition& target, double step, double groundSpeed,
                                      double turnRate, double startAltitude, double targetAltitude,
                                      bool entry) {
  const double speed = boundedSpeed(groundSpeed);
  const double angularSpeed = std::fabs(turnRate) / RAD2DEG;
  // No turn at all (rate 0 or no number) is a turn of infinite radius: the line alone.
  const double r = angularSpeed > 0.0 && std::isfinite(angularSpeed)
                       ? speed * MPS_PER_KNOT / angularSpeed
                       : HUGE_VAL;
  if (!(calcDistance2(start, target) >= 2.0 * r)) {
    return calcLine(start, target, startAltitude, targetAltitude, entry);
  }

  // Lead-in: five seconds of flight or one radius, whichever is shorter.
  const double course = finiteOr(currentCourse, 0.0);
  const double leadIn = Min(speed * 5.0 / 3600.0, r / METRES_PER_NM);
  CourseList list = calcLine(start, course, leadIn, startAltitude, startAltitude, entry);

  const ChartPosition origin = list.back().position;
  const bool right = Angle180(calcBearing2(origin, target) - course) > 0.0;
  const double stepSize = boundedStep(step);
  const double signedStep = right ? stepSize : -stepSize;
  const vector3d<double> centre = turnCentre<double>(course, r, right);
  // At most one full circle: a target inside the turn circle stays on the turn's side forever.
  const int maxSteps = int(std::ceil(360.0 / stepSize));
  for (int k = 1; k <= maxSteps; ++k) {
    const double turned = k * signedStep;
    const ChartPosition p = Vector3df642ChartPosition(origin, centre + rotated(-centre, turned));
    const double side = Angle180(calcBearing2(p, target) - (course + turned));
    if (right ? !(side > 0.0) : side > 0.0) break;
    list.push_back(point(p, startAltitude, course + turned, entry));
  }

  CourseList toTarget = calcLine(list.back().position, target, startAltitude, startAltitude, entry);
  list.splice(list.end(), toTarget);
  applyAltitudeChange(list, targetAltitude - startAltitude, 5.0);
  return list;
}

void applyAltitudeChange(CourseList& list, double change, double threshold) {
  if (!(std::fabs(change) > threshold) || list.empty()) return;
  std::vector<double> along;
  along.reserve(list.size());
  double total = 0.0;
  const CourseElement* previous = nullptr;
  for (const CourseElement& e : list) {
    if (previous) total += calcDistance2(previous->position, e.position);
    along.push_back(total);
    previous = &e;
  }
  if (!(total >= 1.0)) return;
  auto distance = along.begin();
  for (CourseElement& e : list) e.altitude += change * (*distance++ / total);
}

void courseListCleansing(CourseList& list, double angleLimit) {
  // Courses are compared folded: lists with a starting turn carry courses beyond 360.
  const auto differ = [angleLimit](double a, double b) {
    return std::fabs(AngleDiff(Angle0to360(a), Angle0to360(b))) > angleLimit;
  };
  if (list.size() < 2) return;
  auto previous = list.begin();
  auto candidate = std::next(previous);
  while (candidate != list.end()) {
    const double bearing = calcBearing2(previous->position, candidate->position);
    if (!differ(previous->course, candidate->course) && !differ(previous->course, bearing) &&
        !differ(candidate->course, bearing)) {
      previous = candidate++;
      continue;
    }
    const bool atFront = previous == list.begin();
    const auto before = atFront ? list.end() : std::prev(previous);
    const auto after = std::next(candidate);
    list.erase(previous);
    list.erase(candidate);
    if (atFront) {
      previous = list.begin();
      if (previous == list.end()) return;
      candidate = std::next(previous);
    } else {
      previous = before;
      candidate = after;
    }
  }
}

CourseList reverseCourseList(const CourseList& list) {
  CourseList reversed;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    CourseElement e = *it;
    e.course = Angle0to360(e.course + 180.0);
    reversed.push_back(e);
  }
  return reversed;
}

double calcDistanceMetric(const ChartPosition& from, const ChartPosition& to, double currentCourse,
                          double speed, double weight) {
  const double turn = std::fabs(Angle180(calcBearing2(from, to) - Angle180(currentCourse)));
  return calcDistance2(from, to) + turn / 360.0 * 2.0 * PI * (speed / STANDARD_RATE) * weight;
}
