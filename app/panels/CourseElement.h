#ifndef COURSEELEMENT_H_INCLUDED
#define COURSEELEMENT_H_INCLUDED

#include "ChartPosition.h"

#include <vector>

// One point of a leg's course line as the maps draw it: where it is, the altitude to hold
// there (metres), the course flown from it (degrees) and a per-point flag of the leg's kind
// (for instance the part of a turn, which the 3D view colours apart).
struct CourseElement {
  ChartPosition position;
  double altitude = 0.0;
  double course = 0.0;
  int flag = 0;
};

using CourseList = std::vector<CourseElement>;

#endif
