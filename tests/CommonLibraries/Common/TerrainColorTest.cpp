#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "TerrainColor.h"

TEST(TerrainColor, ShadesWarningsWaterAndFlatLand) {
  const struct {
    float altitude, elevation, average, maximum;
    bool warnings, classAlpha;
    uint32_t colour;
  } cases[] = {
      // Rugged terrain (maximum - average 600): brown from 0.4, grey from 0.8 of the maximum.
      {1000, 200, 400, 1000, true, false, 0xFF22250A},  // green to brown, halfway
      {1000, 700, 400, 1000, true, false, 0xFF878072},  // brown to grey, three quarters
      {1200, 900, 400, 1000, true, false, 0xFFB8B8B8},  // grey
      {1200, 900, 400, 1000, true, true, 0x00B8B8B8},   // land clear of the aircraft
      // Within 183 m below the aircraft: red under 30 m, towards yellow above.
      {1000, 990, 500, 1000, true, false, 0xFFF03232},
      {1000, 847, 400, 1000, true, true, 0xC0E2BF2F},
      {500, 900, 400, 1000, true, false, 0xFFE83030},    // terrain above the aircraft
      {1000, 990, 400, 1000, false, false, 0xFFC6C6C6},  // no warnings: plain shade
      // Water whatever the relief, and warned like land.
      {1000, 0, 400, 1000, true, false, 0xFF005091},
      {1000, 0, 400, 1000, true, true, 0x80005091},
      {20, 0, 400, 1000, true, true, 0xC0BF1424},
      {20, 0, 400, 1000, true, false, 0xFFBF1424},
      // Small relief spans the ramp over average - range .. maximum; low land is shaded less.
      {1000, 50, 50, 100, true, false, 0xFF474E14},
      {1000, 90, 100, 110, true, false, 0xFF28431B},
      {1000, 110, 100, 110, true, false, 0xFF6F4B00},
      // Flat land, and land below sea level only: the lowest colour, not 0 / 0.
      {1000, 300, 300, 300, true, false, 0xFF101B0B},
      {1000, -100, -400, 0, true, false, 0xFF28431B},
  };
  for (const auto& c : cases) {
    char text[96];
    std::snprintf(text, sizeof(text), "altitude %g elevation %g average %g maximum %g %d %d",
                  c.altitude, c.elevation, c.average, c.maximum, c.warnings, c.classAlpha);
    EXPECT_EQ(
        calcTerrainColor(c.altitude, c.elevation, c.average, c.maximum, c.warnings, c.classAlpha),
        c.colour)
        << text;
  }
}

TEST(TerrainColor, ValuesThatAreNotNumbersGiveDefinedColours) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(calcTerrainColor(1000, nan, 400, 1000, true, false), 0xFF000000u);
  // An unknown altitude warns of nothing.
  EXPECT_EQ(calcTerrainColor(nan, 900, 400, 1000, true, true), 0x00B8B8B8u);
}
