/*
 * Fills the gaps in runway data: stored thresholds and elevations are used where present, and
 * otherwise derived from the direction, the length and the airport. The bool functions write their
 * output either way and return whether it was stored. Positions then pass as local vectors through
 * correctThreshholdPosition, which needs both ends at once. No state is kept between calls, and
 * only checkPosLengthAccuracy changes the runway.
 */
#include "RunwayGeometry.h"

#include "AirportElement.h"
#include "Geodesy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kLocalHalfWidth = 10000.0;

// The point `distance` metres from `from` on `bearing` (degrees).
ChartPosition pointOnBearing(const ChartPosition& from, double bearing, double distance) {
  const double b = bearing / kDegreesPerRadian;
  return Vector3df642ChartPosition(
      from, irr::core::vector3d<double>(distance * std::sin(b), 0.0, distance * std::cos(b)));
}

// Unknown lengths count as 600 m, and none as less than 10 m.
double workingLength(const Runway& runway) {
  if (runway.length <= 0) return 600.0;
  // The floor keeps derived ends apart: 20 ft would be 6.1 m and counts as 10 m.
  return std::max(10.0, runway.length * kMetresPerFoot);
}

bool endsWith(const std::string& text, char c) {
  return !text.empty() && text.back() == c;
}

std::string twoDigits(long n) {
  return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

bool selectRunwayDirection(const Runway& runway, bool end0, double& course) {
  // A bearing needs both points, so a single stored threshold is ignored here and the stated
  // direction is used.
  if (runway.thresholdStored[0] && runway.thresholdStored[1]) {
    course = end0 ? calcBearing2(runway.threshold[0], runway.threshold[1])
                  : calcBearing2(runway.threshold[1], runway.threshold[0]);
    return true;
  }
  course = end0 ? double(runway.direction) : Angle0to360(double(runway.direction) + 180.0);
  return false;
}

// An end without its own elevation takes the airport's, not that of the opposite end.
bool selectThreshholdElevation(const AirportElement& airport, const Runway& runway, bool end0,
                               int32_t& elevation) {
  const int end = end0 ? 0 : 1;
  if (runway.elevationStored[end]) {
    elevation = runway.elevation[end];
    return true;
  }
  elevation = airport.elevation;
  return false;
}

bool selectThreshholdPosition(const AirportElement& airport, const Runway& runway, bool end0,
                              ChartPosition& position) {
  const int end = end0 ? 0 : 1, other = 1 - end;
  if (runway.thresholdStored[end]) {
    position = runway.threshold[end];
    return true;
  }
  // End 0 lies behind, end 1 ahead along the direction: -s on the reverse bearing.
  const double reverse = Angle0to360(double(runway.direction) + 180.0);
  // The sign turns one reverse bearing into both ends. With direction 90, length 3000 ft and no
  // thresholds, end 0 lies 457.2 m along 270 (west) and end 1 at -457.2 m along 270 (east).
  const double sign = end0 ? 1.0 : -1.0;
  const double length = workingLength(runway);
  if (runway.thresholdStored[other])
    position = pointOnBearing(runway.threshold[other], reverse, sign * length);
  else
    position = pointOnBearing(airport.position, reverse, sign * length / 2.0);
  return false;
}

void selectAndCorrectThresholdPositions(const AirportElement& airport, const Runway& runway,
                                        ChartPosition& end0, ChartPosition& end1) {
  selectThreshholdPosition(airport, runway, true, end0);
  selectThreshholdPosition(airport, runway, false, end1);
  // Without a possible shift the positions skip the conversion to local vectors and back, so
  // stored thresholds are returned unchanged.
  if (runway.thresholdStored[0] || runway.thresholdStored[1] || runway.name[0].empty()) return;
  irr::core::vector3d<double> v0 =
      ChartPosition2Vector3df64(airport.position, end0, 0.0, kLocalHalfWidth);
  irr::core::vector3d<double> v1 =
      ChartPosition2Vector3df64(airport.position, end1, 0.0, kLocalHalfWidth);
  correctThreshholdPosition(runway, v0, v1);
  end0 = Vector3df642ChartPosition(airport.position, v0);
  end1 = Vector3df642ChartPosition(airport.position, v1);
}

// Each call adds the shift again, so apply it once per pair of ends.
void correctThreshholdPosition(const Runway& runway, irr::core::vector3d<double>& end0,
                               irr::core::vector3d<double>& end1) {
  if (runway.thresholdStored[0] || runway.thresholdStored[1]) return;
  const bool right = endsWith(runway.name[0], 'R');
  if (!right && !endsWith(runway.name[0], 'L')) return;
  double dx = end1.X - end0.X, dz = end1.Z - end0.Z;
  const double d = std::sqrt(dx * dx + dz * dz);
  // Coinciding ends leave dx and dz at 0, so the offset is zero and nothing is divided by zero.
  if (d > 0) {
    dx /= d;
    dz /= d;
  }
  double shift = 36.576;  // an unknown width
  if (runway.width >= 0) {
    const double fourWidths = 4.0 * double(runway.width);  // feet; no int overflow
    // A width of 60 ft gives 240 ft, or 73.15 m; above 75 ft the cap applies. Width 0 gives no
    // shift.
    shift = fourWidths > 300.0 ? 91.44 : fourWidths * kMetresPerFoot;
  }
  // (dz, -dx) is the unit direction turned clockwise: for a runway heading north (0, 1) it points
  // east, which is right as seen from end 0.
  const irr::core::vector3d<double> offset =
      right ? irr::core::vector3d<double>(shift * dz, 0.0, -shift * dx)
            : irr::core::vector3d<double>(-shift * dz, 0.0, shift * dx);
  end0 += offset;
  end1 += offset;
}

void checkPosLengthAccuracy(Runway& runway) {
  if (!runway.thresholdStored[0] || !runway.thresholdStored[1] || runway.length < 1) return;
  const double measured = calcDistance2(runway.threshold[0], runway.threshold[1]);
  const double stated = runway.length * kMetresPerFoot;
  const double off = std::fabs(measured - stated);
  // Half the stated length decides up to 2000 m, the fixed 1000 m beyond that. For 3000 ft (914.4
  // m) the grade drops at 457.2 m off; otherwise it stays as it was.
  if (off >= stated / 2.0 || off >= 1000.0) runway.accuracy = 1;
}

std::string dir2Label(float direction) {
  // Converting NaN or infinity to long is undefined, so such a direction counts as north.
  if (!std::isfinite(direction)) direction = 0.f;
  const float a = float(Angle0to360(direction)) / 10.f;
  // Rounds to the nearest ten degrees: 4 gives 0 and so "36", 5 gives "01", 355 gives "36".
  const long n = long(a + 0.5f);
  return n == 0 ? "36" : twoDigits(n);
}

std::string RunwayDir(int32_t direction) {
  return twoDigits(long(float(direction) / 10.f + 0.5f));
}
