#ifndef RUNWAYGEOMETRY_H_INCLUDED
#define RUNWAYGEOMETRY_H_INCLUDED

// What drawing and guidance need of a runway whose data may be incomplete: the course of each
// end, the elevation and position of each threshold, the sideways shift that keeps parallel
// runways apart when no thresholds are surveyed, and the designator of a direction. `end0` is
// true for the end the runway is used from in its stated direction. Local vectors are those of
// ChartPosition2Vector3df64 around the airport's reference position: X east, Z north, metres.

#include "ChartPosition.h"

#include <vector3d.h>

#include <cstdint>
#include <string>

class AirportElement;
class Runway;

// The true course from that end; true when it comes from two stored thresholds.
bool selectRunwayDirection(const Runway& runway, bool end0, double& course);
// The stored elevation of the end (true), else the airport's (which may be unknown, -6000).
bool selectThreshholdElevation(const AirportElement& airport, const Runway& runway, bool end0,
                               int32_t& elevation);
// The stored threshold (true), else one runway length from the other stored threshold, else
// half a length from the reference position along the runway.
bool selectThreshholdPosition(const AirportElement& airport, const Runway& runway, bool end0,
                              ChartPosition& position);
// Both positions, parallel runways without stored thresholds shifted apart.
void selectAndCorrectThresholdPositions(const AirportElement& airport, const Runway& runway,
                                        ChartPosition& end0, ChartPosition& end1);
// Moves both ends of a runway named ..L left and ..R right (seen from end 0), by four widths,
// at most 91.44 m, when neither threshold is stored.
void correctThreshholdPosition(const Runway& runway, irr::core::vector3d<double>& end0,
                               irr::core::vector3d<double>& end1);
// Grade 1 (low) for a runway whose stored thresholds lie far from its stated length apart.
void checkPosLengthAccuracy(Runway& runway);
// The designator of a direction: "01" ... "36".
std::string dir2Label(float direction);
// The older designator: "00" for 0 to 4 degrees, no folding of the direction.
std::string RunwayDir(int32_t direction);

#endif
