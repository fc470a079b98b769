// The material manager on the OpenGL driver: its shader materials compile, a rejected program
// is reported with the driver's text, and the 2D terrain material colours a terrain image of
// crafted texels as the terrain colouring prescribes (water, ramp, proximity warning).
#include "IrrCompat.h"
#include "MaterialManager.h"
#include "MaterialShaders.h"
#include "OGLES2TerrainCB.h"
#include "OGLTerrain2DCB.h"
#include "VertexAndTextureColorCB.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using irr::video::SColor;

const char* const NAMES[] = {"Solid",   "VertexAlpha", "TextureAlpha",
                             "Alpha",   "AlphaRef",    "Aircraft",
                             "Terrain", "Terrain2D",   "Terrain2DForRasterChart",
                             "VertexAndTextureColor"};

class MaterialManagerWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(320, 240);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
  }

  void TearDown() override {
    delete manager;
    if (device) device->drop();
  }

  void makeManager() {
    manager = new MaterialManager(device, [this](const std::string& line) { log.push_back(line); });
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  MaterialManager* manager = nullptr;
  std::vector<std::string> log;
};

TEST_F(MaterialManagerWindowTest, EveryMaterialCompilesOnOpenGL) {
  const irr::s32 firstNew = irr::s32(driver->getMaterialRendererCount());
  makeManager();
  EXPECT_TRUE(log.empty()) << log.front();

  // The four shader materials are new types of the driver; the other names keep the engine's.
  for (const char* name : {"Terrain", "Terrain2D", "Terrain2DForRasterChart",
                           "VertexAndTextureColor"}) {
    EXPECT_GE(irr::s32(manager->getMaterialType(name)), firstNew) << name;
  }
  const struct {
    const char* name;
    irr::video::E_MATERIAL_TYPE type;
  } engine[] = {{"Solid", irr::video::EMT_SOLID},
                {"VertexAlpha", irr::video::EMT_TRANSPARENT_VERTEX_ALPHA},
                {"TextureAlpha", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
                {"Alpha", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
                {"AlphaRef", irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF},
                {"Aircraft", irr::video::EMT_SOLID},
                {"", irr::video::EMT_SOLID},
                {"alpha", irr::video::EMT_SOLID},
                {"Terrain2d", irr::video::EMT_SOLID}};
  for (const auto& e : engine) EXPECT_EQ(manager->getMaterialType(e.name), e.type) << e.name;
  for (const char* name : NAMES) {
    const irr::s32 type = manager->getMaterialType(name);
    EXPECT_GE(type, 0) << name;
    EXPECT_NE(driver->getMaterialRenderer(irr::u32(type)), nullptr) << name;
  }

  // The OpenGL ES 2 callbacks are not made; the terrain ones are.
  EXPECT_EQ(manager->simpleCallback, nullptr);
  EXPECT_EQ(manager->aircraftCallback, nullptr);
  EXPECT_NE(manager->terrainCallback, nullptr);
  EXPECT_NE(manager->terrain2DCallback, nullptr);
  EXPECT_NE(manager->terrain2DForRasterChartCallback, nullptr);
  EXPECT_NE(manager->terrain2DCallback, manager->terrain2DForRasterChartCallback);
  EXPECT_NE(manager->vertexAndTextureColorCallback, nullptr);
}

// A program the driver rejects gives -1 and the driver's own text; the device's receiver and the
// logger's level are as they were.
TEST_F(MaterialManagerWindowTest, ARejectedProgramIsReportedWithTheDriversText) {
  struct Receiver : irr::IEventReceiver {
    bool OnEvent(const irr::SEvent&) override { return false; }
  } receiver;
  device->setEventReceiver(&receiver);
  device->getLogger()->setLogLevel(irr::ELL_NONE);

  const std::string syntaxError = std::string(GLSLTerrain2D) + "\nthis is no GLSL;\n";
  const std::string unlinked = "varying vec2 vNotWritten;\nvoid main() { gl_FragColor = "
                               "vec4(vNotWritten, 0.0, 1.0); }\n";
  const struct {
    const char* name;
    const char* fs;
    bool compiles;
  } cases[] = {{"sound", GLSLTerrain2D, true},
               {"syntax error", syntaxError.c_str(), false},
               {"link error", unlinked.c_str(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VertexAndTextureColorCB* callback = new VertexAndTextureColorCB();
    std::string messages = "untouched";
    const irr::s32 type = MaterialManager::compileShaderMaterial(
        device, OGLSimpleVS, c.fs, callback, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL, messages);
    callback->drop();
    if (c.compiles) {
      EXPECT_GE(type, 0);
      EXPECT_EQ(messages, "");
    } else {
      EXPECT_EQ(type, -1);
      EXPECT_NE(messages.find("rror"), std::string::npos) << messages;
    }
    EXPECT_EQ(device->getEventReceiver(), &receiver);
    EXPECT_EQ(device->getLogger()->getLogLevel(), irr::ELL_NONE);
  }
  device->setEventReceiver(nullptr);
}

// ---- The 2D terrain material over a terrain image of crafted texels

// A texel of the terrain image: height in whole metres + 12000 in green and blue, the normal
// straight up ((0 + 1) / 2 in alpha and red).
SColor terrainTexel(int code) {
  return SColor(128, 128, irr::u32(code >> 8), irr::u32(code & 0xFF));
}

float smoothstep01(float x) {
  x = std::fmin(std::fmax(x, 0.f), 1.f);
  return x * x * (3.f - 2.f * x);
}

SColor rgb(float r, float g, float b) {
  return SColor(255, irr::u32(std::lround(r * 255.f)), irr::u32(std::lround(g * 255.f)),
                irr::u32(std::lround(b * 255.f)));
}

TEST_F(MaterialManagerWindowTest, Terrain2DShowsWaterRampAndWarningFromTheTexels) {
  makeManager();
  const irr::video::E_MATERIAL_TYPE type = manager->getMaterialType("Terrain2D");
  ASSERT_GT(irr::s32(type), irr::s32(irr::video::EMT_SOLID));
  OGLTerrain2DCB* callback = manager->terrain2DCallback;
  ASSERT_NE(callback, nullptr);

  // The texels as they are: no mipmaps, no 16-bit conversion, nearest sampling.
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
  driver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_32_BIT, true);
  const int codes[] = {12000, 12001, 13000};  // sea level, 1 m, 1000 m
  irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8,
                                                  irr::core::dimension2du(3, 1));
  for (int i = 0; i < 3; ++i) image->setPixel(irr::u32(i), 0, terrainTexel(codes[i]));
  irr::video::ITexture* terrain = driver->addTexture("terrain-texels", image);
  image->drop();
  // One colour over the whole ramp: where a height falls on it does not matter here.
  const SColor rampColour(255, 0, 204, 0);
  image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(2, 1));
  image->fill(rampColour);
  irr::video::ITexture* ramp = driver->addTexture("ramp", image);
  image->drop();
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(ramp, nullptr);

  irr::video::SMaterial m;
  m.MaterialType = type;
  m.Lighting = false;
  m.BackfaceCulling = false;
  m.BlendOperation = irr::video::EBO_ADD;
  compat::depthOff(m);
  m.setTexture(0, terrain);
  m.setTexture(1, ramp);
  for (int layer = 0; layer < 2; ++layer) {
    m.TextureLayer[layer].BilinearFilter = false;
    m.TextureLayer[layer].TrilinearFilter = false;
    m.TextureLayer[layer].TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
    m.TextureLayer[layer].TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
  }
  // Light straight down on level ground: full brightness; black minimum colour.
  callback->setLightDirection(irr::core::vector3df(0.f, -1.f, 0.f));

  // The image across the window in three bands; clip space.
  const auto drawBand = [&](float top, float bottom) {
    const SColor white(255, 255, 255, 255);
    const irr::video::S3DVertex v[4] = {{-1, top, 0, 0, 0, -1, white, 0, 0},
                                        {1, top, 0, 0, 0, -1, white, 1, 0},
                                        {-1, bottom, 0, 0, 0, -1, white, 0, 1},
                                        {1, bottom, 0, 0, 0, -1, white, 1, 1}};
    const irr::u16 indices[6] = {0, 1, 2, 1, 3, 2};
    driver->setMaterial(m);
    driver->drawIndexedTriangleList(v, 4, indices, 2);
  };
  const irr::core::matrix4 identity;
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 255, 0, 255));
  driver->setTransform(irr::video::ETS_PROJECTION, identity);
  driver->setTransform(irr::video::ETS_VIEW, identity);
  driver->setTransform(irr::video::ETS_WORLD, identity);
  // The aircraft 40 m above the 1000 m texel, 200 m above it, and 40 m above with the warning
  // colours off.
  const float third = 1.f / 3.f;
  callback->setHeightLimits(900.f, 1000.f, 1100.f, 1040.f);
  drawBand(1.f, third);
  callback->setHeightLimits(900.f, 1000.f, 1100.f, 1200.f);
  drawBand(third, -third);
  callback->setHeightLimits(900.f, 1000.f, 1100.f, 1040.f);
  callback->setWarningColorsEnabled(false);
  drawBand(-third, -1.f);
  irr::video::IImage* frame = captureFrame(driver, "MaterialManagerWindowTest_terrain2D.png");
  driver->endScene();
  ASSERT_NE(frame, nullptr);

  const float g = rampColour.getGreen() / 255.f;
  const SColor water(255, 0, 50, 108);
  const SColor plainRamp = rgb(0.f, smoothstep01(g), 0.f);
  // 40 m below: red to yellow at k = 10/153, with 20 % of the ramp colour.
  const float k = 10.f / 153.f;
  const SColor warned = rgb(smoothstep01(0.8f), smoothstep01(0.2f * g + 0.8f * k), 0.f);
  const struct {
    const char* what;
    int column;  // texel
    int band;
    SColor want;
  } samples[] = {{"code 12000 is water", 0, 0, water},
                 {"code 12001 is land", 1, 0, plainRamp},
                 {"40 m below: the warning blend", 2, 0, warned},
                 {"200 m below: the plain ramp", 2, 1, plainRamp},
                 {"40 m below, warning colours off: the plain ramp", 2, 2, plainRamp},
                 {"water, warning colours off", 0, 2, water}};
  for (const auto& s : samples) {
    const int x = 320 * (2 * s.column + 1) / 6;
    const int y = 40 + 80 * s.band;
    const SColor got = frame->getPixel(irr::u32(x), irr::u32(y));
    EXPECT_TRUE(colourNear(got, s.want, 3))
        << s.what << ": " << rgbText(got) << ", want " << rgbText(s.want);
  }
  frame->drop();
}

}  // namespace
