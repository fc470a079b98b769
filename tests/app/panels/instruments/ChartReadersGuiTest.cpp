// The panels that read the panel manager's chart database: the one-value panel's next waypoint
// and height above the terrain, the glide computer's destination and the ground elevation there
// that both glide panels measure their heights over, on the engine's null device with user
// elements of a real database.
#include "GlideInfoPanel.h"
#include "GliderPanel.h"
#include "IChart.h"
#include "ITerrainManager.h"
#include "OneSegmentPanel.h"
#include "PanelServicesTestContext.h"
#include "StringUtils.h"
#include "engine/NullDevice.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

// Puts five user elements into the chart and keeps one active leg that legTo() points at them. The
// elements differ in where a ground elevation can come from: their own entry, the terrain beneath
// them, or neither.
struct ChartReaders : ::testing::Test {
  NullScreen screen{800, 480};
  PanelServicesTestContext ctx{screen.device,
                               {ISensorData::ALTITUDE_DATA, ISensorData::POSITION_DATA}};
  // Refers into the context's optional leg, so neither it nor legTo() may be used once activeLeg
  // has been reset.
  ActiveLeg& leg = ctx.activeLeg.emplace();

  void SetUp() override {
    ASSERT_NE(ctx.loadChart(), nullptr);
    airport = ctx.addChartElement("Type = AIRPORT\nIdent = EDXY\nName = Testfeld\nEle = 1500\n"
                                  "Long = 8.5\nLat = 47.25\n");
    // An elevation of -6000 counts as unknown: the table in the first test expects the terrain's
    // 800 m here instead.
    unknownElevation = ctx.addChartElement(
        "Type = AIRPORT\nIdent = EDXZ\nName = Ohne Hoehe\nEle = -6000\nLong = 8\nLat = 47\n");
    waypoint = ctx.addChartElement("Type = WAYPOINT\nIdent = KOLIN\nLong = 9\nLat = 48\n");
    farWaypoint = ctx.addChartElement("Type = WAYPOINT\nIdent = FERNE\nLong = 20\nLat = 60\n");
    peak = ctx.addChartElement(
        "Type = POI\ntype = peak\nname = Kopf\nLong = 11.15\nLat = 47.45\nAlt = 1893\n");
    // legTo() takes index 0 for a free position, so an element that could not be added has to stop
    // the test here rather than turn its case into another one.
    ASSERT_NE(airport, 0);
    ASSERT_NE(unknownElevation, 0);
    ASSERT_NE(waypoint, 0);
    ASSERT_NE(farWaypoint, 0);
    ASSERT_NE(peak, 0);
    leg.length = 20.0;
  }
  void TearDown() override { ctx.activeLeg.reset(); }

  // The leg to a chart element (location type 2) or, for index 0, to a free position (type 1),
  // at the element's position or the one given.
  void legTo(int index, ChartPosition at = ChartPosition(10.0, 47.0)) {
    leg.locationType = index ? 2 : 1;
    leg.locationChartIndex = index;
    // For an index the chart does not know, the default position 10/47 stays, so such a leg still
    // lies over known terrain.
    if (IChartElement* element = index ? ctx.panels->getChart()->getChartElement(index) : nullptr)
      at = element->getPosition();
    leg.locationPosition = at;
  }
  std::string nextWaypoint() {
    return convertWStringToUtf8String(oneSegmentValue(
        OneSegmentPanel::NEXTWPT, readOneSegmentInputs(OneSegmentPanel::NEXTWPT, &ctx), ctx.units));
  }

  int airport = 0, unknownElevation = 0, waypoint = 0, farWaypoint = 0, peak = 0;
};

}  // namespace

TEST_F(ChartReaders, NextWaypointAndGliderDestinationNameTheLegsElement) {
  const int missing = airport - 100;
  // Terrain data covers the south of Germany and the Alps, not the far waypoint.
  ctx.terrainAt = [](const ChartPosition& p) -> std::optional<double> {
    if (p.longitude < 7.0 || p.longitude > 12.0 || p.latitude < 46.0 || p.latitude > 49.0)
      return std::nullopt;
    // The height follows the longitude, so the result tells which position was asked for: 800 m at
    // the unknown airport, 900 m at KOLIN, 1000 m at the default position. The airport's own 457.2
    // m cannot be mistaken for the 850 m of its terrain.
    return 100.0 * p.longitude;
  };
  const struct {
    const char* what;
    int index;  // 0: a free position
    const char* next;
    const char* destination;
    // False where neither the element nor the terrain gives a height; the elevation in that row is
    // then not compared.
    bool hasElevation;
    double elevation;  // m
  } cases[] = {
      {"airport: its own elevation", airport, "EDXY", "EDXY", true, 1500 * 0.3048},
      {"airport of unknown elevation: the terrain's", unknownElevation, "EDXZ", "EDXZ", true,
       800.0},
      {"place: its own elevation", peak, "Kopf", "Kopf", true, 1893 * 0.3048},
      {"waypoint: the terrain's", waypoint, "KOLIN", "KOLIN", true, 900.0},
      {"waypoint beyond the terrain data", farWaypoint, "FERNE", "FERNE", false, 0.0},
      {"no such element", missing, "-", "n/A", true, 1000.0},
      {"free position: the terrain's", 0, "-", "-", true, 1000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    legTo(c.index);
    EXPECT_EQ(nextWaypoint(), c.next);
    // New inputs for each row, so that no destination or elevation is left over from the row
    // before.
    GliderInputs in;
    readGliderLeg(&ctx, in);
    EXPECT_TRUE(in.legActive);
    EXPECT_EQ(in.distanceNM, 20.0);
    EXPECT_EQ(convertWStringToUtf8String(in.destination), c.destination);
    EXPECT_EQ(in.hasElevation, c.hasElevation);
    if (c.hasElevation) {
      EXPECT_NEAR(in.elevation, c.elevation, 1e-6);
    }
  }

  // The flight plan emptied (as a vendor change does): no leg, no destination.
  ctx.activeLeg.reset();
  // From here on the reference leg is dead; the readers have to cope with the empty optional.
  EXPECT_EQ(nextWaypoint(), "-");
  GliderInputs none;
  readGliderLeg(&ctx, none);
  EXPECT_FALSE(none.legActive);
  EXPECT_FALSE(none.hasElevation);
  EXPECT_EQ(convertWStringToUtf8String(none.destination), "n/A");
}

// Height left over the target is altitude minus ground elevation minus distance over ratio: 2719 -
// 457.2 - 22240 / 40 gives about +1706 m.
TEST_F(ChartReaders, TheGlideInformationMeasuresOverTheTargetsGroundAndNeedsItKnown) {
  auto altitude = std::make_unique<Altitude_Data>();
  altitude->altitude = 2719.0;
  altitude->timeStamp = 1;  // a reading
  ctx.set(std::move(altitude));
  ctx.set(std::make_unique<Position_Data>(8.5, 47.05, 1));  // 22 km south of the airport
  // Differs from the airport's 457.2 m, so the checks can tell the element's own elevation from
  // the terrain's.
  ctx.terrainAt = [](const ChartPosition&) -> std::optional<double> { return 400.0; };
  // Reads the leg again on each call and then sets the ratio by hand, so the result does not
  // depend on an aircraft or an entry.
  const auto glide = [&] {
    GlideInfoInputs in;
    readGlideInfoLeg(&ctx, in);
    in.setRatio = 40;
    return in;
  };

  legTo(airport);
  GlideInfoInputs in = glide();
  EXPECT_EQ(in.altitude, 2719.0);
  // 0.2 degrees of latitude are 12 NM or about 22.2 km; the tolerance leaves room for the earth
  // model.
  EXPECT_NEAR(in.distance, 22240.0, 50.0);
  ASSERT_TRUE(in.hasTargetElevation);
  EXPECT_NEAR(in.targetElevation, 457.2, 1e-6) << "the airport's 1500 ft";
  EXPECT_EQ(convertWStringToUtf8String(computeGlideInfo(in, ctx.units).setRatioAltitude),
            "+" + std::to_string(std::lround(2719.0 - 457.2 - in.distance / 40)));

  legTo(waypoint);
  in = glide();
  ASSERT_TRUE(in.hasTargetElevation);
  EXPECT_EQ(in.targetElevation, 400.0) << "the terrain at the waypoint";

  // The waypoint has no elevation of its own, so without terrain heights nothing remains to
  // measure over.
  ctx.terrainAt = nullptr;
  in = glide();
  EXPECT_FALSE(in.hasTargetElevation);
  EXPECT_EQ(convertWStringToUtf8String(computeGlideInfo(in, ctx.units).setRatioAltitude), "n/A")
      << "no height over the sea shown as one over the waypoint";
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
  // 1000 - 412 is 588 m, which the field shows rounded to 590.
  EXPECT_EQ(agl(), "590");

  // Two frames must bring two terrain updates, and one request for memory one release. The terrain
  // thread may be paused for that release but has to run again afterwards.
  ctx.panels->Render();
  ctx.panels->Render();
  EXPECT_EQ(ctx.terrainUpdates, 2);
  ctx.panels->OnMustFreeMemory();
  EXPECT_EQ(ctx.terrainMemoryFreed, 1);
  EXPECT_FALSE(ctx.panels->getTerrainManager()->isThreadPaused()) << "the pause ends";
}
