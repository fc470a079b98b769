// Libraries: veltrin_test_panels
// The 3D view on a real OpenGL window over the terrain service on a cone written by terrtool,
// with the aircraft's attitude, position and altitude from a scripted sensor.
#include "ChartServices.h"
#include "Geodesy.h"
#include "IChartElementRenderer.h"
#include "IrrCompat.h"
#include "Map3D.h"
#include "Map3DOverlayGeometry.h"
#include "Map3DSettings.h"
#include "Map3DTestContext.h"
#include "MaterialManager.h"
#include "MaterialManagerServices.h"
#include "MaterialServices.h"
#include "OGLES2TerrainCB.h"
#include "PanelServicesTestContext.h"
#include "RunProgram.h"
#include "TerrainManager.h"
#include "WaitUntil.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/GroundSpeed_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using irr::core::recti;
using irr::video::SColor;

namespace {

// An attitude as a source fills it: stamped, so that it is a reading and no placeholder.
std::unique_ptr<Attitude_Data> attitudeReading(const Matrix3x3& m) {
  auto record = std::make_unique<Attitude_Data>(m);
  record->timeStamp = 1;
  return record;
}

const std::string terrtool = VELTRIN_BIN_DIR "/../tools/bin/terrtool";

bool isBackground(SColor c) {
  return colourNear(c, SColor(255, 0, 0, 0), 12);
}

// The proximity warning's red to yellow: strong red, little blue. The relief's lit browns
// (red up to about 150) are not warnings.
bool isWarning(SColor c) {
  return c.getRed() > 170 && c.getBlue() < 70 && c.getRed() > c.getBlue() + 120;
}

// 1000 m over 47.5 N 11.5 E, heading north; no terrain lies there.
void placeWithoutTerrain(Map3DTestContext& ctx) {
  ctx.set(std::make_unique<Position_Data>(11.5, 47.5, 1));
  ctx.set(std::make_unique<Altitude_Data>(1000.0, 1));
  ctx.set(std::make_unique<Heading_Data>(0.0, 1));
}

// The pilot view's symbology alone over a black background: no terrain, tapes or heading
// readout, the bank display when asked for.
Map3DSettings symbologyOnly(bool bank) {
  Map3DSettings settings;
  settings.background = SColor(255, 0, 0, 0);
  settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
  settings.renderTrackBar = settings.renderTrueMagHeading = false;
  settings.renderBank = bank;
  return settings;
}

// One frame of the whole 640 x 400 window at this attitude, kept as png; the caller drops it.
irr::video::IImage* pilotFrame(Map3DTestContext& ctx, Map3D& map,
                               std::unique_ptr<Attitude_Data> attitude, const std::string& png) {
  ctx.set(std::move(attitude));
  ctx.sensors.manager->Update();
  irr::video::IVideoDriver* driver = ctx.device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 40, 40, 40), 1.f,
                     0);
  map.render(recti(0, 0, 640, 400));
  irr::video::IImage* img = captureFrame(driver, png.c_str());
  driver->endScene();
  return img;
}

}  // namespace

TEST(Map3DWindow, PilotViewShowsSkyAboveTerrainBelowAndWarnsNearTheSummit) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    // A cone of 2000 m over the leaf 11° to 12° E, 47° to 48° N, with its overview levels.
    const std::string terrain = ctx.getPath("Terrain/");
    ToolRun run = runCaptured({terrtool, "generate", terrain, "11", "47", "12", "48", "--cone",
                               "11.5", "47.5", "2000", "15"},
                              ctx.storage / "terrtool.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    run = runCaptured({terrtool, "rebuild", terrain, "--cores", "2"}, ctx.storage / "terrtool.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    ctx.makeTerrainManager = [&ctx](const std::string& path, bool check, int type, int capacity) {
      return makeTerrainManager(&ctx, path, check, type, capacity);
    };
    // 2.5 km south of the summit, 60 m above it, looking north and down by 10°.
    const double pitch = 10.0 / 57.29577950560105;  // nose down
    const Matrix3x3 attitude = createPitchMatrix(pitch);
    ctx.set(std::make_unique<Position_Data>(11.5, 47.5 - 2500.0 / 111194.94, 1));
    ctx.set(std::make_unique<Altitude_Data>(2060.0, 1));
    ctx.set(std::make_unique<Heading_Data>(0.0, 1));
    ctx.set(attitudeReading(attitude));
    ctx.sensors.manager->Update();
    ASSERT_NE(ctx.loadChart(), nullptr);
    auto* service = dynamic_cast<TerrainManager*>(ctx.panels->getTerrainManager());
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(waitUntil([&] {
      service->Update();
      return !service->isWholeMeshUndefined() && service->getCurrentElevation() != 0.f;
    })) << "the terrain thread never built the near mesh";

    // The scene alone: the flight-data overlay's safety marker would count as a warning.
    Map3DSettings settings;
    settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
    settings.renderTrackBar = settings.renderBank = false;
    Map3D map(&ctx, settings);
    ASSERT_NE(map.getNearTerrainNode(), nullptr) << "the near mesh taken at construction";
    EXPECT_EQ(map.getViewMode(), Map3D::PILOT);

    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const recti rect(0, 0, 640, 400);
    auto frame = [&](const char* png) {
      ctx.sensors.manager->Update();
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 40, 40, 40),
                         1.f, 0);
      map.render(rect);
      irr::video::IImage* img = captureFrame(driver, png);
      driver->endScene();
      return img;
    };

    irr::video::IImage* near = frame("map3d_pilot_near_summit.png");
    ASSERT_NE(near, nullptr);
    // The horizon lies 10° above the middle: the top rows are sky, the bottom rows terrain.
    // The pilot view's pitch ladder stands in the sky in grey and white.
    const recti top(0, 0, 640, 60), bottom(0, 300, 640, 400);
    const auto isGrey = [](SColor c) {
      const int r = int(c.getRed()), g = int(c.getGreen()), b = int(c.getBlue());
      return std::abs(r - g) < 16 && std::abs(g - b) < 16;
    };
    EXPECT_EQ(countPixels(near, top, [&](SColor c) { return !isBackground(c) && !isGrey(c); }),
              0);
    EXPECT_EQ(countPixels(near, bottom, isBackground), 0);
    ASSERT_NE(ctx.materials.terrainCallback, nullptr);
    EXPECT_FLOAT_EQ(ctx.materials.terrainCallback->getAltitude(), 2060.f);
    EXPECT_GE(ctx.materials.terrainCallback->getMaxHeight(), 1900.f);
    const int warned = countPixels(near, rect, isWarning);
    EXPECT_GT(warned, 500) << "the summit within 183 m below is red to yellow";

    // At 15.0 kt the aircraft taxis: no warning colours; at 15.1 kt they are back.
    ctx.set(std::make_unique<GroundSpeed_Data>(15.0, 2));
    irr::video::IImage* taxiing = frame("map3d_pilot_15kt.png");
    ASSERT_NE(taxiing, nullptr);
    EXPECT_LT(countPixels(taxiing, rect, isWarning), warned / 20);
    ctx.set(std::make_unique<GroundSpeed_Data>(15.1, 3));
    irr::video::IImage* flying = frame("map3d_pilot_15_1kt.png");
    ASSERT_NE(flying, nullptr);
    EXPECT_GT(countPixels(flying, rect, isWarning), warned / 2);
    taxiing->drop();
    flying->drop();

    // 3 km higher no terrain lies within 183 m below: no warning colours.
    ctx.set(std::make_unique<Altitude_Data>(5060.0, 2));
    irr::video::IImage* high = frame("map3d_pilot_high.png");
    ASSERT_NE(high, nullptr);
    EXPECT_LT(countPixels(high, rect, isWarning), warned / 20);
    near->drop();
    high->drop();

    // Steep attitudes, upright and inverted, 60 m above the summit: the camera looks where the
    // nose points, into the empty sky in a climb, at the ground in a dive, whatever the bank.
    ctx.set(std::make_unique<Altitude_Data>(2060.0, 3));
    // Above and below the centre symbol, whose outline is dark.
    const recti aboveNose(260, 110, 380, 180), belowNose(260, 220, 380, 290);
    const struct {
      const char* png;
      double pitch, roll;
    } steep[] = {
        {"map3d_pilot_climb_60.png", 60, 0},
        {"map3d_pilot_climb_80.png", 80, 0},
        {"map3d_pilot_dive_60.png", -60, 0},
        {"map3d_pilot_climb_60_bank_120.png", 60, 120},
        {"map3d_pilot_dive_60_bank_120.png", -60, 120},
        {"map3d_pilot_climb_89_8_bank_179_8.png", 89.8, 179.8},
        {"map3d_pilot_dive_89_8_bank_179_8.png", -89.8, 179.8},
    };
    for (const auto& c : steep) {
      SCOPED_TRACE(c.png);
      ctx.set(attitudeRecord(c.pitch, c.roll));
      irr::video::IImage* img = frame(c.png);
      ASSERT_NE(img, nullptr);
      for (const recti& r : {aboveNose, belowNose}) {
        const int sky = countPixels(img, r, isBackground);
        if (c.pitch > 0)
          EXPECT_GT(sky, r.getArea() * 3 / 4) << "sky around the nose";
        else
          EXPECT_EQ(sky, 0) << "ground around the nose";
      }
      img->drop();
    }

    // A NaN attitude counts as no record: the chase view, with the model where it exists.
    Matrix3x3 broken = attitude;
    broken.e11 = std::nan("");
    ctx.set(attitudeReading(broken));
    ctx.set(std::make_unique<Position_Data>(std::nan(""), 47.0, 3));
    irr::video::IImage* chase = frame("map3d_nan_attitude.png");
    ASSERT_NE(chase, nullptr);
    const irr::core::vector3df camera = map.getCamera()->getPosition();
    EXPECT_TRUE(std::isfinite(camera.X) && std::isfinite(camera.Y) && std::isfinite(camera.Z));
    EXPECT_NEAR(map.getPosition().latitude, 47.5 - 2500.0 / 111194.94, 1e-9)
        << "the position of the last good record";
    chase->drop();
  }
  device->drop();
}

// The pilot view's pitch ladder holds only rungs in sight of the nose. A rung at right angles
// to the line of sight (nose 30 degrees up, the 60 degrees down rung) was drawn at the edge of
// the view with its value, next to the rungs of 10 and 15 degrees: a nose 0.1 degree higher or
// lower, where that rung lies just out of sight, drew about 300 pixels of symbology fewer.
// The rung 20 degrees above the nose and its value stand where the camera puts that pitch, clear
// of the centre symbol: tan(20 degrees) of the focal length from the middle, across the view
// turned by the bank, the value to the right of the rung's end.
TEST(Map3DWindow, PilotViewLadderHoldsOnlyRungsInSightOfTheNose) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    placeWithoutTerrain(ctx);
    const Map3DSettings settings = symbologyOnly(false);
    Map3D map(&ctx, settings);
    map.setViewMode(Map3D::PILOT);
    const recti rect(0, 0, 640, 400);
    irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    ASSERT_NE(font, nullptr);
    const Map3DOverlayGeometry::Metrics m =
        Map3DOverlayGeometry::metrics(rect, int(font->getDimension(L"O").Height),
                                      settings.tapeWidthRatio, settings.pfdVertRatio);
    const double rungLength = 0.5 * Map3DOverlayGeometry::symbolSize(m, 400);
    const auto frame = [&](double pitch, double roll, const std::string& png) {
      return pilotFrame(ctx, map, attitudeRecord(pitch, roll), png);
    };
    const auto symbology = [&](irr::video::IImage* img) {
      return countPixels(img, rect, [](SColor c) { return !isBackground(c); });
    };
    // A rung's thin line is grey (about 165); the value's strokes are brighter.
    const auto isRung = [](SColor c) {
      const int r = int(c.getRed()), g = int(c.getGreen()), b = int(c.getBlue());
      return r > 120 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
    };
    const auto isValue = [](SColor c) {
      return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
    };
    const struct {
      double pitch, roll;
    } cases[] = {{30, 90}, {-30, 60}, {-60, -90}, {60, 120}};
    for (const auto& c : cases) {
      const std::string name = "map3d_ladder_" + std::to_string(int(c.pitch)) + "_bank_" +
                               std::to_string(int(c.roll));
      SCOPED_TRACE(name);
      irr::video::IImage* img = frame(c.pitch, c.roll, name + ".png");
      ASSERT_NE(img, nullptr);
      const int exact = symbology(img);
      const double focal = 200.0 / std::tan(map.getCamera()->getFOV() / 2.0);
      const double d = std::tan(20.0 * DEG2RAD) * focal, b = c.roll * DEG2RAD;
      const irr::core::vector2df centre(float(320.0 - d * std::sin(b)),
                                        float(200.0 - d * std::cos(b)));
      const irr::core::vector2df along(float(std::cos(b)), float(-std::sin(b)));
      // The rung's line: through its centre and a third of the way to either end.
      for (const double t : {-rungLength / 3.0, 0.0, rungLength / 3.0}) {
        const irr::core::vector2df p = centre + along * float(t);
        const recti spot(int(p.X) - 3, int(p.Y) - 3, int(p.X) + 4, int(p.Y) + 4);
        EXPECT_GT(countPixels(img, spot, isRung), 3) << "rung at " << p.X << ", " << p.Y;
      }
      // Its value, left-aligned at the rung's end made from the right-hand point.
      const irr::core::vector2df end = centre + along * float(rungLength / 2.0);
      const std::wstring text = std::to_wstring(int(std::fabs(c.pitch + 20.0))) + L"\u00B0";
      const irr::core::dimension2du size = font->getDimension(text.c_str());
      const recti label(int(end.X), int(end.Y) - int(size.Height) / 2,
                        int(end.X) + int(size.Width), int(end.Y) + int(size.Height) / 2);
      EXPECT_GT(countPixels(img, label, isValue), 20) << "value at " << end.X << ", " << end.Y;
      img->drop();

      for (const double step : {0.1, -0.1}) {
        irr::video::IImage* moved =
            frame(c.pitch + step, c.roll, name + (step > 0 ? "_plus_0_1.png" : "_minus_0_1.png"));
        ASSERT_NE(moved, nullptr);
        const int near = symbology(moved);
        EXPECT_LT(std::abs(exact - near), 100) << exact << " against " << near << " at " << step;
        moved->drop();
      }
    }
  }
  device->drop();
}

TEST(Map3DWindow, PilotViewStraightUpOrDownShowsTheBankSent) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    placeWithoutTerrain(ctx);
    Map3D map(&ctx, symbologyOnly(true));
    map.setViewMode(Map3D::PILOT);
    const recti rect(0, 0, 640, 400);
    for (const double heading : {0.0, 123.0})
      for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE("heading " + std::to_string(heading) + ", pitch " + std::to_string(sign * 90));
        ctx.set(std::make_unique<Heading_Data>(heading, 1));
        const auto draw = [&](double pitch) {
          const std::string png = "map3d_vertical_heading_" + std::to_string(int(heading)) +
                                  "_pitch_" + (sign > 0 ? "" : "minus_") +
                                  (pitch == 90.0 ? "90" : "89_9") + ".png";
          return pilotFrame(ctx, map,
                            attitudeReading(Attitude_Data::fromAngles(heading, -sign * pitch, 0.0)),
                            png);
        };
        irr::video::IImage* nearly = draw(89.9);
        ASSERT_NE(nearly, nullptr);
        irr::video::IImage* vertical = draw(90.0);
        if (!vertical) nearly->drop();
        ASSERT_NE(vertical, nullptr);
        // Symbology drawn in one frame with nothing drawn within two pixels in the other: the
        // ladder moves by a pixel with the 0.1 degree, a bank arc or ladder turned over counts
        // whole. The rows at the top and bottom edge, where a rung of 55 degrees comes into
        // sight, are left out.
        const recti inner(0, 10, 640, 390);
        const auto drawn = [](irr::video::IImage* img, int x, int y) {
          return !isBackground(img->getPixel(irr::u32(x), irr::u32(y)));
        };
        const auto unmatched = [&](irr::video::IImage* a, irr::video::IImage* b) {
          int n = 0;
          for (int y = inner.UpperLeftCorner.Y; y < inner.LowerRightCorner.Y; ++y)
            for (int x = inner.UpperLeftCorner.X; x < inner.LowerRightCorner.X; ++x) {
              if (!drawn(a, x, y)) continue;
              bool near = false;
              for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                  near = rect.isPointInside({x + dx, y + dy}) && drawn(b, x + dx, y + dy);
              n += near ? 0 : 1;
            }
          return n;
        };
        EXPECT_GT(countPixels(nearly, inner, [](SColor c) { return !isBackground(c); }), 1000)
            << "the bank arc and the ladder";
        EXPECT_LT(unmatched(nearly, vertical) + unmatched(vertical, nearly), 50);
        nearly->drop();
        vertical->drop();
      }
  }
  device->drop();
}

TEST(Map3DWindow, ChaseViewShowsTheOwnShipModel) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    placeWithoutTerrain(ctx);
    ctx.set(attitudeReading(Matrix3x3()));
    ctx.sensors.manager->Update();
    Map3DSettings settings;
    settings.background = SColor(255, 0, 0, 0);
    Map3D map(&ctx, settings);
    if (!map.getOwnShipNode()) GTEST_SKIP() << "no media/plane.b3d in the program directory";
    map.setViewMode(Map3D::CHASE);
    EXPECT_EQ(map.getChaseDistance(), -39.0) << "1 m behind the model's middle at first";
    map.setChaseDistance(0.0);  // 40 m behind it
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const recti rect(0, 0, 640, 400);
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 40, 40, 40),
                       1.f, 0);
    map.render(rect);
    irr::video::IImage* img = captureFrame(driver, "map3d_chase.png");
    driver->endScene();
    ASSERT_NE(img, nullptr);
    // The model stands in the middle of the view, in front of the empty sky.
    EXPECT_GT(
        countPixels(img, recti(220, 100, 420, 300), [](SColor c) { return !isBackground(c); }),
        500);
    img->drop();
  }
  device->drop();
}

// Without an attitude reading the pilot view's camera shows a level scene that nothing
// measured: it is dimmed and crossed out in red under the flag "ATTITUDE n/A", with no horizon
// line; the first reading brings the clear view back. The chase view keeps its scene, flags the
// missing attitude and turns the model wings level along the heading instead of keeping the
// last bank. A panel away from the window's corner, south of the equator and west of Greenwich.
TEST(Map3DWindow, WithoutAnAttitudeThePilotViewIsFlaggedNotLevel) {
  irr::IrrlichtDevice* device = openTestWindow(800, 480);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    ctx.set(std::make_unique<Position_Data>(-70.6, -33.4, 1));
    ctx.set(std::make_unique<Altitude_Data>(1500.0, 1));
    ctx.set(std::make_unique<Heading_Data>(200.0, 1));
    // The sky box alone gives the scene its level horizon; the overlay's instruments are off
    // but the flag, which no setting hides.
    Map3DSettings settings;
    settings.useSkyBox = true;
    settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
    settings.renderTrackBar = settings.renderBank = settings.renderTrueMagHeading = false;
    Map3D map(&ctx, settings);
    map.setChaseDistance(0.0);  // the model 40 m ahead, clear of the sky at the top
    const recti panel(120, 40, 760, 440);
    irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    ASSERT_NE(font, nullptr);
    const Map3DOverlayGeometry::Metrics m =
        Map3DOverlayGeometry::metrics(panel, int(font->getDimension(L"O").Height),
                                      settings.tapeWidthRatio, settings.pfdVertRatio);
    const recti flagBox = Map3DOverlayGeometry::attitudeFlag(m);
    const int w = panel.getWidth(), h = panel.getHeight();
    const irr::core::vector2di corner = panel.UpperLeftCorner;
    // The red cross's arm near the panel's upper left corner; the sky at the top middle, clear
    // of the cross; the horizon's row left of the middle.
    const recti crossArm(corner.X + w / 8 - 12, corner.Y + h / 8 - 12, corner.X + w / 8 + 12,
                         corner.Y + h / 8 + 12);
    const recti sky(corner.X + 2 * w / 5, corner.Y + 4, corner.X + 3 * w / 5, corner.Y + h / 7);
    const recti horizonRow(corner.X + 10, corner.Y + h / 2 - 8, corner.X + w / 4,
                           corner.Y + h / 2 + 8);
    const auto isRed = [](SColor c) {
      return c.getRed() > 180 && c.getGreen() < 80 && c.getBlue() < 80;
    };
    const auto isSymbol = [](SColor c) { return colourNear(c, SColor(0xFFDCDCDC), 24); };
    const auto brightness = [](irr::video::IImage* img, const recti& area) {
      double sum = 0.0;
      for (int y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y)
        for (int x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x) {
          const SColor c = img->getPixel(irr::u32(x), irr::u32(y));
          sum += c.getRed() + c.getGreen() + c.getBlue();
        }
      return sum / (3.0 * area.getArea());
    };

    const Matrix3x3 level;
    const Matrix3x3 bank33 = createRollMatrix(33.0 / RAD2DEG);
    std::optional<double> clearSky;
    const struct {
      const char* png;
      int viewMode;
      std::optional<Matrix3x3> attitude;  // none: a placeholder, as after the feed fell silent
      bool flagged;
    } steps[] = {
        {"map3d_pilot_attitude.png", Map3D::PILOT, level, false},
        {"map3d_pilot_no_attitude.png", Map3D::PILOT, std::nullopt, true},
        {"map3d_pilot_attitude_back.png", Map3D::PILOT, level, false},
        {"map3d_chase_bank.png", Map3D::CHASE, bank33, false},
        {"map3d_chase_no_attitude.png", Map3D::CHASE, std::nullopt, true},
    };
    uint32_t stamp = 1;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    for (const auto& step : steps) {
      SCOPED_TRACE(step.png);
      auto record = attitudeReading(step.attitude.value_or(level));
      record->timeStamp = step.attitude ? ++stamp : 0;
      ctx.set(std::move(record));
      ctx.sensors.manager->Update();
      map.setViewMode(step.viewMode);
      compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 40, 40, 40),
                         1.f, 0);
      map.render(panel);
      irr::video::IImage* img = captureFrame(driver, step.png);
      driver->endScene();
      ASSERT_NE(img, nullptr);
      const bool pilot = step.viewMode != Map3D::CHASE;
      const bool dimmed = pilot && step.flagged;
      const double skyBrightness = brightness(img, sky);
      if (!clearSky) clearSky = skyBrightness;
      if (step.flagged)
        EXPECT_GT(countPixels(img, flagBox, isRed), 100) << "the flag";
      else
        EXPECT_EQ(countPixels(img, panel, isRed), 0) << "no flag, no cross";
      EXPECT_EQ(countPixels(img, crossArm, isRed) > 20, dimmed) << "the red cross";
      EXPECT_EQ(skyBrightness < 0.5 * *clearSky, dimmed)
          << "the sky's brightness " << skyBrightness << " of " << *clearSky;
      if (pilot) {
        EXPECT_EQ(countPixels(img, horizonRow, isSymbol) > 50, !step.flagged) << "horizon line";
      }
      img->drop();
    }
    // The model wings level along the heading 200°, not in the last reading's bank.
    irr::scene::IMeshSceneNode* model = map.getOwnShipNode();
    if (model) {
      irr::core::matrix4 turn;
      turn.setRotationDegrees(model->getRotation());
      irr::core::vector3df up(0, 1, 0), forward(0, 0, 1);
      turn.rotateVect(up);
      turn.rotateVect(forward);
      EXPECT_NEAR(up.Y, 1.f, 1e-3f) << "wings level";
      EXPECT_NEAR(std::atan2(forward.X, forward.Z) * RAD2DEG, 200.0 - 360.0, 0.1);
    }
  }
  device->drop();
}
