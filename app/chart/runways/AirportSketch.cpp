/*
 * Chooses which runways of an airport are worth drawing and measures them around its reference
 * position. The constructor filters the runways and passes each chosen one to addRunwaySketch,
 * which widens the box and the radius; calculatePositionFactor turns the box into a scale for a
 * screen rectangle. The airport is held by pointer and must outlive the sketch.
 */
#include "AirportSketch.h"

#include "AirportElement.h"
#include "Geodesy.h"

#include <algorithm>
#include <cmath>

namespace {

bool hasThreshold(const Runway& runway) {
  return runway.thresholdStored[0] || runway.thresholdStored[1];
}

// A negative length compares as a huge one and passes; 0 does not.
bool longerThan150ft(const Runway& runway) {
  return uint32_t(runway.length) > 150u;
}

}  // namespace

AirportSketch::AirportSketch(const AirportElement& airport_)
    : eastPoint(airport_.position), airport(&airport_) {
  const std::vector<Runway>& runways = airport_.runways;
  if (runways.empty()) return;
  const bool allWater = std::all_of(runways.begin(), runways.end(), [](const Runway& runway) {
    return runway.surface == Runway::WATER;
  });
  // Few or only water runways: a water runway without thresholds is still worth drawing.
  const bool waterByLength = allWater || runways.size() < 3;
  for (const Runway& runway : runways) {
    // A land runway needs length or a threshold. A water runway needs a threshold, or length when
    // waterByLength holds: one beside two land runways is not drawn by length alone.
    const bool drawn = runway.surface != Runway::WATER
                           ? longerThan150ft(runway) || hasThreshold(runway)
                           : hasThreshold(runway) || (waterByLength && longerThan150ft(runway));
    if (drawn) addRunwaySketch(RunwaySketch(airport_, runway));
  }
}

void AirportSketch::addRunwaySketch(const RunwaySketch& runway) {
  runwaySketches.push_back(runway);
  for (const irr::core::vector3d<double>& end : {runway.getEnd0(), runway.getEnd1()}) {
    bbMinX = std::min(bbMinX, float(end.X));
    bbMaxX = std::max(bbMaxX, float(end.X));
    bbMinZ = std::min(bbMinZ, float(end.Z));
    bbMaxZ = std::max(bbMaxZ, float(end.Z));
  }
  // The radius is measured from the reference position, not from the box's centre, so the farthest
  // single end sets it.
  const double r0 = std::hypot(runway.getEnd0().X, runway.getEnd0().Z);
  const double r1 = std::hypot(runway.getEnd1().X, runway.getEnd1().Z);
  const float radius = std::max(bcRadius, float(std::max(r0, r1)));
  if (radius > bcRadius) {
    bcRadius = radius;
    eastPoint = Vector3df642ChartPosition(airport->position,
                                          irr::core::vector3d<double>(bcRadius, 0.0, 0.0));
  }
}

ChartPosition AirportSketch::getOrigin() const {
  return airport->position;
}

float AirportSketch::calculatePositionFactor(int upperLeftX, int upperLeftY, int lowerRightX,
                                             int lowerRightY) const {
  if (runwaySketches.empty()) return 1.f;
  // Half of 70 % of the side, as the reference position sits in the middle: 800 wide gives 280,
  // and an end 1400 m east then limits the factor to 280 / 1400 = 0.2.
  const int w = int(0.7 * (double(lowerRightX) - double(upperLeftX))) / 2;
  const int h = int(0.7 * (double(lowerRightY) - double(upperLeftY))) / 2;
  // Sides within 1 m of the reference position are ignored (no division by them either).
  float f = 1.f;
  if (bbMinX < -1.f) f = std::min(f, -float(w) / bbMinX);
  if (bbMaxX > 1.f) f = std::min(f, float(w) / bbMaxX);
  if (bbMinZ < -1.f) f = std::min(f, -float(h) / bbMinZ);
  if (bbMaxZ > 1.f) f = std::min(f, float(h) / bbMaxZ);
  return f;
}
