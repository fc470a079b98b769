#include "Geodesy.h"

#include <cmath>

#include "MathUtils.h"

using irr::core::vector3d;
using irr::core::vector3df;

namespace {


constexpr double EARTH_RADIUS = 6371000.785;
constexpr double METRES_PER_DEGREE = 111194.940345393;  // EARTH_RADIUS * pi / 180
constexpr double LOCAL_HALF_WIDTH = 10000.0;
constexpr double LOCAL_LATITUDE_LIMIT = 89.9;

// Below this chord between unit vectors (about 6.4 km) positions are measured in the local plane.
constexpr double LOCAL_PLANE_CHORD = 0.001;
// Beyond this latitude the local plane (an equirectangular projection) distorts distances by
// more than 0.2 % even over a few kilometres, and across the pole by any amount, so close
// positions are measured on the sphere there.
constexpr double LOCAL_PLANE_MAX_LATITUDE = 85.0;

// Below these lengths a direction cannot be told apart from rounding noise (coincident points,
// a pole's north): on the unit sphere (about 6 micrometres on the earth) and in the local plane.
constexpr double MIN_SPHERE_DIRECTION = 1e-12;
constexpr double MIN_PLANE_DIRECTION = 1e-6;  // metres

const ChartPosition magneticNorth(181.245, 86.471);

double cosOfReferenceLatitude(double latitude) {
  return std::cos(Clamp(latitude, -LOCAL_LATITUDE_LIMIT, LOCAL_LATITUDE_LIMIT) * DEG2RAD);
}

// v minus its component along the unit vector n.
vector3d<double> perpendicularTo(const vector3d<double>& v, const vector3d<double>& n) {
  return v - n * v.dotProduct(n);
}

// A bearing just below 360 rounds up to 360 in a float.
float bearingAsFloat(double bearing) {
  const float b = float(bearing);
  return b >= 360.0f ? 0.0f : b;
}

enum class Method { LocalPlane, Sphere };

Method chooseMethod(const ChartPosition& startPos, const vector3d<double>& s,
                    const vector3d<double>& e) {
  if (std::fabs(startPos.latitude) > LOCAL_PLANE_MAX_LATITUDE) return Method::Sphere;
  return s.getDistanceFrom(e) < LOCAL_PLANE_CHORD ? Method::LocalPlane : Method::Sphere;
}

vector3d<double> unitVector(const ChartPosition& p) {
  vector3d<double> v = calcVectorFromChartPositionf64(p.longitude, p.latitude);
  v.normalize();
  return v;
}

}  // namespace

// ---- Angles ----

double Angle0to360(double phi) {
  double r = std::fmod(phi, 360.0);
  if (r < 0) {
    r += 360.0;
    // A tiny negative angle rounds up to exactly 360 here; the range is [0, 360).
    if (r >= 360.0) r = 0.0;
  }
  return r;
}

double Angle360(double phi) {
  if (phi == 360.0) return 360.0;
  return Angle0to360(phi);
}

double Angle180(double phi) {
  const double r = std::fmod(phi, 360.0);
  if (r > 180.0) return r - 360.0;
  if (r < -180.0) return r + 360.0;
  return r;
}

vector3d<double> Angle180(const vector3d<double>& v) {
  return vector3d<double>(Angle180(v.X), Angle180(v.Y), Angle180(v.Z));
}

double Latitudinize(double phi) {
  const double p = Angle180(phi);
  if (p > 90.0) return 180.0 - p;
  if (p < -90.0) return -180.0 - p;
  return p;
}

double AngleDiff(double alpha, double beta) {
  const double d = alpha - beta;
  if (d > 180.0) return d - 360.0;
  if (d < -180.0) return d + 360.0;
  return d;
}

double headingDiff(double ha, double hb) {
  // Folding first keeps the result in 0..180 for headings outside 0..360 too; inside that range
  // it is |ha - hb|, or 360 minus it when that exceeds 180.
  return std::fabs(Angle180(ha - hb));
}

double transformLongitude(double longitude, double originLongitude) {
  return Angle180(longitude - originLongitude);
}

double lerpAngle(double angle0, double angle1, double progress) {
  return std::atan2((1.0 - progress) * std::sin(angle0) + progress * std::sin(angle1),
                    (1.0 - progress) * std::cos(angle0) + progress * std::cos(angle1));
}

double hlp_Flip(double phi) { return 180.0 - phi; }

double acos2(double in) { return std::acos(Clamp(in, -1.0, 1.0)); }

// ---- Positions, vectors and distances ----

vector3d<double> calcVectorFromChartPositionf64(double longitude, double latitude) {
  // Folding first (exact) makes every copy of a longitude the same point; in radians the
  // rounded PI would set lon and lon + 720 a few millimetres apart.
  const double lon = Angle180(longitude) * DEG2RAD;
  const double lat = latitude * DEG2RAD;
  const double c = std::cos(lat);
  return vector3d<double>(c * std::cos(lon), std::sin(lat), c * std::sin(lon));
}

vector3df calcVectorFromChartPosition(double longitude, double latitude) {
  const vector3d<double> v = calcVectorFromChartPositionf64(longitude, latitude);
  return vector3df(float(v.X), float(v.Y), float(v.Z));
}

void calcChartPositionFromVector(const vector3d<double>& v, double& longitude, double& latitude) {
  const double len = v.getLength();
  if (len < 1e-8) {
    latitude = 0.0;
  } else {
    const double s = v.Y / len;
    if (std::fabs(s) >= 1.0) {
      latitude = s > 0 ? 90.0 : -90.0;
    } else {
      latitude = Latitudinize(std::asin(s) * RAD2DEG);
    }
  }
  const double h = std::sqrt(v.X * v.X + v.Z * v.Z);
  double a;
  if (h < 1e-8) {
    a = 0.0;
  } else {
    const double c = v.X / h;
    if (c <= -1.0) {
      a = 180.0;
    } else if (c >= 1.0) {
      a = 0.0;
    } else {
      a = acos2(c) * RAD2DEG;
    }
  }
  longitude = v.Z < 0 ? 360.0 - a : a;
}

void calcChartPositionFromVector(const vector3df& v, double& longitude, double& latitude) {
  calcChartPositionFromVector(vector3d<double>(v.X, v.Y, v.Z), longitude, latitude);
}

void calcChartPositionFromVector(const vector3df& v, float& longitude, float& latitude) {
  double lon, lat;
  calcChartPositionFromVector(vector3d<double>(v.X, v.Y, v.Z), lon, lat);
  longitude = float(lon);
  latitude = float(lat);
}

double calcDistance(const vector3d<double>& s, const vector3d<double>& e) {
  vector3d<double> a(s), b(e);
  a.normalize();
  b.normalize();
  return acos2(a.dotProduct(b)) * EARTH_RADIUS;
}

float calcDistance(const vector3df& s, const vector3df& e) {
  // In doubles: the arc cosine of a float dot product cannot tell points a few km apart.
  return float(calcDistance(vector3d<double>(s.X, s.Y, s.Z), vector3d<double>(e.X, e.Y, e.Z)));
}

double calcBearing(const vector3d<double>& s, const vector3d<double>& e) {
  vector3d<double> a(s), b(e);
  a.normalize();
  b.normalize();
  if (a.getLengthSQ() < 0.5 || b.getLengthSQ() < 0.5) return 0.0;  // a zero vector: no position

  vector3d<double> north = perpendicularTo(vector3d<double>(0, 1, 0) - a, a);
  if (north.getLength() < MIN_SPHERE_DIRECTION) {
    // At a pole every direction is south (or north); take the one along meridian 0.
    north = perpendicularTo(vector3d<double>(a.Y > 0 ? -1.0 : 1.0, 0, 0), a);
  }
  north.normalize();

  vector3d<double> toward = perpendicularTo(b - a, a);
  if (toward.getLength() < MIN_SPHERE_DIRECTION) return 0.0;  // coincident or antipodal
  toward.normalize();

  const vector3d<double> east = a.crossProduct(north);
  const double bearing = acos2(north.dotProduct(toward)) * RAD2DEG;
  // Folded, since 360 minus a bearing that rounds to 0 would give 360.
  return Angle0to360(east.dotProduct(toward) >= 0 ? bearing : 360.0 - bearing);
}

float calcBearing(const vector3df& s, const vector3df& e) {
  return bearingAsFloat(
      calcBearing(vector3d<double>(s.X, s.Y, s.Z), vector3d<double>(e.X, e.Y, e.Z)));
}

double calcDistance2(const ChartPosition& startPos, const ChartPosition& endPos) {
  const vector3d<double> s = unitVector(startPos);
  const vector3d<double> e = unitVector(endPos);
  const double chord = s.getDistanceFrom(e);
  if (chooseMethod(startPos, s, e) == Method::LocalPlane) {
    return ChartPosition2Vector3df64(startPos, endPos, 0.0, LOCAL_HALF_WIDTH).getLength();
  }
  if (chord < LOCAL_PLANE_CHORD) {
    // Near a pole: the exact arc from the chord, which keeps its precision at short range.
    return 2.0 * EARTH_RADIUS * std::asin(Min(1.0, chord / 2.0));
  }
  return calcDistance(s, e);
}

double calcBearing2(const ChartPosition& startPos, const ChartPosition& endPos) {
  const vector3d<double> s = unitVector(startPos);
  const vector3d<double> e = unitVector(endPos);
  if (chooseMethod(startPos, s, e) == Method::Sphere) return calcBearing(s, e);

  vector3d<double> v = ChartPosition2Vector3df64(startPos, endPos, 0.0, LOCAL_HALF_WIDTH);
  if (v.getLength() < MIN_PLANE_DIRECTION) return 0.0;  // the same position
  v.normalize();
  const double bearing = acos2(v.Z) * RAD2DEG;
  return Angle0to360(v.X < 0 ? 360.0 - bearing : bearing);
}

double calcTrueHeading(const ChartPosition& pos, double magneticHeading) {
  return Angle0to360(calcBearing2(pos, magneticNorth) + magneticHeading);
}

vector3d<double> ChartPosition2Vector3df64(const ChartPosition& curpos, const ChartPosition& pos,
                                           double altitude, double rectwidth) {
  const double c0 = cosOfReferenceLatitude(curpos.latitude);
  const double lonSpan = (2.0 * rectwidth / c0) / METRES_PER_DEGREE;

  // The reference square's west and east edges, east unfolded past west.
  const double west = Angle0to360(curpos.longitude - lonSpan / 2.0);
  double east = Angle180(curpos.longitude + lonSpan / 2.0);
  while (east <= west) east += 360.0;

  // The copy of the longitude nearest the square.
  const double middle = (west + east) / 2.0;
  double lon = Angle0to360(pos.longitude);
  while (std::fabs(middle - (lon + 360.0)) < std::fabs(middle - lon)) lon += 360.0;

  const double north = curpos.latitude + rectwidth / METRES_PER_DEGREE;

  // The offsets from the west and north edges scaled to metres. Scaling by c0 * k (what the
  // square's width in metres over its width in degrees comes to) needs no division, so a zero
  // rectwidth still gives the right vector.
  const double x = Angle180(lon - west) * c0 * METRES_PER_DEGREE - rectwidth;
  const double z = rectwidth - (north - pos.latitude) * METRES_PER_DEGREE;
  return vector3d<double>(x, altitude, z);
}

vector3df ChartPosition2Vector3df(const ChartPosition& curpos, const ChartPosition& pos,
                                  float altitude) {
  const vector3d<double> v = ChartPosition2Vector3df64(curpos, pos, altitude, LOCAL_HALF_WIDTH);
  return vector3df(float(v.X), float(v.Y), float(v.Z));
}

ChartPosition Vector3df642ChartPosition(const ChartPosition& curpos,
                                        const vector3d<double>& relpos) {
  const double c0 = cosOfReferenceLatitude(curpos.latitude);
  const double w = LOCAL_HALF_WIDTH;
  const double s = 2.0 * w / c0 / METRES_PER_DEGREE;
  ChartPosition result;
  result.longitude = Angle0to360(curpos.longitude - s / 2.0) + (w + relpos.X) / (2.0 * w) * s;
  result.latitude = curpos.latitude + w / METRES_PER_DEGREE -
                    (w - relpos.Z) / (2.0 * w) * (2.0 * w / METRES_PER_DEGREE);
  return result;
}

ChartPosition Vector3df2ChartPosition(const ChartPosition& curpos, const vector3df& s) {
  return Vector3df642ChartPosition(curpos, vector3d<double>(s.X, s.Y, s.Z));
}

bool calculateBoundingBox(ChartPosition& northWest, ChartPosition& southEast, double& bbArea,
                          const std::vector<ChartPosition>& vertices) {
  bbArea = 0.0;
  if (vertices.empty()) return false;
  const ChartPosition& origin = vertices.front();
  northWest = origin;
  southEast = origin;
  double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  for (size_t i = 1; i < vertices.size(); ++i) {
    const ChartPosition& p = vertices[i];
    const vector3d<double> v = ChartPosition2Vector3df64(origin, p, 0.0, LOCAL_HALF_WIDTH);
    if (v.X < minX) {
      minX = v.X;
      northWest.longitude = p.longitude;
    }
    if (v.Z > maxZ) {
      maxZ = v.Z;
      northWest.latitude = p.latitude;
    }
    if (v.X > maxX) {
      maxX = v.X;
      southEast.longitude = p.longitude;
    }
    if (v.Z < minZ) {
      minZ = v.Z;
      southEast.latitude = p.latitude;
    }
  }
  bbArea = std::fabs(minZ - maxZ) * std::fabs(maxX - minX);
  return vertices.size() >= 2;
}

void calcRectangleAround(ChartPosition& leftUpperOut, ChartPosition& rightLowerOut,
                         const ChartPosition& pos, double width) {
  const vector3d<double> corner(-width / 2.0, 0.0, width / 2.0);
  leftUpperOut = Vector3df642ChartPosition(pos, corner);
  rightLowerOut = Vector3df642ChartPosition(pos, -corner);
}

double calcConstrainedArea(const ChartPosition& nw, const ChartPosition& se) {
  constexpr double radiusKm = EARTH_RADIUS / 1000.0;
  double e = std::fmod(se.longitude, 360.0);
  const double w = std::fmod(nw.longitude, 360.0);
  while (e < w) e += 360.0;
  return (e - w) * DEG2RAD * radiusKm * radiusKm *
         std::fabs(std::sin(nw.latitude * DEG2RAD) - std::sin(se.latitude * DEG2RAD));
}

// ---- Attitude from body vectors ----

float CalcIndicatedPitch(const vector3df& fv, const vector3df& uv) {
  vector3df f(fv);
  f.normalize();
  const double p = 90.0 - acos2(f.Y) * RAD2DEG;
  if (uv.Y < 0) return float(hlp_Flip(p));
  return float(p);
}

vector3d<double> LevelHeading(const vector3d<double>& fv, const vector3d<double>& uv) {
  // Within a millionth of a radian of the vertical the forward vector tells no heading.
  const vector3d<double> level(fv.X, 0.0, fv.Z);
  if (level.getLength() > 1e-6 * fv.getLength()) return level;
  const double back = fv.Y > 0 ? -1.0 : 1.0;
  return vector3d<double>(back * uv.X, 0.0, back * uv.Z);
}

float CalcIndicatedRoll(const vector3df& fv, const vector3df& uv) {
  const vector3d<double> h = LevelHeading(vector3d<double>(fv.X, fv.Y, fv.Z),
                                          vector3d<double>(uv.X, uv.Y, uv.Z));
  vector3df right = vector3df(0, 1, 0).crossProduct(vector3df(float(h.X), 0.f, float(h.Z)));
  right.normalize();
  vector3df u(uv);
  u.normalize();
  const double roll = 90.0 - acos2(right.dotProduct(u)) * RAD2DEG;
  if (uv.crossProduct(fv).dotProduct(right) < 0) return float(180.0 - roll);
  return float(roll);
}

float CalcHeading(const vector3df& fv, const vector3df& /*uv*/) {
  vector3d<double> h(fv.X, 0.0, fv.Z);
  if (h.getLength() < 1e-12) return 0.0f;  // pointing straight up or down
  h.normalize();
  const double heading = acos2(h.Z) * RAD2DEG;
  return bearingAsFloat(h.X < 0 ? 360.0 - heading : heading);
}

// ---- Other ----

double gauss(double t, double sigma) {
  if (sigma == 0.0) return t == 0.0 ? 1.0 : 0.0;
  const double q = t / sigma;
  return std::exp(-0.5 * q * q);
}

int32_t TimeDiff(uint32_t t0, uint32_t t1) {
  // Unsigned subtraction is modular, so a counter that wrapped between t1 and t0 still gives
  // the elapsed time.
  return static_cast<int32_t>(t0 - t1);
}
