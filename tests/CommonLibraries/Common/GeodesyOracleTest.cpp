// Distances, bearings and destination points against GeographicLib: on a sphere of the
// program's earth radius (which must agree within rounding, or within the local plane's own
// distortion for close positions) and on WGS84 (which must agree within the spherical model's
// error of about 0.5 %).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Geodesy.h"
#include "RunProgram.h"
#include "TempFolder.h"

namespace {

constexpr double EARTH_RADIUS = 6371000.785;
constexpr double TRUE_PI = 3.14159265358979323846;

// Great-circle distance by the haversine formula in full precision: an independent measure for
// how far apart two computed points are.
double haversine(double lon1, double lat1, double lon2, double lat2) {
  const double d = TRUE_PI / 180.0;
  const double dlat = (lat2 - lat1) * d;
  const double dlon = (lon2 - lon1) * d;
  const double a =
      std::sin(dlat / 2) * std::sin(dlat / 2) +
      std::cos(lat1 * d) * std::cos(lat2 * d) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * EARTH_RADIUS * std::asin(std::sqrt(std::min(1.0, a)));
}

std::vector<std::vector<std::string>> readTable(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> row;
    std::string f;
    while (fields >> f) row.push_back(f);
    rows.push_back(row);
  }
  return rows;
}

// Tolerances. PI = 3.141592654 places a position up to about 3 mm from where the full-precision
// value would, hence the absolute part of the spherical tolerance. Close positions are measured
// in the local plane (an equirectangular projection centred on the start), which departs from
// the great circle by up to about 0.2 % in distance and a few tenths of a degree in bearing at
// high latitude.
constexpr double SPHERE_REL = 1e-9;      // great circle against the spherical oracle
constexpr double SPHERE_ABS = 0.01;      // metres
constexpr double SPHERE_BEARING = 1e-5;  // degrees
constexpr double LOCAL_REL = 0.0025;     // local plane against the spherical oracle
constexpr double LOCAL_BEARING = 0.35;   // degrees
constexpr double WGS84_REL = 0.006;      // sphere against the ellipsoid (at most 0.554 %)

// How far the spherical initial bearing may be from the ellipsoidal one: about 0.19 degrees up
// to 12,000 km (measured on 20,000 random pairs), growing toward antipodal pairs, where the
// azimuth is ill-conditioned and is not compared (negative result).
double wgs84BearingTolerance(double s12) {
  if (s12 < 12.0e6) return 0.22;
  if (s12 < 15.0e6) return 0.4;
  if (s12 < 17.0e6) return 0.9;
  if (s12 < 18.0e6) return 1.8;
  return -1.0;
}
constexpr double NEARLY_ANTIPODAL = 19.0e6;  // metres: no bearing compared on the sphere either

struct Expected {
  double sphereS12, sphereAzi1, wgsS12, wgsAzi1;
};

// Checks one pair against both oracles; `local` selects the local-plane tolerances.
void checkPair(const std::string& name, const ChartPosition& a, const ChartPosition& b,
               const Expected& x, bool local) {
  SCOPED_TRACE(name);
  const double d = calcDistance2(a, b);
  const double brg = calcBearing2(a, b);
  ASSERT_TRUE(std::isfinite(d));
  ASSERT_TRUE(std::isfinite(brg));
  EXPECT_GE(brg, 0.0);
  EXPECT_LT(brg, 360.0);

  const double relTol = local ? LOCAL_REL : SPHERE_REL;
  EXPECT_NEAR(d, x.sphereS12, x.sphereS12 * relTol + SPHERE_ABS);
  EXPECT_NEAR(d, x.wgsS12, x.wgsS12 * WGS84_REL + SPHERE_ABS);
  if (x.sphereS12 > 0.01 && x.sphereS12 < NEARLY_ANTIPODAL) {
    EXPECT_LE(headingDiff(brg, Angle0to360(x.sphereAzi1)), local ? LOCAL_BEARING : SPHERE_BEARING);
  }
  const double wgsTol = wgs84BearingTolerance(x.wgsS12);
  if (x.wgsS12 > 0.01 && wgsTol > 0) {
    EXPECT_LE(headingDiff(brg, Angle0to360(x.wgsAzi1)), wgsTol + (local ? LOCAL_BEARING : 0.0));
  }
}

std::string fixture(const char* name) {
  return std::string(VELTRIN_FIXTURES_DIR) + "/geodesy/" + name;
}

}  // namespace

TEST(GeodesyOracle, StoredPairsAgreeWithSphereAndEllipsoid) {
  const auto rows = readTable(fixture("oracle.txt"));
  ASSERT_GE(rows.size(), 20u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 10u);
    const ChartPosition a(std::stod(r[2]), std::stod(r[3]));
    const ChartPosition b(std::stod(r[4]), std::stod(r[5]));
    const Expected x{std::stod(r[6]), std::stod(r[7]), std::stod(r[8]), std::stod(r[9])};
    const bool local = r[1] == "local";
    checkPair(r[0], a, b, x, local);
    if (local) {
      // Close positions are measured exactly as the map places them.
      EXPECT_NEAR(calcDistance2(a, b), ChartPosition2Vector3df64(a, b, 0.0).getLength(), 1e-9)
          << r[0];
    }
  }
}

TEST(GeodesyOracle, StoredDestinationsAgreeWithSphereAndEllipsoid) {
  const auto rows = readTable(fixture("destination_oracle.txt"));
  ASSERT_GE(rows.size(), 5u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 9u);
    SCOPED_TRACE(r[0]);
    const ChartPosition start(std::stod(r[1]), std::stod(r[2]));
    const double azi = std::stod(r[3]) * TRUE_PI / 180.0;
    const double dist = std::stod(r[4]);
    const ChartPosition p = Vector3df642ChartPosition(
        start, irr::core::vector3d<double>(dist * std::sin(azi), 0.0, dist * std::cos(azi)));
    // The longitude is the square's west edge in 0..360 plus the offset: near the start's
    // longitude, and not negative (just below 360 west of the 0 meridian).
    EXPECT_LT(std::fabs(Angle180(p.longitude - start.longitude)), 1.0);
    EXPECT_GE(p.longitude, 0.0);
    EXPECT_LE(haversine(p.longitude, p.latitude, std::stod(r[5]), std::stod(r[6])),
              dist * LOCAL_REL);
    EXPECT_LE(haversine(p.longitude, p.latitude, std::stod(r[7]), std::stod(r[8])),
              dist * WGS84_REL);
    // And the way back: the distance and bearing to the point are those it was placed at,
    // exactly while it is measured in the same local plane.
    const bool samePlane = dist < 6000.0 && std::fabs(start.latitude) < 85.0;
    EXPECT_NEAR(calcDistance2(start, p), dist, dist * (samePlane ? 1e-9 : LOCAL_REL));
    EXPECT_LE(headingDiff(calcBearing2(start, p), std::stod(r[3])),
              samePlane ? 1e-7 : LOCAL_BEARING);
  }
}

// The first 100 lines of Karney's GeodTest.dat (WGS84 in high precision), where present.
TEST(GeodesyOracle, GeographicLibTestSetWithinSphericalModelError) {
  const std::string path = std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/geodesy/GeodTest-100.dat";
  const auto rows = readTable(path);
  if (rows.empty()) GTEST_SKIP() << "no GeodTest-100.dat in the shared test data (" << path << ")";
  for (const auto& r : rows) {
    ASSERT_GE(r.size(), 7u);
    const double lat1 = std::stod(r[0]), lon1 = std::stod(r[1]), azi1 = std::stod(r[2]);
    const double lat2 = std::stod(r[3]), lon2 = std::stod(r[4]), s12 = std::stod(r[6]);
    SCOPED_TRACE(r[0] + " " + r[3] + " " + r[4]);
    const ChartPosition a(lon1, lat1), b(lon2, lat2);
    EXPECT_NEAR(calcDistance2(a, b), s12, s12 * WGS84_REL + SPHERE_ABS);
    const double tol = wgs84BearingTolerance(s12);
    if (s12 > 1.0 && tol > 0) {
      EXPECT_LE(headingDiff(calcBearing2(a, b), Angle0to360(azi1)), tol);
    }
  }
}

namespace {

std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs GeodSolve (no shell) with the given options on the input lines; returns its output lines.
std::vector<std::string> runGeodSolve(const std::string& exe, std::vector<std::string> options,
                                      const std::vector<std::string>& input) {
  TempFolder dir;
  const std::string in = dir / "in.txt", out = dir / "out.txt";
  {
    std::ofstream f(in);
    for (const auto& l : input) f << l << "\n";
  }
  options.insert(options.begin(), exe);
  options.insert(options.end(), {"--input-file", in, "--output-file", out});
  std::vector<std::string> lines;
  if (runProgram(options) == 0) {
    std::ifstream f(out);
    std::string l;
    while (std::getline(f, l)) lines.push_back(l);
  }
  return lines;
}

}  // namespace

TEST(GeodesyOracle, LiveGeodSolveOnSeededRandomPairs) {
  const std::string exe = findOnPath("GeodSolve");
  if (exe.empty()) {
    GTEST_SKIP() << "GeodSolve not found (Debian package geographiclib-tools): the live oracle "
                    "comparison is skipped; the stored oracle tables above still ran";
  }

  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<ChartPosition> from, to;
  const auto randomPosition = [&] {
    return ChartPosition(unit(rng) * 1080.0 - 540.0,
                         std::asin(2.0 * unit(rng) - 1.0) * 180.0 / TRUE_PI);
  };
  for (int i = 0; i < 300; ++i) {  // anywhere on the globe, longitudes beyond ±180 included
    from.push_back(randomPosition());
    to.push_back(randomPosition());
  }
  for (int i = 0; i < 600; ++i) {  // close pairs: local plane, the switch, near the poles
    ChartPosition a = randomPosition();
    if (i % 4 == 0) a.latitude = (i % 8 == 0 ? 1 : -1) * (84.0 + 5.95 * unit(rng));
    const double d = unit(rng) * 15000.0, az = unit(rng) * 2 * TRUE_PI;
    const double dlat = d * std::cos(az) / 111194.94;
    const double dlon = d * std::sin(az) / (111194.94 * std::cos(a.latitude * TRUE_PI / 180.0));
    ChartPosition b(a.longitude + dlon, std::max(-90.0, std::min(90.0, a.latitude + dlat)));
    from.push_back(a);
    to.push_back(b);
  }
  std::vector<std::string> input;
  for (size_t i = 0; i < from.size(); ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f", from[i].latitude, from[i].longitude,
                  to[i].latitude, to[i].longitude);
    input.push_back(line);
  }
  const auto sphere = runGeodSolve(exe, {"-i", "-p", "6", "-e", "6371000.785", "0"}, input);
  const auto wgs = runGeodSolve(exe, {"-i", "-p", "6"}, input);
  ASSERT_EQ(sphere.size(), input.size());
  ASSERT_EQ(wgs.size(), input.size());

  for (size_t i = 0; i < input.size(); ++i) {
    Expected x;
    double azi2;
    std::istringstream(sphere[i]) >> x.sphereAzi1 >> azi2 >> x.sphereS12;
    std::istringstream(wgs[i]) >> x.wgsAzi1 >> azi2 >> x.wgsS12;
    // Pairs under 7 km may be measured in the local plane.
    checkPair("pair " + input[i], from[i], to[i], x, x.sphereS12 < 7000.0);
  }
}
