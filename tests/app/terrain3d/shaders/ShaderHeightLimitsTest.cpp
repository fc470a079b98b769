// The height span of the terrain colour ramp: the correction of the terrain statistics and
// what the two terrain shader callbacks keep of them.
#include "OGLES2TerrainCB.h"
#include "OGLTerrain2DCB.h"
#include "ShaderHeightLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ShaderHeightLimits, TheRampNeverSpansLessThan1000Metres) {
  const struct {
    float min, avg, max;
    float wantMin, wantAvg, wantMax;
  } cases[] = {
      {500, 500, 500, 500, 501, 1500},        // flat: minimum + 1000
      {500, 500.05f, 499.95f, 500, 501, 1500},  // flat within 0.1 m
      {100, 300, 600, 0, 300, 1000},          // stretched about 200 (halfway min..avg), scale 2
      {0, 10, 1000, 0, 10, 1000},             // exactly 1000 m: unchanged
      {0, 10, 999.9f, 5 - 5 * 1000 / 999.9f, 10, 5 + 994.9f * 1000 / 999.9f},
      {-200, 0, 3000, -200, 0, 3000},         // wide: unchanged
      {100, 300, 100, -300, 300, 700},        // no span, average away: 1000 m about 200
      {600, 300, 100, -50, 300, 950},         // upside down: 1000 m about 450
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.avg << " " << c.max);
    float min = c.min, avg = c.avg, max = c.max;
    correctHeightLimitsForTerrainGradient(min, avg, max);
    EXPECT_NEAR(min, c.wantMin, 1e-3);
    EXPECT_NEAR(avg, c.wantAvg, 1e-3);
    EXPECT_NEAR(max, c.wantMax, 1e-3);
  }
}

// Both callbacks keep the corrected limits: the 3D one in metres, the 2D one in metres / 255.
// They start with 0 to 1000 m; limits that are not finite leave the old ones, an altitude that
// is not finite shows no warning.
TEST(ShaderHeightLimits, TheTerrainCallbacksKeepTheCorrectedLimits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  OGLES2TerrainCB* terrain = new OGLES2TerrainCB();
  OGLTerrain2DCB* terrain2D = new OGLTerrain2DCB();
  const auto expectLimits = [&](float min, float max, float altitude) {
    EXPECT_FLOAT_EQ(terrain->getMinHeight(), min);
    EXPECT_FLOAT_EQ(terrain->getMaxHeight(), max);
    EXPECT_FLOAT_EQ(terrain->getAltitude(), altitude);
    EXPECT_FLOAT_EQ(terrain2D->getMinHeight(), min / 255.f);
    EXPECT_FLOAT_EQ(terrain2D->getMaxHeight(), max / 255.f);
    if (altitude == NO_WARNING_ALTITUDE) {
      EXPECT_FLOAT_EQ(terrain2D->getAltitude(), NO_WARNING_ALTITUDE);
    } else {
      EXPECT_FLOAT_EQ(terrain2D->getAltitude(), altitude / 255.f);
    }
  };
  const auto set = [&](float min, float avg, float max, float altitude) {
    terrain->setHeightLimits(min, avg, max, altitude);
    terrain2D->setHeightLimits(min, avg, max, altitude);
  };

  expectLimits(0, 1000, 0);
  set(500, 500, 500, 1040);
  expectLimits(500, 1500, 1040);
  set(100, 300, 600, 700);
  expectLimits(0, 1000, 700);
  set(nan, 300, 600, 800);
  expectLimits(0, 1000, 800);
  set(100, 300, inf, nan);
  expectLimits(0, 1000, NO_WARNING_ALTITUDE);

  terrain->drop();
  terrain2D->drop();
}

TEST(ShaderHeightLimits, LightDirectionsAreStoredAtUnitLength) {
  using irr::core::vector3df;
  OGLES2TerrainCB* terrain = new OGLES2TerrainCB();
  OGLTerrain2DCB* terrain2D = new OGLTerrain2DCB();
  const float s = 1.f / std::sqrt(3.f);
  EXPECT_TRUE(terrain->getLightDirection().equals(vector3df(s, -s, -s)));
  EXPECT_TRUE(terrain2D->getLightDirection().equals(vector3df(s, -s, -s)));
  const struct {
    vector3df in, stored;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{0, -2, 0}, {0, -1, 0}}, {{3, 0, -4}, {0.6f, 0, -0.8f}}};
  for (const auto& c : cases) {
    terrain->setLightDirection(c.in);
    terrain2D->setLightDirection(c.in);
    EXPECT_TRUE(terrain->getLightDirection().equals(c.stored)) << c.in.X << " " << c.in.Y;
    EXPECT_TRUE(terrain2D->getLightDirection().equals(c.stored)) << c.in.X << " " << c.in.Y;
  }
  terrain->drop();
  terrain2D->drop();
}

}  // namespace
