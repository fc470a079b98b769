#ifndef ROUTECORRIDOR_H_INCLUDED
#define ROUTECORRIDOR_H_INCLUDED

#include "CourseElement.h"

#include <vector>

class IChartElementSource;

// Which kinds of airport a corridor search lets through (false leaves them out).
struct AirportKinds {
  bool heliports = false;
  bool withoutIdentifier = false;
  bool closed = false;
  bool privateFields = false;
  bool gliderSites = false;
};

// The airports within width / 2 metres of a route, given as the course lists of its legs in
// flying order, in the order the route passes them (the pass that comes nearest counts), each
// once. Only the leaves along the route are searched and non-airports are ruled out by their
// static bytes before anything is loaded. A width that is not a positive number gives none.
std::vector<int> findAirportsAlongRoute(IChartElementSource& chart,
                                        const std::vector<const CourseList*>& route, double width,
                                        const AirportKinds& kinds);

#endif
