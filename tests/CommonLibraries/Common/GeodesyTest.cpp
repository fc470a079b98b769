#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <random>
#include <vector>

#include "Geodesy.h"
#include "Matrix3x3.h"

using irr::core::vector3d;
using irr::core::vector3df;

namespace {
constexpr double K = 111194.940345393;  // metres per degree
constexpr double D2R = PI / 180.0;
}  // namespace

TEST(Geodesy, AngleFolding) {
  struct Case {
    double (*f)(double);
    double in, out;
  };
  const Case cases[] = {
      {Angle0to360, 360, 0},    {Angle0to360, -10, 350},   {Angle0to360, 725, 5},
      {Angle0to360, -1e-14, 0}, {Angle360, 360, 360},      {Angle360, 720, 0},
      {Angle360, -90, 270},     {Angle180, 180, 180},      {Angle180, -180, -180},
      {Angle180, 190, -170},    {Angle180, -190, 170},     {Angle180, 540, 180},
      {Latitudinize, 100, 80},  {Latitudinize, -100, -80}, {Latitudinize, 45, 45},
      {Latitudinize, 190, -10},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.f(c.in), c.out) << c.in;
  // Every result of Angle0to360 lies in [0, 360).
  for (double a = -1000; a < 1000; a += 0.37) {
    const double r = Angle0to360(a);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 360.0);
  }
  const vector3d<double> v = Angle180(vector3d<double>(190, -190, 20));
  EXPECT_DOUBLE_EQ(v.X, -170);
  EXPECT_DOUBLE_EQ(v.Y, 170);
  EXPECT_DOUBLE_EQ(v.Z, 20);
}

TEST(Geodesy, AngleDifferences) {
  EXPECT_DOUBLE_EQ(AngleDiff(10, 350), 20);
  EXPECT_DOUBLE_EQ(AngleDiff(350, 10), -20);
  EXPECT_DOUBLE_EQ(AngleDiff(90, 10), 80);
  EXPECT_DOUBLE_EQ(headingDiff(350, 10), 20);
  EXPECT_DOUBLE_EQ(headingDiff(10, 350), 20);
  EXPECT_DOUBLE_EQ(headingDiff(0, 180), 180);
  EXPECT_DOUBLE_EQ(headingDiff(720, 10), 10);  // stays within 0..180 outside 0..360 too
  EXPECT_DOUBLE_EQ(transformLongitude(-179, 179), 2);
  EXPECT_DOUBLE_EQ(transformLongitude(10, 350), 20);
  EXPECT_DOUBLE_EQ(hlp_Flip(30), 150);
  EXPECT_DOUBLE_EQ(acos2(1.0000001), 0.0);
  EXPECT_NEAR(acos2(-1.5), 3.14159265358979, 1e-12);

  // Interpolation takes the short way across ±pi.
  const double a = 170 * D2R, b = -170 * D2R;
  EXPECT_NEAR(std::fabs(lerpAngle(a, b, 0.5)), PI, 1e-8);
  EXPECT_NEAR(lerpAngle(a, b, 0.0), a, 1e-12);
  EXPECT_NEAR(lerpAngle(a, b, 1.0), b, 1e-12);
}

TEST(Geodesy, VectorsAndPositions) {
  double lon = -1, lat = -1;
  calcChartPositionFromVector(vector3d<double>(0, 0, 0), lon, lat);
  EXPECT_EQ(lon, 0);
  EXPECT_EQ(lat, 0);
  calcChartPositionFromVector(vector3d<double>(0, 1, 0), lon, lat);
  EXPECT_EQ(lon, 0);
  EXPECT_EQ(lat, 90);
  calcChartPositionFromVector(vector3d<double>(0, 0, -1), lon, lat);
  EXPECT_NEAR(lon, 270, 1e-7);  // degrees from radians with the rounded PI
  calcChartPositionFromVector(vector3d<double>(-2, 0, 0), lon, lat);
  EXPECT_EQ(lon, 180);

  // Round trip through the unit sphere; longitudes come back in 0..360, and any length works.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 1000; ++i) {
    const double lo = u(rng) * 720 - 360, la = u(rng) * 179.8 - 89.9;
    const vector3d<double> v = calcVectorFromChartPositionf64(lo, la) * (0.5 + 3 * u(rng));
    calcChartPositionFromVector(v, lon, lat);
    ASSERT_GE(lon, 0);
    ASSERT_LE(lon, 360);
    ASSERT_NEAR(headingDiff(lon, lo), 0, 1e-9);
    ASSERT_NEAR(lat, la, 1e-9);
    float flon, flat;
    calcChartPositionFromVector(calcVectorFromChartPosition(lo, la), flon, flat);
    ASSERT_NEAR(headingDiff(flon, lo), 0, 1e-3);
  }
  // Every copy of a longitude is the same point.
  EXPECT_EQ(calcVectorFromChartPositionf64(370, 10), calcVectorFromChartPositionf64(10, 10));
  EXPECT_NEAR(calcDistance2(ChartPosition(-350, 10), ChartPosition(730, 10)), 0.0, 1e-6);
}

TEST(Geodesy, DegenerateDistancesAndBearingsStayFinite) {
  const vector3d<double> zero(0, 0, 0), pole(0, 1, 0), eq(1, 0, 0);
  EXPECT_EQ(calcBearing(eq, eq), 0.0);    // coincident
  EXPECT_EQ(calcBearing(eq, -eq), 0.0);   // antipodal: no direction
  EXPECT_EQ(calcBearing(zero, eq), 0.0);  // not a position
  EXPECT_TRUE(std::isfinite(calcDistance(zero, eq)));
  EXPECT_EQ(calcDistance(eq, eq * 5.0), 0.0);
  // From exactly a pole, "north" is taken along meridian 180 (as if the pole had been reached
  // along meridian 0), so meridian 0 lies at 180 and meridian 90 east at 90.
  EXPECT_NEAR(calcBearing(pole, eq), 180.0, 1e-6);
  EXPECT_NEAR(calcBearing(pole, vector3d<double>(0, 0, 1)), 90.0, 1e-6);
  EXPECT_NEAR(calcBearing(-pole, eq), 0.0, 1e-6);
  EXPECT_NEAR(calcBearing(vector3df(0, 1, 0), vector3df(1, 0, 0)), 180.0f, 1e-4);

  // The same position: distance 0 within rounding, bearing 0 (not the direction of the noise).
  for (const ChartPosition p : {ChartPosition(11.5, 47.3), ChartPosition(-179.999, -12),
                                ChartPosition(33, 90), ChartPosition(0, -89.95)}) {
    EXPECT_NEAR(calcDistance2(p, p), 0.0, 1e-6);
    EXPECT_EQ(calcBearing2(p, p), 0.0);
  }
  // Toward a pole is north (or south) from anywhere.
  EXPECT_NEAR(calcBearing2(ChartPosition(-120, 40), ChartPosition(77, 90)), 0.0, 1e-6);
  EXPECT_NEAR(calcBearing2(ChartPosition(-120, 40), ChartPosition(77, -90)), 180.0, 1e-6);
  EXPECT_NEAR(headingDiff(calcBearing2(ChartPosition(5, 89.99), ChartPosition(0, 90)), 0), 0, 1e-4);

  // The float versions work in doubles: a 1 km separation is not lost to float rounding.
  const vector3df a = calcVectorFromChartPosition(7.1, 46.2);
  const vector3df b = calcVectorFromChartPosition(7.1, 46.209);
  EXPECT_NEAR(calcDistance(a, b), 1000.75f, 1.0f);
  EXPECT_NEAR(headingDiff(calcBearing(a, b), 0), 0, 0.01);
}

TEST(Geodesy, SwitchBetweenLocalPlaneAndGreatCircleIsSmooth) {
  // Walking away from a start point through the switch distance (about 6.4 km), the distance
  // grows steadily (any step at the switch stays within the local plane's own distortion) and
  // the bearing hardly moves, at mid and at high latitude, on every heading.
  for (double lat : {-60.0, 0.0, 47.0, 84.9, 85.1, 89.5}) {
    const ChartPosition start(179.97, lat);
    const double c = std::cos(lat * D2R);
    for (double az = 0; az < 360; az += 22.5) {
      double lastD = 0, firstB = -1;
      for (double d = 5500; d <= 7500; d += 50) {
        const ChartPosition p(start.longitude + d * std::sin(az * D2R) / (K * c),
                              start.latitude + d * std::cos(az * D2R) / K);
        const double dist = calcDistance2(start, p), brg = calcBearing2(start, p);
        SCOPED_TRACE(testing::Message() << "lat " << lat << " az " << az << " d " << d);
        if (lastD > 0) {
          ASSERT_GT(dist, lastD);
          ASSERT_NEAR(dist - lastD, 50, 0.0025 * d);
        }
        if (firstB < 0) firstB = brg;
        // The local plane's bearing departs from the great circle's by about half the meridian
        // convergence over the path.
        const double convergence = std::fabs((p.longitude - start.longitude) * std::sin(lat * D2R));
        ASSERT_LT(headingDiff(brg, firstB), 0.01 + convergence);
        lastD = dist;
      }
    }
  }
  // Positions about 1 km and 100 km apart give bearings in 0..360 either way.
  const ChartPosition s(8, 50);
  for (double az = 0; az < 360; az += 45) {
    for (double d : {1000.0, 100000.0}) {
      const ChartPosition p(8 + d * std::sin(az * D2R) / (K * std::cos(50 * D2R)),
                            50 + d * std::cos(az * D2R) / K);
      const double b = calcBearing2(s, p);
      EXPECT_GE(b, 0);
      EXPECT_LT(b, 360);
      EXPECT_LT(headingDiff(b, az), d > 10000 ? 1.0 : 0.01);
    }
  }
}

TEST(Geodesy, LocalPlaneAcrossTheSeams) {
  // A square straddling the antimeridian puts a point at -179.99 east of the centre.
  const ChartPosition ref(179.99, 47);
  const vector3d<double> v = ChartPosition2Vector3df64(ref, ChartPosition(-179.99, 47.001), 120);
  EXPECT_NEAR(v.X, 0.02 * std::cos(47 * D2R) * K, 1e-6);
  EXPECT_EQ(v.Y, 120);
  EXPECT_NEAR(v.Z, 0.001 * K, 1e-6);
  // And one at 179.98 (given as 539.98) west of a reference at -179.99.
  const vector3d<double> w =
      ChartPosition2Vector3df64(ChartPosition(-179.99, 47), ChartPosition(539.98, 47), 0);
  EXPECT_NEAR(w.X, -0.03 * std::cos(47 * D2R) * K, 1e-6);

  // Just west of longitude 0 the inverse gives a longitude just below 360, not a negative one.
  const ChartPosition west =
      Vector3df642ChartPosition(ChartPosition(0.001, 48), vector3d<double>(-1000, 0, 0));
  EXPECT_GT(west.longitude, 359.98);
  EXPECT_LT(west.longitude, 360.0);
  EXPECT_NEAR(west.latitude, 48, 1e-12);

  // A rectwidth of 0 still gives the plain metric offsets (no 0/0).
  const vector3d<double> z =
      ChartPosition2Vector3df64(ChartPosition(10, 50), ChartPosition(10.01, 49.99), 0, 0);
  EXPECT_NEAR(z.X, 0.01 * std::cos(50 * D2R) * K, 1e-6);
  EXPECT_NEAR(z.Z, -0.01 * K, 1e-6);
  // The cosine of the reference latitude is held off zero at the pole.
  const vector3d<double> p =
      ChartPosition2Vector3df64(ChartPosition(0, 90), ChartPosition(1, 90), 0);
  EXPECT_TRUE(std::isfinite(p.X));
  EXPECT_NEAR(p.X, std::cos(89.9 * D2R) * K, 1e-6);

  // Forward and inverse agree everywhere within the square, seams included.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    const ChartPosition c(u(rng) * 360, u(rng) * 89);
    const vector3d<double> rel(u(rng) * 10000, 0, u(rng) * 10000);
    const ChartPosition q = Vector3df642ChartPosition(c, rel);
    const vector3d<double> back = ChartPosition2Vector3df64(c, q, 0);
    ASSERT_NEAR(back.X, rel.X, 1e-6);
    ASSERT_NEAR(back.Z, rel.Z, 1e-6);
    const vector3df fb = ChartPosition2Vector3df(
        c, Vector3df2ChartPosition(c, vector3df(float(rel.X), 0, float(rel.Z))), 5);
    ASSERT_NEAR(fb.X, rel.X, 0.01);
    ASSERT_EQ(fb.Y, 5.0f);
  }
}

TEST(Geodesy, PolylinesAndAreas) {
  const std::vector<ChartPosition> none;
  const std::vector<ChartPosition> one{{10, 50}};
  EXPECT_EQ(calcPolyLineLength(none), 0);
  EXPECT_EQ(calcPolyLineLength(one), 0);
  EXPECT_EQ(calcPolyLineArea(none), 0);
  const std::list<ChartPosition> path{{0, 0}, {1, 0}, {1, 1}};
  EXPECT_NEAR(calcPolyLineLength(path), 2 * 111194.9403, 1);

  // A square of 1 km sides, in either winding, and straddling the antimeridian.
  for (double lon0 : {10.0, 179.995}) {
    const double dlon = 1000 / (K * std::cos(60 * D2R)), dlat = 1000 / K;
    std::vector<ChartPosition> sq{
        {lon0, 60}, {lon0 + dlon, 60}, {lon0 + dlon, 60 + dlat}, {lon0, 60 + dlat}};
    EXPECT_NEAR(calcPolyLineArea(sq), 1e6, 1e6 * 1e-9) << lon0;
    // Reversed, the plane is centred on the northern corner: its scale differs by 0.03 %.
    std::vector<ChartPosition> rev(sq.rbegin(), sq.rend());
    EXPECT_NEAR(calcPolyLineArea(rev), 1e6, 1e6 * 0.001) << lon0;
    for (auto& p : sq) p.longitude = Angle180(p.longitude);  // -179.99...: same square
    EXPECT_NEAR(calcPolyLineArea(sq), 1e6, 1e6 * 1e-9) << lon0;
  }

  // Longitude/latitude box areas, including one across the antimeridian.
  EXPECT_NEAR(calcConstrainedArea(ChartPosition(0, 1), ChartPosition(1, 0)),
              1 * D2R * 6371.000785 * 6371.000785 * std::sin(1 * D2R), 1e-6);
  EXPECT_NEAR(calcConstrainedArea(ChartPosition(179, 1), ChartPosition(-179, 0)),
              2 * calcConstrainedArea(ChartPosition(0, 1), ChartPosition(1, 0)), 1e-6);
}

TEST(Geodesy, BoundingBoxAndSquareAround) {
  ChartPosition nw(1, 2), se(3, 4);
  double area = -1;
  EXPECT_FALSE(calculateBoundingBox(nw, se, area, {}));
  EXPECT_EQ(area, 0);
  EXPECT_EQ(nw, ChartPosition(1, 2));  // untouched
  EXPECT_EQ(se, ChartPosition(3, 4));

  EXPECT_FALSE(calculateBoundingBox(nw, se, area, {{10, 20}}));
  EXPECT_EQ(area, 0);
  EXPECT_EQ(nw, ChartPosition(10, 20));
  EXPECT_EQ(se, ChartPosition(10, 20));

  // Across the antimeridian: the corners are the extreme vertices as given.
  const std::vector<ChartPosition> v{{179.99, 10}, {-179.98, 10.02}, {179.97, 9.99}, {-179.99, 10}};
  ASSERT_TRUE(calculateBoundingBox(nw, se, area, v));
  EXPECT_EQ(nw, ChartPosition(179.97, 10.02));
  EXPECT_EQ(se, ChartPosition(-179.98, 9.99));
  const double c = std::cos(10 * D2R);
  EXPECT_NEAR(area, (0.05 * c * K) * (0.03 * K), 1e-3);

  // A 2 km square: corners 1 km north-west and south-east of the centre.
  ChartPosition lu, rl;
  calcRectangleAround(lu, rl, ChartPosition(-0.005, 51.5), 2000);
  EXPECT_NEAR(calcDistance2(lu, rl), 2000 * std::sqrt(2.0), 0.5);
  EXPECT_NEAR(calcBearing2(lu, rl), 135, 0.05);
  EXPECT_NEAR(lu.latitude - 51.5, 1000 / K, 1e-12);
  EXPECT_GT(lu.longitude, 359.9);  // west of 0, in 0..360
}

TEST(Geodesy, TrueHeadingFromMagnetic) {
  // Due south of the magnetic pole the variation is 0.
  EXPECT_NEAR(calcTrueHeading(ChartPosition(181.245, 40), 90), 90, 1e-6);
  // East of it the magnetic pole lies to the north-west: true = magnetic + negative variation.
  const double t = calcTrueHeading(ChartPosition(-100 + 360 - 30, 50), 10);
  EXPECT_NEAR(Angle0to360(t - 10),
              calcBearing2(ChartPosition(230, 50), ChartPosition(181.245, 86.471)), 1e-9);
  EXPECT_GE(calcTrueHeading(ChartPosition(181.245, 40), 0), 0);
  EXPECT_LT(calcTrueHeading(ChartPosition(181.245, 40), 0), 360);
}

TEST(Geodesy, AttitudeFromBodyVectors) {
  struct Case {
    const char* name;
    vector3df fwd, up;
    float pitch, roll, heading;
  };
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
  const Case cases[] = {
      {"level north", {0, 0, 1}, {0, 1, 0}, 0, 0, 0},
      {"level east, long vectors", {5, 0, 0}, {0, 3, 0}, 0, 0, 90},
      {"level west", {-1, 0, 0}, {0, 1, 0}, 0, 0, 270},
      {"30 up, heading south", {0, s30, -c30}, {0, c30, s30}, 30, 0, 180},
      {"right wing 30 down", {0, 0, 1}, {s30, c30, 0}, 0, 30, 0},
      {"left wing 30 down", {0, 0, 1}, {-s30, c30, 0}, 0, -30, 0},
      {"inverted", {0, 0, 1}, {0, -1, 0}, 180, 180, 0},
      {"inverted 30 nose up", {0, s30, c30}, {0, -c30, s30}, 150, 180, 0},
      {"straight up", {0, 1, 0}, {0, 0, -1}, 90, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CalcIndicatedPitch(c.fwd, c.up), c.pitch, 1e-3);
    EXPECT_NEAR(Angle180(CalcIndicatedRoll(c.fwd, c.up) - c.roll), 0, 1e-3);
    EXPECT_NEAR(headingDiff(CalcHeading(c.fwd, c.up), c.heading), 0, 1e-3);
  }
  // A hair west of north is 0, not a float 360.
  const float h = CalcHeading(vector3df(-1e-9f, 0, 1), vector3df(0, 1, 0));
  EXPECT_GE(h, 0.0f);
  EXPECT_LT(h, 360.0f);
}

// A source's pitch of exactly 90 degrees, turned into radians with the rounded PI, tips the
// nose about 2e-10 past the vertical: read as inverted, wings level showed a bank of 180. Straight
// up or down the bank is measured from the heading the up vector gives.
TEST(Geodesy, StraightUpOrDownKeepsTheWingsLevel) {
  for (const double heading : {0.0, 37.0, 90.0, 180.0, 271.0, 359.0})
    for (const double pitch : {90.0, -90.0}) {
      SCOPED_TRACE("heading " + std::to_string(heading) + ", pitch " + std::to_string(pitch));
      const Matrix3x3 m = createYawMatrix(heading / RAD2DEG) * createPitchMatrix(-pitch / RAD2DEG);
      const vector3d<double> f = m.getForwardVector(), u = m.getUpVector();
      const vector3df fv(float(f.X), float(f.Y), float(f.Z)), uv(float(u.X), float(u.Y), float(u.Z));
      EXPECT_NEAR(Angle180(CalcIndicatedRoll(fv, uv)), 0, 1e-3);
      EXPECT_NEAR(Angle180(CalcIndicatedPitch(fv, uv)), pitch, 1e-3);
    }
}

TEST(Geodesy, GaussAndTickDifference) {
  EXPECT_DOUBLE_EQ(gauss(0, 2), 1);
  EXPECT_DOUBLE_EQ(gauss(2, 2), std::exp(-0.5));
  EXPECT_EQ(gauss(0, 0), 1);
  EXPECT_EQ(gauss(1, 0), 0);
  EXPECT_EQ(TimeDiff(1500, 500), 1000);
  EXPECT_EQ(TimeDiff(500, 500), 0);
  EXPECT_EQ(TimeDiff(100, 0xFFFFFF00u), 356);  // the counter wrapped in between
}
