// The 2D map's traffic and read-out rules without the engine: altitude texts and colours, the
// altitude filter, the own aircraft, targets without altitude or track, the symbol size, the
// track-up placement, damaged targets, the scale bar's steps and the 5 s return.
#include "Map2DTraffic.h"

#include "AirData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN compares unequal to every value, itself included, so results that may be NaN are checked
// here through has_value or an expected fallback, not by comparing them with it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// ownAltitudeFor converts with this pressure, while the filter rows leave input.seaLevelPressure
// at its default. The two have to agree closely: the rows at 1900 and 2100 ft lie only 100 ft
// either side of the limit.
constexpr double kStandardPressure = 1013.25;

// Mode, track, panel and zoom are set before the calculations read them, and the degree area comes
// last because it is derived from the spans. The aircraft position becomes the panel centre, pixel
// (640, 400), as long as viewMode is 2.
MapView viewAt(int viewMode, double track) {
  MapView view(1280, 800, 40);
  view.aircraftPosition = ChartPosition(-121.8, 37.6);
  view.setPanelRect(0, 0, 1280, 800);
  view.viewMode = viewMode;
  view.setTrack(track);
  // Zoom is pixels per metre: 50 m per pixel makes the panel 64 km wide and 40 km high, so a
  // target at longitude -100 is far outside.
  view.zoom = 1.0 / 50.0;
  view.calculateResolutionParameters();
  view.calculateViewPortParameters();
  view.calculateDegAreaOverScreenArea();
  return view;
}

TrafficElement target(int32_t address, double lon, double lat, int32_t altitudeFt, float track,
                      const std::string& name) {
  TrafficElement t;
  t.icaoAddress = address;
  t.longitude = lon;
  t.latitude = lat;
  t.altitude = altitudeFt;
  t.track = track;
  t.name = name;
  return t;
}

// Own altitude such that a target at `altitudeFt` lies `difference` metres away.
double ownAltitudeFor(int32_t altitudeFt, double difference) {
  // Subtracting makes a positive difference mean that the target is higher than the own aircraft,
  // the same sign that altitudeText shows with a plus.
  return convertPressureAltitude2MSL(altitudeFt * 0.3048, kStandardPressure) - difference;
}

}  // namespace

TEST(Map2DTraffic, AltitudeTextsAndColours) {
  // Texts round to tens with halves away from zero, so 15 gives +20 and -15 gives -20. The plus
  // comes from the unrounded value, hence +0 for 4, but -4 loses its minus. The colour depends on
  // the distance alone: red when close (76.5), yellow at 137.5 and green from 229 on, above or
  // below.
  struct Case {
    double difference;
    const char* text;
    irr::u32 red, green;
  } cases[] = {
      {0.0, "0", 255, 0},         {4.0, "+0", 255, 0},        {-4.0, "0", 255, 0},
      {76.5, "+80", 255, 0},      {-137.5, "-140", 255, 255}, {229.0, "+230", 0, 255},
      {-1000.0, "-1000", 0, 255}, {15.0, "+20", 255, 0},      {-15.0, "-20", 255, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Map2DTraffic::altitudeText(c.difference, 1.0), c.text) << c.difference;
    const irr::video::SColor colour = Map2DTraffic::altitudeColour(c.difference, 255, 255);
    EXPECT_EQ(colour.getRed(), c.red) << c.difference;
    EXPECT_EQ(colour.getGreen(), c.green) << c.difference;
    EXPECT_EQ(colour.getBlue(), 0u);
    EXPECT_EQ(colour.getAlpha(), 255u);
  }
  // In feet: 100 m is 328 ft, to tens 330.
  EXPECT_EQ(Map2DTraffic::altitudeText(100.0, 3.2808), "+330");
}

TEST(Map2DTraffic, FilterOwnAircraftAndMissingValues) {
  // The limit itself is already hidden, in both directions: 1000 ft goes in as 304.8 m against a
  // filter given in feet. A filter of 0 or less switches filtering off.
  struct FilterCase {
    double feet;
    int filter;
    bool hidden;
  } filters[] = {{999, 1000, false},
                 {1000, 1000, true},
                 {-1000, 1000, true},
                 {50000, 0, false},
                 {50000, -5, false}};
  for (const FilterCase& c : filters) {
    EXPECT_EQ(Map2DTraffic::isFilteredOut(c.feet * 0.3048, c.filter), c.hidden) << c.feet;
  }

  // In rows with drawn false the last two columns are not evaluated, because the loop moves on
  // once the empty plan is confirmed.
  struct Case {
    const char* what;
    TrafficElement t;
    int filterFeet;
    bool withProfile;
    bool drawn;
    bool hasText;
    bool hasTrack;
  } cases[] = {
      {"inside the filter", target(1, -121.8, 37.6, 1900, 10, "A"), 1000, false, true, true, true},
      {"outside the filter", target(1, -121.8, 37.6, 2100, 10, "A"), 1000, false, false, false,
       true},
      {"filter 0 shows all", target(1, -121.8, 37.6, 30000, 10, "A"), 0, false, true, true, true},
      {"no altitude is never filtered",
       target(1, -121.8, 37.6, TrafficElement::invalidInt, 10, "A"), 1000, false, true, false,
       true},
      {"no track", target(1, -121.8, 37.6, 1000, -360.0f, "A"), 0, false, true, true, false},
      {"own address", target(0x4B1234, -121.8, 37.6, 1000, 10, "X"), 0, true, false, false, true},
      {"own name in other case", target(2, -121.8, 37.6, 1000, 10, "hb-abc"), 0, true, false, false,
       true},
      {"own address without profile", target(0x4B1234, -121.8, 37.6, 1000, 10, "X"), 0, false, true,
       true, true},
      {"own name without profile", target(2, -121.8, 37.6, 1000, 10, "HB-ABC"), 0, false, true,
       true, true},
      {"outside the view", target(3, -100.0, 37.6, 1000, 10, "A"), 0, false, false, false, true},
  };
  const MapView view = viewAt(2, 0.0);
  for (const Case& c : cases) {
    Map2DTraffic::Input input;
    // The own aircraft sits at the height of a 1000 ft target, so 1900 ft is 900 ft above it and
    // passes the 1000 ft filter, while 2100 ft is 1100 ft above and does not.
    input.ownAltitude = ownAltitudeFor(1000, 0.0);
    input.filterFeet = c.filterFeet;
    input.symbolSize = 40.0;
    // With a profile, a target is the own aircraft if either its address or its name matches, the
    // name regardless of case. Each of the two rows matches on one of them only, and without a
    // profile the same targets are drawn.
    if (c.withProfile) input.aircraft = OwnAircraft{0x4B1234u, "HB-Abc"};
    // The map key is 1 in every row, so the own address row passes only if plan compares the
    // element's icaoAddress and not the key.
    const auto symbols = Map2DTraffic::plan(view, {{1u, c.t}}, input);
    ASSERT_EQ(symbols.size(), c.drawn ? 1u : 0u) << c.what;
    if (!c.drawn) continue;
    EXPECT_EQ(symbols[0].altitudeText.has_value(), c.hasText) << c.what;
    EXPECT_EQ(symbols[0].hasTrack, c.hasTrack) << c.what;
    EXPECT_EQ(symbols[0].position, irr::core::vector2di(640, 400)) << c.what;
    // The angle is the track at the top of the screen minus the target's track, here 0 - 10 = -10.
    // Without a track it stays 0.
    EXPECT_DOUBLE_EQ(symbols[0].angle, c.hasTrack ? -10.0 : 0.0) << c.what;
    EXPECT_EQ(symbols[0].name, c.t.name);
  }
}

TEST(Map2DTraffic, SymbolSizeAndTrackUpPlacement) {
  struct Case {
    // Up to and including a ratio of 15 the full side applies, above it half. The side is cut to
    // whole pixels: 40.9 gives 40, and 20.45 gives 20.
    double ratio;
    int side;
  } sizes[] = {{15.0, 40}, {15.01, 20}, {0.0, 40}};
  for (const Case& c : sizes) {
    EXPECT_EQ(Map2DTraffic::symbolSide(40.9, c.ratio), c.side) << c.ratio;
  }
  // Converting NaN to an integer is undefined in C++, so a size that is no number has to become 0
  // before the conversion.
  EXPECT_EQ(Map2DTraffic::symbolSide(kNaN, 1.0), 0);

  // Track up at 90: a target 100 px east of the centre shows 100 px above it, a quarter of the
  // panel lower; its texture turns by track minus its own track.
  MapView view = viewAt(2, 90.0);
  // The pixel is turned into a position while the view is still north up. Mode 3 is set
  // afterwards, and then the frame must be calculated again; zoom and panel size are unchanged, so
  // the resolution step is not repeated.
  const ChartPosition east = view.calcChartPositionFromScreenCoordinates({740.0f, 400.0f}, false);
  view.viewMode = 3;
  view.calculateViewPortParameters();
  Map2DTraffic::Input input;
  input.symbolSize = 40.0;
  const auto symbols =
      Map2DTraffic::plan(view,
                         {{1u, target(1, east.longitude, east.latitude, 1000, 30, "")},
                          {2u, target(2, east.longitude, east.latitude, 1000, -360.0f, "")}},
                         input);
  ASSERT_EQ(symbols.size(), 2u);
  // From the centre row 400, 100 px up and a quarter of the 800 px panel down: 400 - 100 + 200 =
  // 500.
  EXPECT_EQ(symbols[0].position, irr::core::vector2di(640, 500));
  // 90 - 30 = 60 for the target with a track. The second target, at the same place with track
  // -360, is not turned. The symbols come in the order of the map keys.
  EXPECT_DOUBLE_EQ(symbols[0].angle, 60.0);
  EXPECT_DOUBLE_EQ(symbols[1].angle, 0.0);
  EXPECT_FALSE(symbols[1].hasTrack);
}

TEST(Map2DTraffic, DamagedTargetsDrawNothing) {
  const MapView view = viewAt(2, 0.0);
  std::map<uint32_t, TrafficElement> targets;
  const double inf = std::numeric_limits<double>::infinity();
  const double badValues[] = {kNaN, inf, -inf, 1e300, -1e300, 800.0, -400.0, -361.0};
  uint32_t address = 0;
  // The address selects the damage: its remainder by 8 picks the value, the next two bits the
  // field. Address 13 puts 800 into the latitude. The 32 combinations repeat eight times to fill
  // 256 targets.
  while (targets.size() < 256) {
    const double bad = badValues[address % 8];
    TrafficElement t = target(int32_t(address), -121.8, 37.6, 1000, 10, "BAD");
    switch ((address / 8) % 4) {
      case 0:
        t.longitude = bad;
        break;
      case 1:
        t.latitude = bad;
        break;
      case 2:
        t.track = float(bad);
        break;
      default:
        // Unlike TrafficElement::invalidInt, which leaves a target drawn without a text, altitudes
        // this far out remove the target altogether.
        t.altitude = address % 2 ? 600000 : -2000000000;
        break;
    }
    targets[address++] = t;
  }
  Map2DTraffic::Input input;
  input.symbolSize = 40.0;
  EXPECT_TRUE(Map2DTraffic::plan(view, targets, input).empty());

  // A pressure that turns the altitude into no number leaves a target without text, shown.
  input.seaLevelPressure = kNaN;
  const auto symbols =
      Map2DTraffic::plan(view, {{1u, target(1, -121.8, 37.6, 1000, 10, "A")}}, input);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_FALSE(symbols[0].altitudeText.has_value());
}

TEST(Map2DTraffic, ScaleBarSteps) {
  // The nearest step wins, and a value halfway between two takes the smaller: 1.5 gives 1.0, 3.5
  // gives 2 and 4.0 gives 5. Steps up to 1 carry one decimal in the text, from 2 on none. NaN ends
  // at 0.1 like a value that is too small.
  struct Case {
    double x;
    const char* text;
  } cases[] = {{0.05, "0.1"}, {0.15, "0.1"}, {0.16, "0.2"},  {1.5, "1.0"},
               {3.5, "2"},    {4.0, "5"},    {1500, "1000"}, {kNaN, "0.1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Map2DTraffic::scaleBarText(Map2DTraffic::scaleBarValue(c.x)), c.text) << c.x;
  }
}

TEST(Map2DTraffic, FreeModeReturnsAfterMoreThanFiveSeconds) {
  // Times are unsigned milliseconds whose difference survives the counter's wrap. The last input
  // at 0xFFFFFFFF - 999 lies 1000 ms before the wrap, so 4000 is exactly 5000 ms later and not
  // enough, while 4002 is 5002 ms later and returns.
  struct Case {
    uint32_t now, last;
    bool back;
  } cases[] = {{15000, 10000, false},
               {15001, 10000, true},
               {4000, 0xFFFFFFFFu - 999, false},
               {4002, 0xFFFFFFFFu - 999, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Map2DTraffic::shallReturnToFollowMode(c.now, c.last), c.back) << c.now;
  }
}
