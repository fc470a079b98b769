#ifndef ENTRYGEOMETRY_H_INCLUDED
#define ENTRYGEOMETRY_H_INCLUDED

// The transitions from the aircraft's state to a fix that must be reached on a given course:
// the shortest turn-straight-turn entry, the interception of a course line through a fix, and a
// holding entry (teardrop or parallel by the sector of arrival). Stateless free functions built
// from the pieces of CourseListGeometry.h, in its units, flat frame and rotation sense (positive
// = clockwise = right turn).
//
// None of them fails: bad numbers give short, finite lists.

#include "ChartPosition.h"
#include "CourseElement.h"

class PanelServices;

// The shortest path of a turn, a straight line and a turn from the start (flying startCourse) to
// the target, arriving on targetCourse. A start farther than 50 NM first flies directly to a
// point 25 NM before the target (and says so in the program log when `log` is given). Turns at
// the given ground speed (kt) and turn rate (deg/s), drawn every 9 degrees; the altitude ramps
// from startAltitude to targetAltitude with the distance flown. Every point has `entry` set; the
// last one lies exactly at the target with targetCourse.
CourseList calcPerfectEntry(const ChartPosition& start, double startAltitude, double startCourse,
                            const ChartPosition& target, double targetAltitude,
                            double targetCourse, double groundSpeed, double turnRate,
                            PanelServices* log = nullptr);

// From the start (flying startCourse) on an intercept heading `interceptAngle` degrees off a
// course line through the fix, the turn onto the line and the line to the fix. In radial mode
// lineCourse is a radial from the fix, flown inbound on its reciprocal; otherwise it is the
// course flown to the fix. A start farther than 35 NM first turns towards the fix and flies to
// 35 NM from it. With endAtFix the list ends exactly at the fix; otherwise it ends where the
// line, moved onto the joining point, passes the fix. Turns drawn every `step` degrees carry
// `entry`; the altitude goes from startAltitude to targetAltitude.
CourseList calculateInterception(const ChartPosition& start, double startCourse,
                                 double startAltitude, const ChartPosition& fix,
                                 double lineCourse, double targetAltitude, double turnRate,
                                 double groundSpeed, bool radialMode, double interceptAngle,
                                 double step, bool endAtFix, bool entry);

// The way to a holding fix and the entry pattern its sector of arrival calls for: nothing more
// from the direct sector, else a teardrop or a parallel entry (none from a sector beyond 75
// degrees when limit75 is set). inboundCourse is the course flown into the fix, legLength the
// pattern's leg in NM; with automaticSide the side of the turns follows the side of arrival.
// Empty when the start lies within 100 m of the fix.
CourseList calcEntry(const ChartPosition& start, double startAltitude, double startCourse,
                     const ChartPosition& fix, double inboundCourse, double fixAltitude,
                     double groundSpeed, double turnRate, double legLength, bool rightTurns,
                     bool automaticSide, bool limit75);

#endif
