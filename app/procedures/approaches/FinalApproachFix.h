#ifndef FINALAPPROACHFIX_H_INCLUDED
#define FINALAPPROACHFIX_H_INCLUDED

#include "ChartPosition.h"

#include <cstdint>

// Where the final approach begins, given one of three ways (IApproach::FAFType says which
// fields count): a distance and inbound course from the threshold, a chart element, or a
// position. The altitude counts for every way.
struct FinalApproachFix {
  // FAFType 0: how far before the threshold (nautical miles) on which inbound course
  // (degrees true).
  double distanceNM = 0.0;
  double course = 0.0;
  // FAFType 1: the chart index of the element at the fix.
  int32_t chartIndex = 0;
  // FAFType 2: the fix itself.
  ChartPosition position;
  // The altitude at the fix, metres above mean sea level.
  double altitude = 0.0;

  static FinalApproachFix byDistance(double distanceNM, double course, double altitude) {
    FinalApproachFix faf;
    faf.distanceNM = distanceNM;
    faf.course = course;
    faf.altitude = altitude;
    return faf;
  }
  static FinalApproachFix byElement(int32_t chartIndex, double altitude) {
    FinalApproachFix faf;
    faf.chartIndex = chartIndex;
    faf.altitude = altitude;
    return faf;
  }
  static FinalApproachFix byPosition(const ChartPosition& position, double altitude) {
    FinalApproachFix faf;
    faf.position = position;
    faf.altitude = altitude;
    return faf;
  }
};

#endif
