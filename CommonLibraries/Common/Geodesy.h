#ifndef GEODESY_H_INCLUDED
#define GEODESY_H_INCLUDED

// Positions, angles and the local metric plane on a spherical earth.
//
// Unit-sphere frame: X to latitude 0 / longitude 0, Y to the north pole, Z to latitude 0 /
// longitude 90 east. Local plane: origin at a reference position, X east, Y up, Z north, metres.
// All functions are pure.

#include <vector3d.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "ChartPosition.h"

// Deliberately not the full-precision value: every stored heading, every instrument and every
// file written so far converts degrees with this one, so it must not change.
constexpr double PI = 3.141592654;
// Degrees per radian and back, from that PI (180 / PI = 57.29577950560105).
constexpr double RAD2DEG = 180.0 / PI;
constexpr double DEG2RAD = PI / 180.0;

// ---- Angles (degrees unless said otherwise) ----

// Folds into [0, 360): 360 gives 0.
double Angle0to360(double phi);
// As Angle0to360, except that exactly 360 stays 360.
double Angle360(double phi);
// Folds into [-180, 180]; 180 and -180 both stay as they are.
double Angle180(double phi);
irr::core::vector3d<double> Angle180(const irr::core::vector3d<double>& v);
// Folds a latitude over the pole: 100 gives 80, -100 gives -80.
double Latitudinize(double phi);
// alpha - beta with one fold into [-180, 180] (inputs expected in 0..360).
double AngleDiff(double alpha, double beta);
// The unsigned difference of two headings, 0..180.
double headingDiff(double ha, double hb);
// A longitude relative to an origin longitude, folded into [-180, 180].
double transformLongitude(double longitude, double originLongitude);
// Interpolates two angles in radians along the shorter way; result in radians.
double lerpAngle(double angle0, double angle1, double progress);
// 180 - phi.
double hlp_Flip(double phi);
// Arc cosine (radians) with the argument clamped to -1..1, so rounding never gives NaN.
double acos2(double in);

// ---- Positions, vectors and distances ----

irr::core::vector3d<double> calcVectorFromChartPositionf64(double longitude, double latitude);
irr::core::vector3df calcVectorFromChartPosition(double longitude, double latitude);

// Longitude in 0..360, latitude in -90..90. The zero vector gives 0/0.
void calcChartPositionFromVector(const irr::core::vector3d<double>& v, double& longitude,
                                 double& latitude);
void calcChartPositionFromVector(const irr::core::vector3df& v, double& longitude,
                                 double& latitude);
void calcChartPositionFromVector(const irr::core::vector3df& v, float& longitude, float& latitude);

// Great-circle distance in metres between two unit-sphere vectors (any length).
double calcDistance(const irr::core::vector3d<double>& s, const irr::core::vector3d<double>& e);
float calcDistance(const irr::core::vector3df& s, const irr::core::vector3df& e);

// Initial true bearing 0..360 from s to e. Coincident (or antipodal) points give 0; from a
// pole, north is taken as pointing along meridian 180 (as if the pole was reached along 0).
double calcBearing(const irr::core::vector3d<double>& s, const irr::core::vector3d<double>& e);
float calcBearing(const irr::core::vector3df& s, const irr::core::vector3df& e);

// Distance in metres and true bearing 0..360 between positions. Positions closer than about
// 6.4 km are measured in the local plane of startPos (so they agree with what the map draws),
// except beyond 85 degrees of latitude, where that plane distorts too much; everything else
// on the great circle. Identical positions: distance 0 (within rounding), bearing 0.
double calcDistance2(const ChartPosition& startPos, const ChartPosition& endPos);
double calcBearing2(const ChartPosition& startPos, const ChartPosition& endPos);

// True heading from a magnetic heading, using the bearing to the magnetic north pole.
double calcTrueHeading(const ChartPosition& pos, double magneticHeading);

// The local-plane vector of pos relative to curpos: X = east metres, Y = altitude, Z = north
// metres. rectwidth (half-width of the reference square) picks which copy of the longitude is
// nearest, so the antimeridian and the 0/360 seam cause no jump.
irr::core::vector3d<double> ChartPosition2Vector3df64(const ChartPosition& curpos,
                                                      const ChartPosition& pos, double altitude,
                                                      double rectwidth = 10000.0);
irr::core::vector3df ChartPosition2Vector3df(const ChartPosition& curpos, const ChartPosition& pos,
                                             float altitude);

// The inverse. The longitude is the west edge of the reference square folded into 0..360 plus
// the offset, not folded again.
ChartPosition Vector3df642ChartPosition(const ChartPosition& curpos,
                                        const irr::core::vector3d<double>& relpos);
ChartPosition Vector3df2ChartPosition(const ChartPosition& curpos, const irr::core::vector3df& s);

// Sum of the distances between consecutive points, metres; 0 for fewer than two points.
template <class PositionList>
double calcPolyLineLength(const PositionList& list) {
  double length = 0.0;
  auto it = std::begin(list);
  const auto end = std::end(list);
  if (it == end) return 0.0;
  auto prev = it;
  for (++it; it != end; prev = it, ++it) length += calcDistance2(*prev, *it);
  return length;
}

// Area in m² of a closed polygon (the last point joins the first), measured in the local
// plane of the first point.
template <class PositionList>
double calcPolyLineArea(const PositionList& list) {
  auto it = std::begin(list);
  const auto end = std::end(list);
  if (it == end) return 0.0;
  const ChartPosition origin = *it;
  auto lastIt = it;
  for (auto j = it; j != end; ++j) lastIt = j;
  irr::core::vector3d<double> last = ChartPosition2Vector3df64(origin, *lastIt, 0.0);
  double area = 0.0;
  for (; it != end; ++it) {
    const irr::core::vector3d<double> p = ChartPosition2Vector3df64(origin, *it, 0.0);
    area += (last.Z - p.Z) * (last.X + p.X);
    last = p;
  }
  return area < 0 ? -area / 2.0 : area / 2.0;
}

// North-west and south-east corners of the vertices (in the local plane of the first one) and
// the area of that box in m². True only for two or more vertices; bbArea is always set, the
// corners only when there is at least one vertex.
bool calculateBoundingBox(ChartPosition& northWest, ChartPosition& southEast, double& bbArea,
                          const std::vector<ChartPosition>& vertices);

// Corners of a square of side `width` metres centred on pos.
void calcRectangleAround(ChartPosition& leftUpperOut, ChartPosition& rightLowerOut,
                         const ChartPosition& pos, double width);

// Area of a longitude/latitude box in km².
double calcConstrainedArea(const ChartPosition& nw, const ChartPosition& se);

// ---- Attitude from body vectors (forward and up vectors of any length), degrees ----

// Pitch; past the vertical (up vector pointing down) it continues beyond 90.
float CalcIndicatedPitch(const irr::core::vector3df& fv, const irr::core::vector3df& uv);
// The level direction the nose points to, not normalised: the forward vector's horizontal part.
// Straight up or down that part is rounding alone, in any direction (a pitch of 90 degrees
// through the rounded PI leaves the nose 2e-10 past the vertical, read as inverted), so there it
// is the up vector's, which then points back from the heading in a climb, along it in a dive.
irr::core::vector3d<double> LevelHeading(const irr::core::vector3d<double>& fv,
                                         const irr::core::vector3d<double>& uv);
// Roll, positive with the right wing down; wings level straight up or down, where the bank
// and the heading turn about the same axis.
float CalcIndicatedRoll(const irr::core::vector3df& fv, const irr::core::vector3df& uv);
// Heading 0..360 of the forward vector; a vertical forward vector gives 0.
float CalcHeading(const irr::core::vector3df& fv, const irr::core::vector3df& uv);

// ---- Other ----

// exp(-0.5 (t/sigma)²); a zero sigma gives the limit (1 at t = 0, else 0).
double gauss(double t, double sigma);

// Milliseconds from tick t1 to tick t0 of a 32-bit millisecond counter, also across its wrap.
int32_t TimeDiff(uint32_t t0, uint32_t t1);

#endif
