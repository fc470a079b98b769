#ifndef RUNWAYSKETCH_H_INCLUDED
#define RUNWAYSKETCH_H_INCLUDED

#include <vector3d.h>

class AirportElement;
class Runway;

// The two ends of one runway in the local frame of its airport: X east and Z north in metres
// from the reference position, Y the end's elevation in feet (the airport's when the end has
// none, which may be unknown, -6000). Parallel runways without thresholds are shifted apart.
class RunwaySketch {
 public:
  RunwaySketch(const AirportElement& airport, const Runway& runway);

  // The runway inside its airport's runway vector.
  const Runway& getRunway() const { return *runway; }
  const irr::core::vector3d<double>& getEnd0() const { return end0; }
  const irr::core::vector3d<double>& getEnd1() const { return end1; }

 private:
  const Runway* runway;
  irr::core::vector3d<double> end0;
  irr::core::vector3d<double> end1;
};

#endif
