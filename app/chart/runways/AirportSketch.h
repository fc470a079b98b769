#ifndef AIRPORTSKETCH_H_INCLUDED
#define AIRPORTSKETCH_H_INCLUDED

#include "ChartPosition.h"
#include "RunwaySketch.h"

#include <vector>

class AirportElement;

// The runway diagram of one airport in the local frame around its reference position: the
// runways worth drawing, the box and circle around their ends and the point one radius east
// (whose size on the map decides between the airport symbol and the drawn runways). Built by
// its airport at every fill and every merge that replaces the runways, so it never outlives
// the runways it points at.
class AirportSketch {
 public:
  explicit AirportSketch(const AirportElement& airport);

  // Appends one runway and widens box, radius and east point.
  void addRunwaySketch(const RunwaySketch& runway);

  int getRunwaySketchCount() const { return int(runwaySketches.size()); }
  // 0 <= i < count is the caller's duty.
  const RunwaySketch& getRunwaySketch(int i) const { return runwaySketches[size_t(i)]; }
  float getBBMinX() const { return bbMinX; }
  float getBBMaxX() const { return bbMaxX; }
  float getBBMinZ() const { return bbMinZ; }
  float getBBMaxZ() const { return bbMaxZ; }
  float getBCRadius() const { return bcRadius; }
  const ChartPosition& getEastPoint() const { return eastPoint; }
  ChartPosition getOrigin() const;

  // Screen units per metre that fit the sketch, centred on the reference position, into 70 %
  // of the rectangle (upper-left x, y, lower-right x, y), never more than 1.
  float calculatePositionFactor(int upperLeftX, int upperLeftY, int lowerRightX,
                                int lowerRightY) const;

 private:
  std::vector<RunwaySketch> runwaySketches;
  float bbMinX = 1e8f;
  float bbMaxX = -1e8f;
  float bbMinZ = 1e8f;
  float bbMaxZ = -1e8f;
  float bcRadius = 0.f;
  ChartPosition eastPoint;
  const AirportElement* airport;
};

#endif
