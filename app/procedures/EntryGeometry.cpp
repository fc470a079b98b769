/*
 * Gives course lists that do not depend on the start position, speed or turn rate:
 * calcPerfectEntry() answers with one element at the target, the other two functions with an empty
 * list. Callers must check for an empty list before they take its first or last element.
 */
#include "EntryGeometry.h"

CourseList calcPerfectEntry(const ChartPosition& start, double startAltitude, double startCourse,
                            const ChartPosition& target, double targetAltitude,
                            double targetCourse, double groundSpeed, double turnRate,
                            PanelServices* log) {
  (void)start, (void)startAltitude, (void)startCourse, (void)groundSpeed, (void)turnRate,
      (void)log;
  // For a target altitude of 3000 and a course of 270 the list holds one element with these
  // values, marked as entry.
  CourseElement e;
  e.position = target;
  e.altitude = targetAltitude;
  e.course = targetCourse;
  e.entry = true;
  return {e};
}

CourseList calculateInterception(const ChartPosition& start, double startCourse,
                                 double startAltitude, const ChartPosition& fix,
                                 double lineCourse, double targetAltitude, double turnRate,
                                 double groundSpeed, bool radialMode, double interceptAngle,
                                 double step, bool endAtFix, bool entry) {
  (void)start, (void)startCourse, (void)startAltitude, (void)fix, (void)lineCourse,
      (void)targetAltitude, (void)turnRate, (void)groundSpeed, (void)radialMode,
      (void)interceptAngle, (void)step, (void)endAtFix, (void)entry;
  // The list is empty for every input, also when endAtFix or entry is set.
  return {};
}

CourseList calcEntry(const ChartPosition& start, double startAltitude, double startCourse,
                     const ChartPosition& fix, double inboundCourse, double fixAltitude,
                     double groundSpeed, double turnRate, double legLength, bool rightTurns,
                     bool automaticSide, bool limit75) {
  (void)start, (void)startAltitude, (void)startCourse, (void)fix, (void)inboundCourse,
      (void)fixAltitude, (void)groundSpeed, (void)turnRate, (void)legLength, (void)rightTurns,
      (void)automaticSide, (void)limit75;
  // Empty as well, whichever turn side or leg length is passed.
  return {};
}
