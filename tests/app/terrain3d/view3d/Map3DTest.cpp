// The 3D view's settings and the rules of its frame, apart from the engine.
#include "IniFile.h"
#include "Map3DFactory.h"
#include "Map3DSettings.h"
#include "Map3DView.h"
#include "UnitConverter.h"
#include "records/traffic/TrafficElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using irr::video::SColor;

namespace {

// Checks the rules of the 3D view that need no window. Setup text passes through the settings'
// reader or the factory, and the layer switches are written back and read again. The frame's
// rules, from camera placement to traffic and warning colours, are plain functions called with
// numbers. The tests share only this helper, which wraps a body in the section P0, so readers must
// be given that same name.
IniFile section(const std::string& body) {
  IniFile ini;
  ini.setFromString("[P0]\n" + body);
  return ini;
}

}  // namespace

// Each row gives one section body and the five values that must come out, whether a key is usable,
// missing or refused.
TEST(Map3DSettings, ReadsTheSectionAndFallsBackToTheDefaultsForUnusableRanges) {
  struct Case {
    const char* body;
    int speed, alt, vspeed, track;
    double ratio;
  };
  // The rows pin the limits: 1 is the smallest range accepted, and a track range may reach 359 but
  // not 360, which falls back to 40. A ratio must be finite and above 0, so nan, inf and -0.2 all
  // give 0.3. Text without a number, like x, counts as unusable too.
  const Case cases[] = {
      {"speedRange = 60\naltRange = 1000\nvSpeedRange = 2000\ntrackRange = 90\n"
       "pfdVertRatio = 0.5\n",
       60, 1000, 2000, 90, 0.5},
      // Missing keys: a range of 0 divided the tapes, a ratio of 0 too.
      {"", 40, 400, 400, 40, 0.3},
      {"speedRange = 0\naltRange = -5\nvSpeedRange = x\ntrackRange = 360\npfdVertRatio = 0\n", 40,
       400, 400, 40, 0.3},
      {"speedRange = 1\naltRange = 1\nvSpeedRange = 1\ntrackRange = 359\npfdVertRatio = nan\n", 1,
       1, 1, 359, 0.3},
      {"trackRange = 1\npfdVertRatio = inf\n", 40, 400, 400, 1, 0.3},
      {"pfdVertRatio = -0.2\n", 40, 400, 400, 40, 0.3},
  };
  for (const Case& c : cases) {
    Map3DSettings s;
    s.speedRange = 77;  // a value read before does not stay
    const IniFile ini = section(c.body);
    s.read(ini, "P0");
    EXPECT_EQ(s.speedRange, c.speed) << c.body;
    EXPECT_EQ(s.altRange, c.alt) << c.body;
    EXPECT_EQ(s.vSpeedRange, c.vspeed) << c.body;
    EXPECT_EQ(s.trackRange, c.track) << c.body;
    EXPECT_DOUBLE_EQ(s.pfdVertRatio, c.ratio) << c.body;
  }
}

TEST(Map3DSettings, SwitchesAreOnForANonZeroLeadingNumberAndOffWhenMissing) {
  Map3DFactory factory(nullptr);
  // Held by reference on purpose: the checks after the load see the new values only because the
  // factory changes its settings in place.
  const Map3DSettings& s = factory.getSettings();
  // A factory that has read nothing holds its own defaults.
  EXPECT_FALSE(s.useSkyBox);
  // A factory's own defaults are not the values for missing keys: lowIFR starts on here, yet turns
  // off below once a section without that key is loaded.
  EXPECT_TRUE(s.layers.terrain);
  EXPECT_TRUE(s.layers.lowIFR);
  EXPECT_TRUE(s.renderTrueAirspeed);

  // Only the leading number counts: 2 and 1x switch on, while yes and an empty value have no
  // number and switch off.
  IniFile ini = section(
      "useSkyBox = 2\nrenderSpeedBar = yes\nterrain = 1x\nglider = 1\n"
      "closed = 0\nrenderBank = \nhighIFR = 4294967296\n");
  factory.loadSetupFromIni(&ini, "P0");
  EXPECT_TRUE(s.useSkyBox);
  EXPECT_FALSE(s.renderSpeedBar);
  EXPECT_TRUE(s.layers.terrain);
  EXPECT_TRUE(s.layers.glider);
  EXPECT_FALSE(s.layers.closed);
  EXPECT_FALSE(s.renderBank);
  EXPECT_FALSE(s.layers.highIFR) << "the low 32 bits are 0";
  EXPECT_FALSE(s.layers.lowIFR) << "missing";
  EXPECT_FALSE(s.renderTrueAirspeed) << "missing";
  // The fixed values of every view.
  EXPECT_EQ(s.viewRange, 25000.0);
  EXPECT_EQ(s.modelSize, 20.0f);
  EXPECT_EQ(s.pfdColor, SColor(0xFF808080));
  // Compared exactly: the value is 1/7 rounded to nine decimals, so replacing it by 1.0 / 7.0
  // would fail.
  EXPECT_EQ(s.tapeWidthRatio, 0.142857143);
  EXPECT_EQ(factory.getName(), "3D-Map");
}

TEST(Map3DSettings, TheEditorGetsTheTwentyTwoFieldsInOrder) {
  const std::wstring& table = Map3DFactory::fieldTable();
  // Every field ends with a semicolon, the last one too, so the count of semicolons is the count
  // of fields. A semicolon inside a label would break it.
  EXPECT_EQ(std::count(table.begin(), table.end(), L';'), 22);
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // table's beginning.
  EXPECT_EQ(table.rfind(L"useSkyBox,Skybox,1,BOOLEAN;", 0), 0u);
  // The labels are compared letter by letter, spelling and trailing spaces included.
  for (const wchar_t* field :
       {L"pfdVertRatio,Aspect Ratio of vertical PFD bars: ,0.3,DOUBLE;",
        L"vSpeedRange,Verical Speedrange of the Vertical SpeedBar [feet/min]: ,400,INT;",
        L"terrain,Terrain & Obstacles,1,BOOLEAN;lowObstacles,Low Obstacles,0,BOOLEAN;",
        L"standAlone,standalone Fixes,0,BOOLEAN;glider,Render UL/Gliderports,0,BOOLEAN;"})
    EXPECT_NE(table.find(field), std::wstring::npos) << field;
  const std::wstring last = L"renderTrueAirspeed,Render True Airspeed (if available),1,BOOLEAN;";
  EXPECT_EQ(table.substr(table.size() - last.size()), last);
}

TEST(Map3DSettings, WritingBackStoresElevenKeysAndMakesTheCurrentLayersTheOwn) {
  Map3DLayers layers;
  Map3DLayerSwitches switches(layers);
  // A preference profile in effect.
  switches.current.terrain = false;
  switches.current.heliports = true;
  switches.current.standAlone = true;
  IniFile ini = section("speedRange = 60\n");
  // The two flags differ so that a swap would show: the first is stored as renderTrueMagHeading,
  // the second as renderTrueAirspeed.
  switches.applyCurrentConfiguration(ini, "P0", true, false);
  // Nine layers and two readout switches. The lowIFR entry is 1 because it is on by default and
  // the profile above leaves it alone.
  const char* expected[][2] = {{"terrain", "0"},
                               {"lowObstacles", "0"},
                               {"privateAirports", "0"},
                               {"heliports", "1"},
                               {"glider", "0"},
                               {"closed", "0"},
                               {"lowIFR", "1"},
                               {"highIFR", "0"},
                               {"standAlone", "1"},
                               {"renderTrueMagHeading", "1"},
                               {"renderTrueAirspeed", "0"}};
  for (const auto& kv : expected) EXPECT_EQ(ini.get("P0", kv[0]), kv[1]) << kv[0];
  EXPECT_EQ(ini.get("P0", "speedRange"), "60") << "the other keys change only through setup";
  EXPECT_EQ(switches.own, switches.current);
  // What was written reads back as the same layers.
  Map3DSettings read;
  read.read(ini, "P0");
  EXPECT_EQ(read.layers, switches.current);
}

TEST(Map3DView, TheCameraStandsTwoMetresAboveTheTerrainOnlyJustBelowIt) {
  struct Case {
    double altitude;
    float elevation, expected;
  };
  // An altitude of 1001 m is above the ground but less than 2 m above it, so it is lifted as well.
  // The rows place the lower limit only somewhere between 10 m and 30 m below the terrain.
  const Case cases[] = {
      {990.0, 1000.f, 1002.f},  // 10 m below: 2 m above
      {970.0, 1000.f, 970.f},   // 30 m below: where it is
      {1001.0, 1000.f, 1002.f},
      {1500.0, 1000.f, 1500.f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(map3d::cameraAltitude(c.altitude, c.elevation), c.expected) << c.altitude;
}

TEST(Map3DView, ChaseAndPilotCameras) {
  // Heading 90°, chase distance 0, model size 20: 40 m west of the aircraft, looking at it.
  map3d::CameraPose chase = map3d::chaseCamera(90.0, 0.0, 20.f, 0.f, 0.f, 500.f);
  // X points east, Z north and Y up, with the aircraft at X = Z = 0. The camera stands 2 x 20 + 0
  // = 40 m behind; at heading 90° that lies wholly along X, leaving Z at 0 but for rounding, hence
  // the tolerance.
  EXPECT_NEAR(chase.position.X, -40.f, 1e-3);
  EXPECT_NEAR(chase.position.Z, 0.f, 1e-3);
  EXPECT_FLOAT_EQ(chase.position.Y, 500.f);
  EXPECT_EQ(chase.target, irr::core::vector3df(0.f, 500.f, 0.f));
  EXPECT_EQ(chase.up, irr::core::vector3df(0.f, 1.f, 0.f));
  // The factory's chase distance (1 - 2 x 20) at heading 0: 1 m behind, to the south.
  chase = map3d::chaseCamera(0.0, -39.0, 20.f, 0.f, 0.f, 0.f);
  EXPECT_NEAR(chase.position.Z, -1.f, 1e-4);
  // Pitched up by the user: the camera rises above the aircraft.
  chase = map3d::chaseCamera(0.0, 0.0, 20.f, 0.f, -30.f, 0.f);
  EXPECT_NEAR(chase.position.Y, -20.f, 1e-3);

  // The identity attitude: north (+z) with up +y.
  const map3d::CameraPose pilot = map3d::pilotCamera(Matrix3x3(), 300.f);
  EXPECT_EQ(pilot.position, irr::core::vector3df(0.f, 300.f, 0.f));
  // The target is one metre ahead of the camera along the nose, so it must carry the same altitude
  // as the position.
  EXPECT_EQ(pilot.target, irr::core::vector3df(0.f, 300.f, 1.f));
  EXPECT_EQ(pilot.up, irr::core::vector3df(0.f, 1.f, 0.f));

  Matrix3x3 broken;
  EXPECT_TRUE(map3d::isFinite(broken));
  // One bad element off the diagonal is enough to reject the whole attitude.
  broken.e12 = std::nan("");
  EXPECT_FALSE(map3d::isFinite(broken));
}

TEST(Map3DView, TrafficLabelsGiveTheRelativeAltitudeToTensWithItsSign) {
  units::UnitConverter feet(true), metres(false);
  EXPECT_EQ(feet.getDefaultUnit(units::ALTITUDE), uint32_t(units::FEET));
  // The difference goes in as metres and is converted before rounding: 212 ft becomes 210.
  EXPECT_EQ(map3d::relativeAltitudeLabel(212 * 0.3048, feet), L"+210");
  // Rounding goes to the nearest ten: -3 gives 0, written with a plus, while -6 gives -10. Cutting
  // off digits would turn -6 into 0, rounding down would turn -3 into -10.
  EXPECT_EQ(map3d::relativeAltitudeLabel(-3.0, metres), L"+0");
  EXPECT_EQ(map3d::relativeAltitudeLabel(-6.0, metres), L"-10");
  EXPECT_EQ(map3d::relativeAltitudeLabel(-1000.0 * 0.3048, feet), L"-1000");
}

TEST(Map3DView, TrafficWithinTwentyFiveMilesShowsItsModelOnlyWithATrack) {
  const ChartPosition aircraft(11.25, 47.5);
  // One nautical mile is about 0.01666 degrees here. Targets lie due north on the aircraft's
  // meridian, so their distance depends on latitude alone.
  const double nm = 1852.0 / 111194.94;  // degrees of latitude
  // The default address and empty name match neither identity of the own aircraft, so a row is
  // taken for it only when it sets one of them.
  auto target = [&](double northNm, float track, int32_t icao = 0x123456, const char* name = "") {
    TrafficElement t;
    t.icaoAddress = icao;
    t.name = name;
    t.longitude = aircraft.longitude;
    t.latitude = aircraft.latitude + northNm * nm;
    t.altitude = 3500;
    t.track = track;
    return t;
  };
  const std::optional<OwnAircraft> own = OwnAircraft{0xABCDEF, "D-EFGH"};
  using D = map3d::TrafficDrawing;
  struct Case {
    const char* what;
    TrafficElement t;
    D expected;
  };
  // This and the next two targets would get model and marker at 5 NM; each spoils a single field,
  // so that field alone decides the result.
  TrafficElement noAltitude = target(5, 90.f);
  noAltitude.altitude = TrafficElement::invalidInt;
  TrafficElement noPosition = target(5, 90.f);
  noPosition.longitude = TrafficElement::NO_POSITION;
  TrafficElement nan = target(5, 90.f);
  // Comparisons with NaN are false, so a test for "farther than 25 miles" alone would let this
  // target through.
  nan.latitude = std::nan("");
  // A track of -360 stands for none and costs the target its model but not its marker. The own
  // aircraft is recognised by either identity alone, and its call sign regardless of upper or
  // lower case.
  const Case cases[] = {
      {"5 NM with a track", target(5, 90.f), D::MODEL_AND_MARKER},
      {"24.9 NM", target(24.9, 90.f), D::MODEL_AND_MARKER},
      {"25.5 NM", target(25.5, 90.f), D::NONE},
      {"no track", target(5, -360.f), D::MARKER},
      {"no altitude", noAltitude, D::NONE},
      {"no position", noPosition, D::NONE},
      {"a position that is no number", nan, D::NONE},
      {"the own aircraft by address", target(0.01, 90.f, 0xABCDEF), D::NONE},
      {"the own aircraft by call sign", target(0.01, 90.f, 0x111111, "d-efgh"), D::NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map3d::trafficDrawing(c.t, aircraft, own), c.expected) << c.what;
  // The same target as in the row for the own address, which gave nothing there.
  EXPECT_EQ(map3d::trafficDrawing(target(0.01, 90.f, 0xABCDEF), aircraft, std::nullopt),
            D::MODEL_AND_MARKER)
      << "without a current aircraft nothing is the own one";
}

TEST(Map3DView, OwnShipColoursFollowTheWarningLevelInEachPalette) {
  struct Case {
    int level;
    bool plain;
    irr::u32 colour;
  };
  const Case cases[] = {{0, true, 0xFF808080},  {1, true, 0xFF808000},  {2, true, 0xFF800000},
                        {0, false, 0xFFFFFFFF}, {1, false, 0xFFFFFF00}, {2, false, 0xFFFE0000}};
  // A failure prints level and palette run together: 21 is level 2 in the plain palette.
  for (const Case& c : cases)
    EXPECT_EQ(map3d::ownShipColour(c.level, c.plain).color, c.colour) << c.level << c.plain;
  // The heading source alone at level 2 makes the frame's level 2.
  EXPECT_EQ(map3d::worstWarningLevel(0, 2, 0, 0), 2);
  EXPECT_EQ(map3d::worstWarningLevel(1, 0, 0, 0), 1);
  EXPECT_EQ(map3d::worstWarningLevel(0, 0, 0, 0), 0);
  // Body materials by their colour, alpha ignored; each palette recognises its own colours,
  // so a recoloured body is found again at the next level.
  EXPECT_TRUE(map3d::isOwnShipBodyColour(SColor(0x10808080), true));
  // The plain palette also accepts white, which it never paints itself; the other palette does not
  // accept the plain grey in return.
  EXPECT_TRUE(map3d::isOwnShipBodyColour(SColor(0xFFFFFFFF), true));
  EXPECT_FALSE(map3d::isOwnShipBodyColour(SColor(0xFF202020), true));
  EXPECT_TRUE(map3d::isOwnShipBodyColour(SColor(0xFFFE0000), false));
  EXPECT_FALSE(map3d::isOwnShipBodyColour(SColor(0xFF808080), false));
  // Runs through all six pairs of level and palette, so a colour changed in the painting function
  // but not in the recognising one fails here.
  for (int level = 0; level < 3; ++level)
    for (bool plain : {true, false})
      EXPECT_TRUE(map3d::isOwnShipBodyColour(map3d::ownShipColour(level, plain), plain));
}

TEST(Map3DView, TerrainWarningColoursAreOffUpTo15Knots) {
  EXPECT_FALSE(map3d::terrainWarningColoursEnabled(true, 15.0));
  EXPECT_TRUE(map3d::terrainWarningColoursEnabled(true, 15.1));
  // A measured speed of 0 switches the colours off, while the same 0 without a record below leaves
  // them on: the first argument decides whether the speed counts at all.
  EXPECT_FALSE(map3d::terrainWarningColoursEnabled(true, 0.0));
  EXPECT_TRUE(map3d::terrainWarningColoursEnabled(false, 0.0)) << "no ground speed record";
}
