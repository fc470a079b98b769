#include "LegGuidance.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "Geodesy.h"
#include "MathUtils.h"
#include "UnitFactors.h"

using irr::core::vector3d;

namespace {


// Farther than any point of the flat frame can be: the search starts here.
constexpr double NO_LEG_DISTANCE = 20000000.0;  // metres
// Shorter segments are a repeated point (the joints of pieces share a position): they count as
// their start point, since they have no direction to project onto.
constexpr double MIN_SEGMENT = 1e-9;  // metres
// The same on the unit sphere (about 6 micrometres on the earth).
constexpr double MIN_CIRCLE = 1e-12;
// Below this a segment's gradient means nothing (a vertical step in the list).
constexpr double MIN_GRADIENT_RUN = 0.1;  // metres
// Closer to the course line than this is on it: rounding must not pick a side.
constexpr double ON_LINE = 1e-6;  // metres
// A course change that makes a point a turn point.
constexpr double TURN_POINT_ANGLE = 5.0;  // degrees
// The radius around the last point and the nearest point within which a leg ends.
constexpr double END_RADIUS = 200.0;      // metres
constexpr double MIN_MOVING_SPEED = 0.1;  // knots
// A little less than the flat frame's metres per degree of latitude: a point's latitude
// difference times this is a lower bound of its distance from the aircraft.
constexpr double LOWER_METRES_PER_DEGREE = 111194.0;
// Added to the last nearest segment's distance so that it is found again in the search.
constexpr double SEED_MARGIN = 1e-6;  // metres

// The point of the chord q -> p (flat frame) nearest to the aircraft at `aircraft`; its distance
// in three dimensions, so a segment at the aircraft's altitude wins over one straight below it.
struct ChordNearest {
  vector3d<double> point;
  double length;
  double distance;
};

ChordNearest nearestOnChord(const vector3d<double>& q, const vector3d<double>& p,
                            const vector3d<double>& aircraft) {
  const vector3d<double> d = p - q;
  ChordNearest n{q, d.getLength(), 0.0};
  if (n.length > MIN_SEGMENT) {
    const double t = (aircraft - q).dotProduct(d) / n.length;
    if (t > n.length) {
      n.point = p;
    } else if (t > 0.0) {
      n.point = q + d * (t / n.length);
    }
  }
  n.distance = n.point.getDistanceFrom(aircraft);
  return n;
}

// The point of segment q -> p nearest to the aircraft on the segment's great circle, with the
// circle's course there and the altitude interpolated. The flat frame around the aircraft picks
// the segment, but it stretches east-west distances with latitude, so a chord of a long segment
// lies metres off the great circle, which a cross-track error cannot afford. False where the
// circle is not defined (a repeated point, antipodes) or has no direction (at a pole): the flat
// result stands.
bool nearestOnGreatCircle(const CourseElement& q, const CourseElement& p,
                          const ChartPosition& position, ChartPosition& nearest, double& course,
                          double& altitude) {
  const vector3d<double> from =
      calcVectorFromChartPositionf64(q.position.longitude, q.position.latitude);
  const vector3d<double> to =
      calcVectorFromChartPositionf64(p.position.longitude, p.position.latitude);
  const vector3d<double> aircraft =
      calcVectorFromChartPositionf64(position.longitude, position.latitude);
  vector3d<double> normal = from.crossProduct(to);
  const double sinArc = normal.getLength();
  if (sinArc < MIN_CIRCLE) return false;
  normal /= sinArc;
  const vector3d<double> ahead = normal.crossProduct(from);  // along the circle at `from`
  const double arc = std::atan2(sinArc, from.dotProduct(to));
  const double along =
      Clamp(std::atan2(aircraft.dotProduct(ahead), aircraft.dotProduct(from)), 0.0, arc);
  const vector3d<double> c = from * std::cos(along) + ahead * std::sin(along);
  const vector3d<double> direction = ahead * std::cos(along) - from * std::sin(along);
  vector3d<double> east = c.crossProduct(vector3d<double>(0.0, 1.0, 0.0));
  if (east.getLength() < MIN_CIRCLE) return false;
  east.normalize();
  const vector3d<double> north = east.crossProduct(c);
  calcChartPositionFromVector(c, nearest.longitude, nearest.latitude);
  course = std::atan2(direction.dotProduct(east), direction.dotProduct(north)) * RAD2DEG;
  altitude = q.altitude + (p.altitude - q.altitude) * (along / arc);
  return true;
}

}  // namespace

double LegGuidance::turnPointDistance() const {
  const double rate = settings.targetTurnRate;
  if (!(rate > 0.0) || !std::isfinite(rate)) return HUGE_VAL;
  return std::fabs(settings.targetGroundSpeed) * MPS_PER_KNOT * 180.0 / rate;
}

void LegGuidance::setCourseList(CourseList list) {
  courseList = std::move(list);
  lengthToEnd.assign(courseList.size(), 0.0);
  double length = 0.0;
  auto toEnd = lengthToEnd.rbegin();
  for (auto it = courseList.rbegin(); it != courseList.rend(); ++it) {
    if (it != courseList.rbegin()) length += calcDistance2(it->position, std::prev(it)->position);
    *toEnd++ = length;
  }
  haveSeed = false;
}

double LegGuidance::calcTotalLength() const {
  return lengthToEnd.empty() ? 0.0 : lengthToEnd.front() / METRES_PER_NM;
}

double LegGuidance::findClosest(const ChartPosition& position, double altitude,
                                ChartPosition& closest, double& course, double& closestAltitude,
                                double& gradient, bool update) {
  if (courseList.empty()) return 0.0;
  const vector3d<double> aircraft(0.0, altitude, 0.0);
  const auto inFrame = [&position](const CourseElement& e) {
    return ChartPosition2Vector3df64(position, e.position, e.altitude);
  };
  const auto northOf = [&position](const CourseElement& e) {
    return (e.position.latitude - position.latitude) * LOWER_METRES_PER_DEGREE;
  };
  const double turnDistance = update ? turnPointDistance() : 0.0;

  double best = NO_LEG_DISTANCE;
  if (haveSeed) {
    const double seed = nearestOnChord(inFrame(seedFrom), inFrame(seedTo), aircraft).distance;
    if (seed + SEED_MARGIN < best) best = seed + SEED_MARGIN;
  }
  auto nearestEnd = courseList.end();  // the end point of the nearest segment
  vector3d<double> nearest;            // and its nearest point, in the flat frame
  bool nearestIsPosition = false;      // already converted to `closest`
  double referenceCourse = 0.0;
  auto turnPoint = courseList.end();
  size_t turnIndex = 0;

  auto from = courseList.begin();
  vector3d<double> q;
  bool qInFrame = false;
  double qNorth = northOf(*from);
  size_t index = 1;
  for (auto it = std::next(from); it != courseList.end(); from = it++, ++index) {
    const double pNorth = northOf(*it);
    bool newNearest = false;
    // A segment wholly farther north or south than the nearest distance cannot be nearer.
    if (!((qNorth > best && pNorth > best) || (qNorth < -best && pNorth < -best))) {
      if (!qInFrame) q = inFrame(*from);
      const vector3d<double> p = inFrame(*it);
      const ChordNearest c = nearestOnChord(q, p, aircraft);
      if (c.distance < best) {
        newNearest = true;
        best = c.distance;
        nearestEnd = it;
        nearest = c.point;
        nearestIsPosition = false;
        const vector3d<double> d = p - q;
        const double run = std::sqrt(d.X * d.X + d.Z * d.Z);
        course = std::atan2(d.X, d.Z) * RAD2DEG;
        closestAltitude = c.point.Y;
        gradient = run > MIN_GRADIENT_RUN ? (p.Y - q.Y) / run : 0.0;
        referenceCourse = it->course;
        turnPoint = courseList.end();
      }
      q = p;
      qInFrame = true;
    } else {
      qInFrame = false;
    }
    // The next point ahead where the course changes, far enough that the turn towards it has
    // not begun yet. (The end of a new nearest segment carries the reference course.)
    if (update && !newNearest && nearestEnd != courseList.end() && turnPoint == courseList.end() &&
        std::fabs(it->course - referenceCourse) >= TURN_POINT_ANGLE &&
        headingDiff(it->course, referenceCourse) >= TURN_POINT_ANGLE) {
      if (!nearestIsPosition) {
        closest = Vector3df642ChartPosition(position, nearest);
        nearestIsPosition = true;
      }
      if (calcDistance2(it->position, closest) > turnDistance) {
        turnPoint = it;
        turnIndex = index;
      }
    }
    qNorth = pNorth;
  }

  // With one point there is no nearest segment: no offsets, no warnings.
  double verticalError = 0.0, groundDistance = 0.0;
  if (nearestEnd != courseList.end()) {
    if (!nearestIsPosition) closest = Vector3df642ChartPosition(position, nearest);
    const CourseElement& segmentStart = *std::prev(nearestEnd);
    if (segmentStart.position != nearestEnd->position) {
      nearestOnGreatCircle(segmentStart, *nearestEnd, position, closest, course, closestAltitude);
    }
    const vector3d<double> c = ChartPosition2Vector3df64(position, closest, closestAltitude);
    verticalError = c.Y - altitude;
    groundDistance = std::sqrt(c.X * c.X + c.Z * c.Z);
  }
  if (!update) return groundDistance;

  if (nearestEnd != courseList.end()) {
    seedFrom = *std::prev(nearestEnd);
    seedTo = *nearestEnd;
    haveSeed = true;
  }
  if (turnPoint == courseList.end()) {
    turnPoint = std::prev(courseList.end());
    turnIndex = courseList.size() - 1;
  }
  nextTurnPoint = turnPoint->position;
  bearing = calcBearing2(position, turnPoint->position);
  remainingLength =
      (calcDistance2(position, turnPoint->position) + lengthToEnd[turnIndex]) / METRES_PER_NM;
  altitudeWarning = settings.checkAltitude && std::fabs(verticalError) > settings.altitudeTolerance;
  courseWarning = settings.checkCourse && groundDistance > settings.positionTolerance;
  return groundDistance;
}

void LegGuidance::calculateSteeringErrors(const ChartPosition& closest, double course,
                                          double closestAltitude, double gradient,
                                          const ChartPosition& position, double heading,
                                          double altitude) {
  const vector3d<double> v = ChartPosition2Vector3df64(closest, position, 0.0);
  const double sinCourse = std::sin(course * DEG2RAD);
  const double cosCourse = std::cos(course * DEG2RAD);
  const double along = v.X * sinCourse + v.Z * cosCourse;
  // From the aircraft to its foot point on the course line.
  double toLineEast = along * sinCourse - v.X;
  double toLineNorth = along * cosCourse - v.Z;
  if (std::sqrt(toLineEast * toLineEast + toLineNorth * toLineNorth) < ON_LINE) {
    toLineEast = toLineNorth = 0.0;
  }
  const double h = heading * DEG2RAD;
  steerRight = std::cos(h) * toLineEast - std::sin(h) * toLineNorth >= 0.0;
  crossTrackDistance =
      std::sqrt(toLineEast * toLineEast + toLineNorth * toLineNorth) / METRES_PER_NM;
  const double desired = closestAltitude + gradient * std::fabs(along);
  desiredAltitude = desired / METRES_PER_FOOT;
  altitudeDeviation = (altitude - desired) / METRES_PER_FOOT;
}

void LegGuidance::updatePosRelated(const ChartPosition& position, double altitude,
                                   double groundSpeed, double heading) {
  if (courseList.empty()) {
    bearing = -1.0;
    return;
  }
  steeringKnown = true;
  findClosest(position, altitude, closestPosition, closestCourse, closestAltitude, closestGradient,
              true);
  calculateSteeringErrors(closestPosition, closestCourse, closestAltitude, closestGradient,
                          position, heading, altitude);
  groundSpeedWarning = settings.checkGroundSpeed &&
                       std::fabs(std::fabs(settings.targetGroundSpeed) - std::fabs(groundSpeed)) >
                           settings.speedTolerance;

  if (!(groundSpeed >= MIN_MOVING_SPEED)) {
    ete = -1;
    return;
  }
  const double seconds = remainingLength / groundSpeed * 3600.0 + 0.5;
  if (!(seconds >= 0.0)) {
    ete = -1;
  } else {
    ete = seconds < double(INT_MAX) ? int(seconds) : INT_MAX;
  }
  endReached = isEndReached(position, heading);
}

bool LegGuidance::isEndReached(const ChartPosition& position, double heading) const {
  const CourseElement& last = courseList.back();
  const vector3d<double> v = ChartPosition2Vector3df64(last.position, position, 0.0);
  const double along =
      v.X * std::sin(last.course * DEG2RAD) + v.Z * std::cos(last.course * DEG2RAD);
  const bool pastEnd = along > -END_RADIUS;
  const bool headingAgrees = std::fabs(Angle180(heading - last.course)) < 90.0;
  const bool nearNearest = calcDistance2(position, closestPosition) < END_RADIUS;
  const bool nearLast = calcDistance2(position, last.position) < END_RADIUS;
  const bool lastNearNearest = calcDistance2(last.position, closestPosition) < END_RADIUS;
  return (nearNearest && nearLast) || (pastEnd && headingAgrees && lastNearNearest);
}

void LegGuidance::clearOutputs() {
  bearing = -1.0;
  remainingLength = -1.0;
  ete = -1;
  crossTrackDistance = 0.0;
  altitudeDeviation = 0.0;
  desiredAltitude = 0.0;
  steerRight = false;
  steeringKnown = false;
  altitudeWarning = false;
  courseWarning = false;
  groundSpeedWarning = false;
  endReached = false;
}

bool LegGuidance::shallSwitchToNextProc() {
  const bool reached = endReached;
  endReached = false;
  return reached;
}
