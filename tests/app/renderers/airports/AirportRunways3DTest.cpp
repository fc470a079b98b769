// What the airport's 3D runways compute without an engine: the number texture, the model's
// scale and the one visibility rule the static bytes and the loaded airport share.
#include "AirportElement.h"
#include "AirportRunways3D.h"
#include "Map3DSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// A number in the name wins over the bearing and is taken modulo 36: "27" at 180 gives 27, not 18,
// "36L" gives 0 and "99" gives 99 - 72 = 27. With an empty name the bearing is rounded to tens,
// halves upwards, then wrapped: 354.9 gives 35, while 355 gives 36 and so 0.
TEST(AirportRunways3D, TextureIndexFromTheNameElseTheBearing) {
  const struct {
    double bearing;
    const char* name;
    int index;
  } cases[] = {
      {4.0, "", 0},      {5.0, "", 1},       {355.0, "", 0},     {354.9, "", 35},
      {90.0, "", 9},     {359.99, "", 0},    {0.0, "", 0},       {180.0, "27", 27},
      {3.0, "36L", 0},   {90.0, "09", 9},    {90.0, "9", 9},     {90.0, "X9", 9},
      {270.0, "27R", 27}, {10.0, "99", 27},  {-5.0, "", 0},      {720.0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.bearing));
    EXPECT_EQ(AirportRunways3D::textureIndex(c.bearing, c.name), c.index);
  }
  // Converting NaN to an integer is undefined in C++, so it has to be caught before any cast; the
  // result is the index of north.
  EXPECT_EQ(AirportRunways3D::textureIndex(std::nan(""), ""), 0);
}

// X is 50 plus the width in metres, with a floor of 10: 100 ft gives 50 + 30.48 = 80.48, and -200
// ft would give -10.96, so the floor applies. Z is the length with the same floor, and Y stays at
// 10.
TEST(AirportRunways3D, ModelScaleKeepsWidthAndLengthAboveTheirFloors) {
  const struct {
    int width;  // feet
    double length;
    float x, z;
  } cases[] = {
      {0, 1000.0, 50.f, 1000.f},        {100, 1000.0, 80.48f, 1000.f},
      {-200, 9.99, 10.f, 10.f},         {-1, 0.0, 49.6952f, 10.f},
      {-2147483647, 2500.0, 10.f, 2500.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const irr::core::vector3df s = AirportRunways3D::modelScale(c.width, c.length);
    EXPECT_NEAR(s.X, c.x, 1e-3f);
    EXPECT_EQ(s.Y, 10.f);
    EXPECT_NEAR(s.Z, c.z, 1e-3f);
  }
}

TEST(AirportRunways3D, VisibilityRuleByLayer) {
  // The table relies on a default Map3DLayers having these four layers off.
  Map3DLayers none, all;
  all.heliports = all.privateAirports = all.glider = all.closed = true;
  // Six bools in a row are told apart by position only, so the rows below must keep this parameter
  // order.
  auto flags = [](bool closed, bool heli, bool prv, bool glider, bool towered, bool noRunways) {
    AirportFlags f;
    f.closed = closed;
    f.heliport = heli;
    f.isPrivate = prv;
    f.glider = glider;
    f.towered = towered;
    f.noRunways = noRunways;
    return f;
  };
  const struct {
    const char* what;
    AirportFlags f;
    bool shownWithoutLayers;
  } cases[] = {
      {"plain field", flags(false, false, false, false, false, false), true},
      {"heliport without runways", flags(false, true, false, false, false, true), false},
      {"heliport with a runway", flags(false, true, false, false, false, false), true},
      {"private", flags(false, false, true, false, false, false), false},
      {"glider site", flags(false, false, false, true, false, false), false},
      {"towered glider site", flags(false, false, false, true, true, false), true},
      {"closed", flags(true, false, false, false, false, false), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isAirportShownIn3D(c.f, none, false), c.shownWithoutLayers);
    EXPECT_TRUE(isAirportShownIn3D(c.f, all, false));
    EXPECT_TRUE(isAirportShownIn3D(c.f, none, true)) << "a target is always shown";
  }
  // Each layer lifts only its own reason for hiding, so an airport with two reasons needs both
  // layers.
  Map3DLayers onlyHeli;
  onlyHeli.heliports = true;
  EXPECT_FALSE(isAirportShownIn3D(flags(false, true, true, false, false, true), onlyHeli, false))
      << "a private heliport also needs the private layer";
}

// For every flag combination the static bytes the airport writes give the filter the same
// answer as the loaded airport, under every layer set, target or not: the pre-filter never
// drops what the drawing would show.
TEST(AirportRunways3D, StaticBytesDecideAsTheLoadedAirport) {
  for (int bits = 0; bits < 128; ++bits) {
    AirportElement airport;
    airport.closed = bits & 1;
    airport.heliport = bits & 2;
    airport.isPrivate = bits & 4;
    airport.glider = bits & 8;
    airport.towered = bits & 16;
    airport.military = bits & 32;
    // Bit 64 stands for a runway rather than a flag, so heliports occur both with and without one;
    // flags 66 in a failure message means a heliport with a runway.
    if (bits & 64) airport.runways.emplace_back();
    unsigned char bytes[3] = {};
    airport.writeStaticData(bytes);
    const AirportFlags loaded = airportFlagsOf(airport);
    // The filter decodes byte 1 alone, so whatever the visibility rule needs must fit in it.
    const AirportFlags stored = airportFlagsFromStaticByte(bytes[1]);
    for (int layerBits = 0; layerBits < 16; ++layerBits) {
      Map3DLayers layers;
      layers.heliports = layerBits & 1;
      layers.privateAirports = layerBits & 2;
      layers.glider = layerBits & 4;
      layers.closed = layerBits & 8;
      for (bool target : {false, true}) {
        // ASSERT ends the test at the first mismatch, which avoids repeating one fault across up
        // to 128 * 16 * 2 = 4096 comparisons.
        ASSERT_EQ(isAirportShownIn3D(stored, layers, target),
                  isAirportShownIn3D(loaded, layers, target))
            << "flags " << bits << " layers " << layerBits << " target " << target;
      }
    }
  }
}
