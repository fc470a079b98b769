#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "Geoid.h"

namespace {

double tableCell(int row, int column) {
  return undulations[row * GEOID_COLUMNS + column] / 64.0 - 500.0;
}

}  // namespace

// NGA's EGM96 reference undulations (interpolated on its 15' grid): the 30' table, bilinear,
// stays within 0.3 m of them.
TEST(Geoid, AgreesWithTheReferencePoints) {
  const std::string path =
      std::string(VELTRIN_SHARED_TESTDATA_DIR) + "/geodesy/egm96-nga-reference-points.txt";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "no reference points at " << path;
  std::string line;
  int points = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double latitude, longitude, n;
    ASSERT_TRUE(fields >> latitude >> longitude >> n) << line;
    EXPECT_NEAR(getInterpolatedUndulation(longitude, latitude), n, 0.3) << line;
    // The same point given west of Greenwich.
    EXPECT_NEAR(getInterpolatedUndulation(longitude - 360, latitude), n, 0.3) << line;
    ++points;
  }
  EXPECT_EQ(points, 6);
}

TEST(Geoid, GridPointsCellsAndSeams) {
  // The test peers' fixed position (47.5 N 11.25 E), halfway between two grid points: they
  // send the undulation 47.41 m, worked out from the 15' grid on their own.
  EXPECT_NEAR(getInterpolatedUndulation(11.25, 47.5), 47.41, 0.01);
  // A grid point gives its cell; a cell's middle the mean of its four corners.
  EXPECT_DOUBLE_EQ(getInterpolatedUndulation(0, 0), tableCell(180, 0));
  EXPECT_DOUBLE_EQ(
      getInterpolatedUndulation(0.25, 0.25),
      (tableCell(180, 0) + tableCell(180, 1) + tableCell(179, 0) + tableCell(179, 1)) / 4);
  EXPECT_NEAR(getInterpolatedUndulation(0, 0), 17.16, 0.01);  // EGM96 at the origin

  // Column 720 repeats column 0, and each pole row holds one value: no step at 0 E, and the
  // same value at a pole whatever the longitude.
  for (int r = 0; r < GEOID_ROWS; ++r)
    ASSERT_EQ(undulations[r * GEOID_COLUMNS + 720], undulations[r * GEOID_COLUMNS]) << r;
  for (int c = 0; c < GEOID_COLUMNS; ++c) {
    ASSERT_EQ(undulations[c], undulations[0]) << c;
    ASSERT_EQ(undulations[360 * GEOID_COLUMNS + c], undulations[360 * GEOID_COLUMNS]) << c;
  }
  EXPECT_NEAR(getInterpolatedUndulation(359.9999999, 10.3), getInterpolatedUndulation(0, 10.3),
              1e-5);
  for (double longitude : {0.0, 17.3, 123.4, 359.9, -45.0, 720.5}) {
    EXPECT_NEAR(getInterpolatedUndulation(longitude, 90), 13.606, 0.01) << longitude;
    EXPECT_NEAR(getInterpolatedUndulation(longitude, -90), -29.534, 0.01) << longitude;
  }
  EXPECT_DOUBLE_EQ(getInterpolatedUndulation(-10, 45), getInterpolatedUndulation(350, 45));
  EXPECT_DOUBLE_EQ(getInterpolatedUndulation(370, 45), getInterpolatedUndulation(10, 45));
  EXPECT_DOUBLE_EQ(getInterpolatedUndulation(10, 100), getInterpolatedUndulation(10, 80));
}

TEST(Geoid, HeightConversionsAndNonFinitePositions) {
  const double n = getInterpolatedUndulation(11.25, 47.5);
  EXPECT_DOUBLE_EQ(calcMSLFromWGS84Ellipsoid(1000, 11.25, 47.5), 1000 - n);
  EXPECT_DOUBLE_EQ(calcWGS84EllipsoidFromMSL(1000, 11.25, 47.5), 1000 + n);
  for (double latitude = -90; latitude <= 90; latitude += 7.3)
    for (double longitude = -180; longitude < 360; longitude += 11.7)
      ASSERT_NEAR(calcWGS84EllipsoidFromMSL(calcMSLFromWGS84Ellipsoid(123.4, longitude, latitude),
                                            longitude, latitude),
                  123.4, 1e-9);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double positions[][2] = {{nan, 47},  {11, nan}, {inf, 47},
                                 {-inf, 47}, {11, inf}, {11, -inf}};
  for (const auto& p : positions) {
    EXPECT_EQ(getInterpolatedUndulation(p[0], p[1]), 0.0) << p[0] << " " << p[1];
    EXPECT_EQ(calcMSLFromWGS84Ellipsoid(500, p[0], p[1]), 500.0);
  }
}
