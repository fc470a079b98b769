// The 2D map's layers on OpenGL with the program's materials: a terrain result (an image of
// texels at 500 m) drawn opaque in the relief colours over the bare panel and as a translucent
// hill shade over map tiles, the proximity warning colours, off at 10 kt ground speed and on at
// 20 kt or without a ground speed, and images and terrain turned with the track-up view.
#include "Drawer2D.h"
#include "Geodesy.h"
#include "IrrCompat.h"
#include "Map2DLayers.h"
#include "Map2DLayersTesting.h"
#include "MaterialManager.h"
#include "OGLTerrain2DCB.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using irr::core::recti;
using irr::video::SColor;

const SColor kMagenta(255, 255, 0, 255);
const SColor kTileBlue(255, 0, 0, 255);

class Map2DLayersWindowTest : public testing::Test {
 protected:
  Map2DLayersWindowTest() : view(320, 240, 30) {}

  void SetUp() override {
    device = openTestWindow(320, 240);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(device);
    materials = std::make_unique<MaterialManager>(device, [](const std::string&) {});
    view.aircraftPosition = ChartPosition(11.25, 47.5);
    view.setPanelRect(0, 0, 320, 240);
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
    chart = std::make_unique<BackgroundChart>();
    chart->tile = plainTexture("tile", 256, 256, kTileBlue);

    Map2DLayers::Services s;
    s.driver = driver;
    s.drawer = drawer.get();
    s.chart = [this] { return chart.get(); };
    s.materials = Map2DLayers::materialsOf(materials.get());
    s.terrainGradient = plainTexture("gradient", 256, 1, SColor(255, 0, 204, 0));
    s.white = plainTexture("white", 2, 2, SColor(255, 255, 255, 255));
    s.osmWater = s.osmLand = s.osmIce = chart->tile;
    layers = std::make_unique<Map2DLayers>(view, options, s, 0);
    deliverTerrain(500);
  }
  void TearDown() override {
    layers.reset();
    materials.reset();
    drawer.reset();
    if (device) device->drop();
  }

  irr::video::ITexture* plainTexture(const char* name, irr::u32 w, irr::u32 h, SColor colour) {
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, {w, h});
    image->fill(colour);
    irr::video::ITexture* texture = driver->addTexture(name, image);
    image->drop();
    return texture;
  }
  // A terrain result over the extended frame (or the given one): ground at `metres` sloping up
  // to the east, its normal leaning west by 30 degrees, towards the light of second 0 (which
  // comes from the west): level ground gives no hill shade.
  void deliverTerrain(int metres) { deliverTerrain(metres, view.extendedNW, view.extendedSE); }
  void deliverTerrain(int metres, const ChartPosition& nw, const ChartPosition& se) {
    const int code = metres + 12000;
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, {64, 64});
    image->fill(SColor(64, 128, irr::u32(code >> 8), irr::u32(code & 0xFF)));
    layers->OnTerrainImageResult(ChartPosition(Angle0to360(nw.longitude), nw.latitude),
                                 ChartPosition(Angle0to360(se.longitude), se.latitude), image,
                                 false, float(metres) - 100.f, float(metres),
                                 float(metres) + 100.f);
    image->drop();
  }
  // One frame of the layers on magenta; the pixel in the panel's middle.
  SColor render(const char* png, const Map2DLayers::FrameInputs& inputs) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, kMagenta);
    layers->renderBackgroundAndTerrain(inputs);
    irr::video::IImage* shot = captureFrame(driver, png);
    driver->endScene();
    EXPECT_NE(shot, nullptr);
    if (!shot) return kMagenta;
    const SColor middle = shot->getPixel(160, 120);
    shot->drop();
    return middle;
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<Drawer2D> drawer;
  std::unique_ptr<MaterialManager> materials;
  std::unique_ptr<BackgroundChart> chart;
  MapView view;
  Map2DOptions options;
  std::unique_ptr<Map2DLayers> layers;
};

TEST_F(Map2DLayersWindowTest, TerrainIsOpaqueOverThePanelAndAHillShadeOverTiles) {
  Map2DLayers::FrameInputs inputs;
  inputs.hasGroundSpeed = true;
  inputs.groundSpeed = 10.0;

  inputs.style2D = 0;  // no tiles
  const SColor bare = render("Map2DLayersWindowTest_bare.png", inputs);
  const Map2DLayers::TerrainPass bareTerrain = layers->getLastTerrainPass();
  ASSERT_TRUE(bareTerrain.drawn);
  EXPECT_FALSE(bareTerrain.overBackground);
  EXPECT_EQ(bareTerrain.material, materials->getMaterialType("Terrain2D"));
  EXPECT_EQ(bareTerrain.secondTexture, layers->getServices().terrainGradient);
  EXPECT_EQ(bareTerrain.normalAlpha, 1.f);
  EXPECT_EQ(bareTerrain.warnAlpha, 1.f);
  // Opaque: nothing of the magenta panel; the green of the ramp.
  EXPECT_LT(bare.getRed(), 20) << rgbText(bare);
  EXPECT_LT(bare.getBlue(), 20) << rgbText(bare);
  EXPECT_GT(bare.getGreen(), 80) << rgbText(bare);

  inputs.style2D = 2;  // over map tiles
  inputs.terrainEnable = false;
  const SColor tileAlone = render("Map2DLayersWindowTest_tiles.png", inputs);
  EXPECT_TRUE(colourNear(tileAlone, kTileBlue, 3)) << rgbText(tileAlone);
  EXPECT_FALSE(layers->getLastTerrainPass().drawn);
  inputs.terrainEnable = true;
  const SColor shaded = render("Map2DLayersWindowTest_tiles_terrain.png", inputs);
  const Map2DLayers::TerrainPass overTiles = layers->getLastTerrainPass();
  ASSERT_TRUE(overTiles.drawn);
  EXPECT_TRUE(overTiles.overBackground);
  EXPECT_EQ(overTiles.material, materials->getMaterialType("Terrain2DForRasterChart"));
  EXPECT_EQ(overTiles.secondTexture, layers->getServices().white);
  EXPECT_EQ(overTiles.normalAlpha, 0.5f);
  EXPECT_EQ(overTiles.warnAlpha, 0.85f);
  // Half of the shade over the tile: the tile shows through, changed.
  EXPECT_FALSE(colourNear(shaded, kTileBlue, 10)) << rgbText(shaded);
  EXPECT_GT(shaded.getBlue(), 90) << rgbText(shaded);
}

TEST_F(Map2DLayersWindowTest, WarningColoursNeedGroundSpeedAbove15Knots) {
  Map2DLayers::FrameInputs inputs;
  inputs.style2D = 0;
  inputs.altitude = 540.0;  // 40 m above the terrain: red-orange when warned
  OGLTerrain2DCB* callback = materials->terrain2DCallback;
  ASSERT_NE(callback, nullptr);
  const struct {
    const char* name;
    bool hasGroundSpeed;
    double knots;
    bool warned;
  } cases[] = {{"10kt", true, 10.0, false},
               {"15kt", true, 15.0, false},
               {"20kt", true, 20.0, true},
               {"no_ground_speed", false, 0.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    inputs.hasGroundSpeed = c.hasGroundSpeed;
    inputs.groundSpeed = c.knots;
    const std::string png = std::string("Map2DLayersWindowTest_warning_") + c.name + ".png";
    const SColor middle = render(png.c_str(), inputs);
    EXPECT_EQ(callback->areWarningColorsEnabled(), c.warned);
    EXPECT_EQ(layers->getLastTerrainPass().warningColours, c.warned);
    EXPECT_FLOAT_EQ(callback->getAltitude(), 540.f / 255.f);
    if (c.warned)
      EXPECT_GT(middle.getRed(), 120) << rgbText(middle);
    else
      EXPECT_LT(middle.getRed(), 20) << rgbText(middle);
  }
}

TEST_F(Map2DLayersWindowTest, AVoidResultOrTheSwitchOffShowsNoTerrain) {
  Map2DLayers::FrameInputs inputs;
  inputs.terrainEnable = false;
  EXPECT_TRUE(colourNear(render("Map2DLayersWindowTest_off.png", inputs), kMagenta, 3));
  inputs.terrainEnable = true;
  irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, {4, 4});
  layers->OnTerrainImageResult(view.extendedNW, view.extendedSE, image, true, 0.f, 0.f, 0.f);
  image->drop();
  EXPECT_TRUE(colourNear(render("Map2DLayersWindowTest_void.png", inputs), kMagenta, 3));
  EXPECT_FALSE(layers->getLastTerrainPass().drawn);
}

// A rectangle 0.2 degrees east and 0.1 degrees north of the aircraft, as an image and as terrain.
// North-up it lies right of and above the panel's centre, wider than high; heading east in
// track-up, the aircraft three quarters down the panel, north is to the left: the rectangle lies
// left of and above the aircraft, higher than wide.
TEST_F(Map2DLayersWindowTest, TrackUpTurnsImagesAndTerrainAboutTheAircraft) {
  const ChartPosition nw(11.25, 47.6), se(11.45, 47.5);
  irr::video::ITexture* red = plainTexture("red", 8, 8, SColor(255, 255, 0, 0));
  const int w = int(std::lround(0.2 / view.lonSpan * 320)),
            h = int(std::lround(0.1 / view.latSpan * 240));
  const struct {
    const char* name;
    bool terrain;
    bool trackUp;
    recti box;
  } cases[] = {
      {"image_north_up", false, false, recti(160, 120 - h, 160 + w, 120)},
      {"image_track_up", false, true, recti(160 - h, 180 - w, 160, 180)},
      {"terrain_north_up", true, false, recti(160, 120 - h, 160 + w, 120)},
      {"terrain_track_up", true, true, recti(160 - h, 180 - w, 160, 180)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.viewMode = c.trackUp ? 3 : 2;
    view.setTrack(c.trackUp ? 90.0 : 0.0);
    view.calculateViewPortParameters();
    deliverTerrain(500, nw, se);
    Map2DLayers::FrameInputs inputs;
    inputs.terrainEnable = c.terrain;
    const std::string png = std::string("Map2DLayersWindowTest_") + c.name + ".png";
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, kMagenta);
    layers->renderBackgroundAndTerrain(inputs);
    if (!c.terrain) layers->drawImage(red, nw, se, false);
    irr::video::IImage* shot = captureFrame(driver, png.c_str());
    driver->endScene();
    ASSERT_NE(shot, nullptr);
    int count = 0;
    const recti found = pixelBox(
        shot, recti(0, 0, 320, 240), [](SColor p) { return !colourNear(p, kMagenta, 30); }, &count);
    shot->drop();
    ASSERT_GT(count, 0);
    // One pixel of slack on each edge for the rounding of the corners.
    EXPECT_NEAR(found.UpperLeftCorner.X, c.box.UpperLeftCorner.X, 1.5);
    EXPECT_NEAR(found.UpperLeftCorner.Y, c.box.UpperLeftCorner.Y, 1.5);
    EXPECT_NEAR(found.LowerRightCorner.X + 1, c.box.LowerRightCorner.X, 1.5);
    EXPECT_NEAR(found.LowerRightCorner.Y + 1, c.box.LowerRightCorner.Y, 1.5);
  }
}

// The translucent map: tiles in white with alpha mapAlpha over the panel; the drawer's material
// and colour are the same afterwards.
TEST_F(Map2DLayersWindowTest, ATranslucentMapLetsThePanelShowThrough) {
  layers->transparentMap = true;
  layers->mapAlpha = 128;
  Map2DLayers::FrameInputs inputs;
  inputs.style2D = 2;
  inputs.terrainEnable = false;
  const irr::video::E_MATERIAL_TYPE before = drawer->getMaterialType();
  const SColor middle = render("Map2DLayersWindowTest_translucent.png", inputs);
  EXPECT_TRUE(colourNear(middle, SColor(255, 127, 0, 255), 3)) << rgbText(middle);
  EXPECT_EQ(drawer->getMaterialType(), before);
  // A later draw is opaque again.
  layers->transparentMap = false;
  EXPECT_TRUE(colourNear(render("Map2DLayersWindowTest_opaque.png", inputs), kTileBlue, 3));
}

}  // namespace
