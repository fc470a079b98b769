#ifndef COURSEELEMENT_H_INCLUDED
#define COURSEELEMENT_H_INCLUDED

#include "ChartPosition.h"

#include <list>

// One point of a leg's course line: where it lies, the altitude planned there (metres), the
// true course flown through it (degrees, not always reduced to 0..360), and whether it belongs
// to an entry or transition part of the leg rather than to the leg's own course (the map draws
// such runs apart, the 3D view colours their gates apart).
struct CourseElement {
  ChartPosition position;
  double altitude = 0.0;
  double course = 0.0;
  bool entry = false;
};

// A course list in flying order: the first point is where the leg begins, the last where the
// next one begins.
using CourseList = std::list<CourseElement>;

#endif
