#ifndef COURSELISTGEOMETRY_H_INCLUDED
#define COURSELISTGEOMETRY_H_INCLUDED

// The pieces every leg builds its course list from: turn arcs, great-circle segments, a direct
// flight with a starting turn, and operations on whole lists. Stateless free functions.
//
// Units: positions in degrees, courses in degrees true, altitudes in metres, turn rates in
// degrees per second, ground speeds in knots, lengths given in NM in nautical miles of 1852 m.
// Short constructions are made in the flat local frame of Geodesy.h (x east, z north, metres);
// a positive angle turns clockwise seen from above, which is a right turn.
//
// None of them fails. Bad numbers (zero, negative, non-finite or absurdly large speeds, rates,
// steps and lengths) give short, finite lists: the flight plan is recomputed every time the
// pilot touches it, so a wrong value must never hang or fill memory.

#include "ChartPosition.h"
#include "CourseElement.h"

// The largest subdivision count a line takes: 2^11 segments, already finer than any line on
// the earth needs (half a great circle gets 9).
constexpr int kMaxLineSubdivision = 10;

// A turn arc from startCourse to endCourse at the given rate and speed, one point every `step`
// degrees of turn (strictly below the total turn) plus the exact end. Turns the shorter way;
// when the two courses are within 1 degree of opposite, left when leftOnReversal is set. Rates
// of 1 deg/s or less count as 1 deg/s. The first point lies exactly at start, the last carries
// endCourse (folded into 0..360).
CourseList calcTurn(const ChartPosition& start, double startCourse, double endCourse,
                    double turnRate, double groundSpeed, float startAltitude, float endAltitude,
                    bool entry, double step, bool leftOnReversal);

// The great-circle segment from start to end, cut `subdivisions` + 1 times in halves (the
// count is clamped to 0..kMaxLineSubdivision). The first point lies exactly at start with the
// initial course, the last exactly at end with the course on arrival.
CourseList calcLine(const ChartPosition& start, const ChartPosition& end, double startAltitude,
                    double endAltitude, int subdivisions, bool entry);
// As above, cut into pieces of about an eighth of a degree of arc.
CourseList calcLine(const ChartPosition& start, const ChartPosition& end, double startAltitude,
                    double endAltitude, bool entry);
// The segment of lengthNM from start along course (its end placed in the flat frame of start).
// A non-finite length counts as 0.
CourseList calcLine(const ChartPosition& start, double course, double lengthNM,
                    double startAltitude, double endAltitude, int subdivisions, bool entry);
CourseList calcLine(const ChartPosition& start, double course, double lengthNM,
                    double startAltitude, double endAltitude, bool entry);

// Inserts the great-circle midpoint before every point but the first, `depth` times over (at
// least once, at most kMaxLineSubdivision + 1 times). Given points stay as they are.
CourseList subdivideCourseList(CourseList list, int depth);

// From start on currentCourse to target: a short lead-in, a turn towards the target at the given
// rate and speed, and the line to it; the altitude ramps from startAltitude to targetAltitude.
// A target closer than two turn radii gets the line alone. The turn is at most one full circle
// (a target inside the turn circle is never turned to): then the line follows. The last point
// lies exactly at target.
CourseList calcDirectWithStartingTurn(const ChartPosition& start, double currentCourse,
                                      const ChartPosition& target, double step, double groundSpeed,
                                      double turnRate, double startAltitude, double targetAltitude,
                                      bool entry);

// Adds `change` metres to the list's altitudes in proportion to the distance flown from the
// first point (which keeps its altitude); nothing when |change| is not above threshold or the
// list is shorter than 1 m.
void applyAltitudeChange(CourseList& list, double change, double threshold);

// Removes kinks: pairs of neighbours whose courses or connecting bearing differ by more than
// angleLimit degrees are both taken out.
void courseListCleansing(CourseList& list, double angleLimit);

// The list flown backwards: points in reverse order, each course turned by 180 degrees.
CourseList reverseCourseList(const CourseList& list);

// The great-circle distance from `from` to `to` in metres plus `weight` times the arc of a
// standard-rate turn (3 deg/s at `speed` m/s) needed to head from currentCourse towards `to`.
double calcDistanceMetric(const ChartPosition& from, const ChartPosition& to, double currentCourse,
                          double speed, double weight);

#endif
