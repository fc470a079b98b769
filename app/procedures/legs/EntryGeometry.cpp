#include "EntryGeometry.h"

#include <cmath>
#include <iterator>
#include <vector>

#include <irrlicht.h>

#include "CourseListGeometry.h"
#include "Geodesy.h"
#include "MathUtils.h"
#include "PanelServices.h"
#include "UnitFactors.h"

using irr::core::vector3d;
using irr::core::vector3df;
using Vec = vector3d<double>;

namespace {

constexpr double CIRCUMFERENCE = 40030178.52956847;  // metres
constexpr double FULL_CIRCLE = 6.283185308;                 // radians
constexpr double MAX_ENTRY_GROUND_SPEED = 2000.0;                 // knots, as the course lists bound it

// A start farther than this flies directly to a point this far before the target first: the
// flat frame of the entry is only good for short distances.
constexpr double FAR_ENTRY = 92600.0;         // metres (50 NM)
constexpr double FAR_ENTRY_POINT = 46300.0;   // metres (25 NM)
constexpr double FAR_INTERCEPT = 64820.0;     // metres (35 NM)
constexpr double ENTRY_TURN_STEP = 15.0;      // degrees, the direct part and the holding entry
constexpr int CIRCLE_WALK_STEPS = 41;         // 9-degree steps: a little over one full circle
constexpr double COS9 = 0.9876883405919292;
constexpr double SIN9 = 0.1564344650604887;
// Two consecutive points closer than this are one place: the later one's course is used.
constexpr double SAME_PLACE = 1e-3;  // metres

double finiteOrDefault(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

bool finitePosition(const ChartPosition& p) {
  return std::isfinite(p.longitude) && std::isfinite(p.latitude);
}

// The flat-frame direction of a course (x east, z north).
Vec direction(double course) {
  return Vec(std::sin(course * DEG2RAD), 0.0, std::cos(course * DEG2RAD));
}

Vec unit(const Vec& v) {
  const double length = v.getLength();
  return length > 0.0 ? v / length : v;
}

// Cross product of the plane vectors a and b as the walk compares them (x east, z north).
double cross(const Vec& a, const Vec& b) { return a.Z * b.X - a.X * b.Z; }

// The arc in radians flown on a circle about `centre` from `from` to `to` in its direction.
double arcAngle(const Vec& centre, const Vec& from, const Vec& to, bool right) {
  const Vec a = unit(from - centre);
  const Vec b = unit(to - centre);
  double alpha = std::acos(Clamp(a.dotProduct(b), -1.0, 1.0));
  const double k = b.X * a.Z - a.X * b.Z;
  if ((k > 0.0 && !right) || (k <= 0.0 && right)) alpha = FULL_CIRCLE - alpha;
  return alpha;
}

// Walks the circle about `centre` from `from` in 9-degree steps in its direction until the step
// passes `stop`, which ends the walk; a walk that never meets it ends there after a full circle.
void walkCircle(const Vec& centre, const Vec& from, const Vec& stop, bool right,
                std::vector<Vec>& points) {
  const Vec t = stop - centre;
  Vec p = from - centre;
  for (int step = 0; step < CIRCLE_WALK_STEPS; ++step) {
    const Vec q = right ? Vec(COS9 * p.X + SIN9 * p.Z, 0.0, -SIN9 * p.X + COS9 * p.Z)
                        : Vec(COS9 * p.X - SIN9 * p.Z, 0.0, SIN9 * p.X + COS9 * p.Z);
    if ((cross(p, t) > 0.0) != (t.X * q.Z - q.X * t.Z > 0.0) && t.dotProduct(q) > 0.0) break;
    points.push_back(centre + q);
    p = q;
  }
  points.push_back(stop);
}

struct Circle {
  Vec centre;
  bool right;
};

// The tangent from the start circle to the target circle: false when the pair has none.
bool tangent(const Circle& s, const Circle& g, double r, Vec& t1, Vec& t2) {
  const Vec d = g.centre - s.centre;
  const double h = d.getLength();
  const Vec u = unit(d);
  if (s.right == g.right) {
    if (h <= 1e-8) return false;
    const Vec n = Vec(u.Z, 0.0, -u.X) * r;  // right-hand normal of u
    t1 = s.right ? s.centre - n : s.centre + n;
    t2 = s.right ? g.centre - n : g.centre + n;
    return true;
  }
  if (!(r < h / 2.0 - 1e-8)) return false;
  const double theta = std::asin(2.0 * r / h) * (s.right ? 1.0 : -1.0);
  const double c = std::cos(theta), sn = std::sin(theta);
  const Vec rotated(u.X * c + u.Z * sn, 0.0, u.Z * c - u.X * sn);
  const double l = std::sqrt(h * h / 4.0 - r * r);
  const Vec m = (s.centre + g.centre) / 2.0;
  t1 = m - rotated * l;
  t2 = m + rotated * l;
  return true;
}

CourseElement coursePoint(const ChartPosition& position, double altitude, double course, bool entry) {
  CourseElement e;
  e.position = position;
  e.altitude = altitude;
  e.course = course;
  e.entry = entry;
  return e;
}

// The shortest turn-straight-turn path from the origin of the start's frame; no far part.
CourseList perfectEntryNear(const ChartPosition& start, double startAltitude, double startCourse,
                            const ChartPosition& target, double targetAltitude,
                            double targetCourse, double groundSpeed, double turnRate) {
  const double speed = std::isfinite(groundSpeed) ? Min(std::fabs(groundSpeed), MAX_ENTRY_GROUND_SPEED)
                                                  : 0.0;
  const double r = speed * METRES_PER_NM / 3600.0 / (std::fabs(turnRate) / RAD2DEG);
  const double c0 = finiteOrDefault(startCourse, 0.0) * DEG2RAD;
  const double c1 = finiteOrDefault(targetCourse, 0.0) * DEG2RAD;
  const Vec q = ChartPosition2Vector3df64(start, target, 0.0);

  std::vector<Vec> path{Vec()};
  // A speed or rate of 0 (or no number) leaves no turn to plan with: straight to the target.
  if (r > 0.0 && r <= CIRCUMFERENCE) {
    const Circle circles[4] = {
        {Vec(r * std::cos(c0), 0.0, -r * std::sin(c0)), true},
        {Vec(-r * std::cos(c0), 0.0, r * std::sin(c0)), false},
        {q + Vec(r * std::cos(c1), 0.0, -r * std::sin(c1)), true},
        {q + Vec(-r * std::cos(c1), 0.0, r * std::sin(c1)), false},
    };
    double best = CIRCUMFERENCE;
    int bestStart = -1, bestTarget = -1;
    Vec bestT1, bestT2;
    for (int s = 0; s < 2; ++s) {
      for (int g = 2; g < 4; ++g) {
        Vec t1, t2;
        if (!tangent(circles[s], circles[g], r, t1, t2)) continue;
        const double length = r * arcAngle(circles[s].centre, Vec(), t1, circles[s].right) +
                               (t2 - t1).getLength() +
                               r * arcAngle(circles[g].centre, t2, q, circles[g].right);
        if (length < best) {  // equal lengths keep the earlier pair
          best = length;
          bestStart = s;
          bestTarget = g;
          bestT1 = t1;
          bestT2 = t2;
        }
      }
    }
    if (bestStart >= 0) {
      walkCircle(circles[bestStart].centre, Vec(), bestT1, circles[bestStart].right, path);
      path.push_back(bestT2);
      walkCircle(circles[bestTarget].centre, bestT2, q, circles[bestTarget].right, path);
    }
  }

  std::vector<ChartPosition> positions;
  std::vector<double> along;
  positions.reserve(path.size() + 1);
  positions.push_back(start);
  for (auto p = std::next(path.begin()); p != path.end(); ++p)
    positions.push_back(Vector3df642ChartPosition(start, *p));
  positions.push_back(target);
  double total = 0.0;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) total += calcDistance2(positions[i - 1], positions[i]);
    along.push_back(total);
  }

  // Built from the end: a point on the same place as its successor keeps that one's course
  // rather than the bearing 0 of no distance.
  std::vector<double> courses(positions.size(), Angle0to360(finiteOrDefault(targetCourse, 0.0)));
  for (size_t i = positions.size() - 1; i-- > 0;) {
    courses[i] = calcDistance2(positions[i], positions[i + 1]) < SAME_PLACE
                     ? courses[i + 1]
                     : calcBearing2(positions[i], positions[i + 1]);
  }

  CourseList list;
  for (size_t i = 0; i < positions.size(); ++i) {
    // A start on the target flies no distance: it is at the target's altitude.
    const double altitude =
        total >= SAME_PLACE
            ? startAltitude + (targetAltitude - startAltitude) * along[i] / total
            : targetAltitude;
    list.push_back(coursePoint(positions[i], altitude, courses[i], true));
  }
  return list;
}

// The position `metres` from `origin` along `course`, in the flat frame of origin.
ChartPosition along(const ChartPosition& origin, double course, double metres) {
  return Vector3df642ChartPosition(origin, direction(course) * metres);
}

// Moves every point of the list by the offset t of the flat frame of origin, the frame in which
// t was found: the moved points land where that frame's lines meet.
void shift(CourseList& list, const ChartPosition& origin, const Vec& t) {
  for (CourseElement& e : list) {
    e.position =
        Vector3df642ChartPosition(origin, ChartPosition2Vector3df64(origin, e.position, 0.0) + t);
  }
}

// Of points on one place only the last stays: a turn of no angle gives two, and the bearing
// between them means nothing to the kink removal, which would take out both and more.
void dropRepeatedPoints(CourseList& list) {
  for (auto it = list.begin(); it != list.end() && std::next(it) != list.end();) {
    if (calcDistance2(it->position, std::next(it)->position) < SAME_PLACE) {
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

void dropLast(CourseList& list) {
  if (!list.empty()) list.pop_back();
}

void append(CourseList& list, CourseList piece) { list.splice(list.end(), piece); }

}  // namespace

CourseList calcPerfectEntry(const ChartPosition& start, double startAltitude, double startCourse,
                            const ChartPosition& target, double targetAltitude,
                            double targetCourse, double groundSpeed, double turnRate,
                            PanelServices* log) {
  if (!finitePosition(target)) return {};
  if (!finitePosition(start)) {
    return {coursePoint(target, targetAltitude, Angle0to360(finiteOrDefault(targetCourse, 0.0)), true)};
  }
  CourseList list;
  ChartPosition from = start;
  double fromAltitude = startAltitude;
  double fromCourse = startCourse;
  if (calcDistance2(start, target) > FAR_ENTRY) {
    const double g = calcBearing2(target, start);
    const ChartPosition p = along(target, g, FAR_ENTRY_POINT);
    const double m = calcDistance2(start, p);
    const double altitude =
        startAltitude + (targetAltitude - startAltitude) * m / (m + FAR_ENTRY_POINT);
    list = calcDirectWithStartingTurn(start, startCourse, p, ENTRY_TURN_STEP, groundSpeed,
                                      turnRate, startAltitude, altitude, true);
    if (log) log->writeLog("D-> to faf\n");
    from = p;
    fromCourse = Angle0to360(g + 180.0);
    fromAltitude = altitude;
  }
  append(list, perfectEntryNear(from, fromAltitude, fromCourse, target, targetAltitude,
                                targetCourse, groundSpeed, turnRate));
  return list;
}

CourseList calculateInterception(const ChartPosition& start, double startCourse,
                                 double startAltitude, const ChartPosition& fix,
                                 double lineCourse, double targetAltitude, double turnRate,
                                 double groundSpeed, bool radialMode, double interceptAngle,
                                 double step, bool endAtFix, bool entry) {
  if (!finitePosition(start) || !finitePosition(fix)) return {};
  const double f = finiteOrDefault(interceptAngle, 0.0);
  CourseList result;
  ChartPosition from = start;
  double fromCourse = finiteOrDefault(startCourse, 0.0);
  if (calcDistance2(start, fix) > FAR_INTERCEPT) {
    result = calcTurn(start, fromCourse, calcBearing2(start, fix), turnRate, groundSpeed,
                      float(startAltitude), float(startAltitude), true, step, true);
    const ChartPosition e = result.back().position;
    const double g = calcBearing2(fix, e);
    const ChartPosition p = along(fix, g, FAR_INTERCEPT);
    CourseList segment = calcLine(e, p, startAltitude, startAltitude, false);
    segment.pop_front();  // the turn's last point already
    append(result, std::move(segment));
    from = p;
    fromCourse = Angle0to360(g + 180.0);
  }

  const Vec v = unit(-ChartPosition2Vector3df64(from, fix, 0.0));
  const double w = Angle0to360(radialMode ? finiteOrDefault(lineCourse, 0.0)
                                          : finiteOrDefault(lineCourse, 0.0) + 180.0);
  const Vec d = direction(w);
  const double angleMinus = std::acos(Clamp(v.dotProduct(direction(w - f)), -1.0, 1.0));
  const double anglePlus = std::acos(Clamp(v.dotProduct(direction(w + f)), -1.0, 1.0));
  const double l = angleMinus < anglePlus ? w - f : w + f;

  CourseList turnA = calcTurn(fix, w, l, turnRate, groundSpeed, float(startAltitude),
                              float(startAltitude), entry, step, true);
  CourseList turnB = calcTurn(from, fromCourse, Angle0to360(l + 180.0), turnRate, groundSpeed,
                              float(startAltitude), float(startAltitude), entry, step, true);

  const Vec aStart = ChartPosition2Vector3df64(from, turnA.front().position, 0.0);
  const Vec aEnd = ChartPosition2Vector3df64(from, turnA.back().position, 0.0);
  const Vec bEnd = ChartPosition2Vector3df64(from, turnB.back().position, 0.0);
  const Vec lineDir = direction(l);
  const irr::core::line2d<double> line1(aEnd.X, aEnd.Z, aEnd.X + 10000.0 * d.X,
                                        aEnd.Z + 10000.0 * d.Z);
  const irr::core::line2d<double> line2(bEnd.X, bEnd.Z, bEnd.X + 10000.0 * lineDir.X,
                                        bEnd.Z + 10000.0 * lineDir.Z);
  irr::core::vector2d<double> x(0.0, 0.0);
  // Parallel distinct lines have no crossing: the line is then moved onto the start.
  if (!line1.intersectWith(line2, x, false)) x.set(0.0, 0.0);
  Vec t(x.X - aEnd.X, 0.0, x.Y - aEnd.Z);

  if (endAtFix) {
    if (t.dotProduct(d) < 0.0) {
      t = Vec();
    } else if (t.getLength() > 30.0) {
      CourseElement first = turnA.front();
      first.position = Vector3df642ChartPosition(from, aStart - t);
      turnA.push_front(first);
    }
  }
  shift(turnA, from, t);
  append(result, std::move(turnB));
  append(result, reverseCourseList(turnA));

  const double s = std::isfinite(step) ? std::fabs(step) : 0.0;
  dropRepeatedPoints(result);
  courseListCleansing(result, 1.5 * s);
  applyAltitudeChange(result, targetAltitude - startAltitude, 5.0);
  return result;
}

CourseList calcEntry(const ChartPosition& start, double startAltitude, double startCourse,
                     const ChartPosition& fix, double inboundCourse, double fixAltitude,
                     double groundSpeed, double turnRate, double legLength, bool rightTurns,
                     bool automaticSide, bool limit75) {
  if (!finitePosition(start) || !finitePosition(fix)) return {};
  const vector3df fromFix = ChartPosition2Vector3df(fix, start, 0.0f);
  if (!(fromFix.getLength() > 100.0f)) return {};

  const double c = Angle0to360(finiteOrDefault(inboundCourse, 0.0));
  const double o = Angle0to360(c + 180.0);
  const double course = Angle0to360(finiteOrDefault(startCourse, 0.0));
  const double length = finiteOrDefault(legLength, 0.0);
  const Vec u = unit(-Vec(fromFix.X, 0.0, fromFix.Z));
  const double cosine = u.dotProduct(direction(o));
  const double a = cosine > 1.0 ? 0.0 : cosine < -1.0 ? 179.99999997649687
                                                      : std::acos(cosine) * RAD2DEG;
  const double side = u.dotProduct(Vec(std::cos(c * DEG2RAD), 0.0, -std::sin(c * DEG2RAD)));
  bool right = rightTurns;
  if (automaticSide) {
    right = side >= 0.0;
    if (a < 1.0 || cosine > 1.0) right = AngleDiff(course, c) < 0.0;
  }

  CourseList list;
  const double alpha = Angle0to360(calcBearing2(fix, start) + 180.0);
  const double k = std::fabs(AngleDiff(alpha, c));
  if (k < 5.0 || k > 89.0) {
    if (std::fabs(AngleDiff(alpha, course)) < 5.0) {
      list = calcLine(start, fix, startAltitude, fixAltitude, true);
    } else {
      list = calcTurn(start, course, alpha, turnRate, groundSpeed, float(startAltitude),
                      float(startAltitude), true, ENTRY_TURN_STEP, right);
      append(list, calcLine(list.back().position, fix, startAltitude, startAltitude, true));
      applyAltitudeChange(list, fixAltitude - startAltitude, 5.0);
    }
  } else {
    // Not in radial mode: the interception ends on the inbound course, as every other way in.
    list = calculateInterception(start, course, startAltitude, fix, c, fixAltitude, turnRate,
                                 groundSpeed, false, k, ENTRY_TURN_STEP, true, true);
  }

  if (a > 90.0) return list;
  const float altitude = float(fixAltitude);
  const double sign = right ? -1.0 : 1.0;
  const bool teardrop = automaticSide || (right && side >= 0.0) || (!right && side <= 0.0);
  if (teardrop) {
    // Built backwards from the fix, then reversed.
    const ChartPosition e = along(fix, o, length * METRES_PER_NM);
    CourseList pattern = calcLine(fix, e, fixAltitude, fixAltitude, 1, true);
    dropLast(pattern);
    append(pattern, calcTurn(e, o, o + sign * 120.0, turnRate, groundSpeed, altitude, altitude,
                             true, ENTRY_TURN_STEP, right));
    ChartPosition p = pattern.back().position;
    dropLast(pattern);
    append(pattern, calcTurn(p, o + sign * 120.0, o + sign * 210.0, turnRate, groundSpeed,
                             altitude, altitude, true, ENTRY_TURN_STEP, right));
    p = pattern.back().position;
    dropLast(pattern);
    append(pattern, calcLine(p, fix, fixAltitude, fixAltitude, 1, true));
    CourseList flown = reverseCourseList(pattern);
    dropLast(flown);
    append(list, std::move(flown));
    return list;
  }
  if (limit75 && a > 75.0) return list;

  // The parallel entry, built forwards from the fix.
  const double arrival = list.empty() ? c : list.back().course;
  CourseList pattern = calcTurn(fix, arrival, o, turnRate, groundSpeed, altitude, altitude, true,
                                ENTRY_TURN_STEP, right);
  ChartPosition p = pattern.back().position;
  dropLast(pattern);
  append(pattern, calcLine(p, o, length, fixAltitude, fixAltitude, 1, true));
  p = pattern.back().position;
  dropLast(pattern);
  append(pattern, calcTurn(p, o, o + sign * 90.0, turnRate, groundSpeed, altitude, altitude, true,
                           ENTRY_TURN_STEP, right));
  p = pattern.back().position;
  dropLast(pattern);
  append(pattern, calcTurn(p, o + sign * 90.0, o + sign * 210.0, turnRate, groundSpeed, altitude,
                           altitude, true, ENTRY_TURN_STEP, right));
  p = pattern.back().position;
  dropLast(pattern);
  append(pattern, calcLine(p, fix, fixAltitude, fixAltitude, 1, true));
  dropLast(pattern);
  append(list, std::move(pattern));
  return list;
}
