// The panels that read the panel manager's chart database: the one-value panel's next waypoint
// and height above the terrain, and the glide computer's destination, on the engine's null
// device with user elements of a real database.
#include "GliderPanel.h"
#include "IChart.h"
#include "ITerrainManager.h"
#include "OneSegmentPanel.h"
#include "PanelServicesTestContext.h"
#include "StringUtils.h"
#include "engine/NullDevice.h"
#include "records/Altitude_Data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct ChartReaders : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device, {ISensorData::ALTITUDE_DATA}};
  ActiveLeg& leg = ctx.activeLeg.emplace();

  void SetUp() override {
    ASSERT_NE(ctx.loadChart(), nullptr);
    airport = ctx.addChartElement("Type = AIRPORT\nIdent = EDXY\nName = Testfeld\nEle = 1500\n"
                                  "Long = 8.5\nLat = 47.25\n");
    unknownElevation = ctx.addChartElement(
        "Type = AIRPORT\nIdent = EDXZ\nName = Ohne Hoehe\nEle = -6000\nLong = 8\nLat = 47\n");
    waypoint = ctx.addChartElement("Type = WAYPOINT\nIdent = KOLIN\nLong = 9\nLat = 48\n");
    ASSERT_NE(airport, 0);
    ASSERT_NE(unknownElevation, 0);
    ASSERT_NE(waypoint, 0);
    leg.length = 20.0;
  }
  void TearDown() override { ctx.activeLeg.reset(); }

  // The leg to a chart element (location type 2) or, for index 0, to a free position (type 1).
  void legTo(int index) {
    leg.locationType = index ? 2 : 1;
    leg.locationChartIndex = index;
  }
  std::string nextWaypoint() {
    return convertWStringToUtf8String(oneSegmentValue(
        OneSegmentPanel::NEXTWPT, readOneSegmentInputs(OneSegmentPanel::NEXTWPT, &ctx), ctx.units));
  }

  int airport = 0, unknownElevation = 0, waypoint = 0;
};

}  // namespace

TEST_F(ChartReaders, NextWaypointAndGliderDestinationNameTheLegsElement) {
  const int missing = airport - 100;
  const struct {
    const char* what;
    int index;  // 0: a free position
    const char* next;
    const char* destination;
    bool hasElevation;
    double elevationFeet;
  } cases[] = {
      {"airport", airport, "EDXY", "EDXY", true, 1500.0},
      {"airport of unknown elevation", unknownElevation, "EDXZ", "EDXZ", false, 0.0},
      {"waypoint", waypoint, "KOLIN", "KOLIN", false, 0.0},
      {"no such element", missing, "-", "n/A", false, 0.0},
      {"free position", 0, "-", "-", false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    legTo(c.index);
    EXPECT_EQ(nextWaypoint(), c.next);
    GliderInputs in;
    readGliderLeg(&ctx, in);
    EXPECT_TRUE(in.legActive);
    EXPECT_EQ(in.distanceNM, 20.0);
    EXPECT_EQ(convertWStringToUtf8String(in.destination), c.destination);
    EXPECT_EQ(in.hasElevation, c.hasElevation);
    EXPECT_EQ(in.elevationFeet, c.elevationFeet);
  }

  // The flight plan emptied (as a vendor change does): no leg, no destination.
  ctx.activeLeg.reset();
  EXPECT_EQ(nextWaypoint(), "-");
  GliderInputs none;
  readGliderLeg(&ctx, none);
  EXPECT_FALSE(none.legActive);
  EXPECT_EQ(convertWStringToUtf8String(none.destination), "n/A");
}

TEST_F(ChartReaders, HeightAboveTerrainNeedsAKnownElevationAndTheFramesServiceTheTerrain) {
  auto altitude = std::make_unique<Altitude_Data>();
  altitude->altitude = 1000.0;
  altitude->timeStamp = 1;  // a reading
  ctx.set(std::move(altitude));
  auto agl = [&] {
    return convertWStringToUtf8String(oneSegmentValue(
        OneSegmentPanel::ALTITUDE_AGL, readOneSegmentInputs(OneSegmentPanel::ALTITUDE_AGL, &ctx),
        ctx.units));
  };
  EXPECT_EQ(agl(), "n/A") << "elevation 0 is unknown terrain";
  ctx.terrainElevation = 412.f;
  EXPECT_EQ(agl(), "590");

  ctx.panels->Render();
  ctx.panels->Render();
  EXPECT_EQ(ctx.terrainUpdates, 2);
  ctx.panels->OnMustFreeMemory();
  EXPECT_EQ(ctx.terrainMemoryFreed, 1);
  EXPECT_FALSE(ctx.panels->getTerrainManager()->isThreadPaused()) << "the pause ends";
}
