// The dials' kept layers on a real OpenGL window: a layer drawn from its render target gives the
// pixels its half-transparent parts give drawn straight away, and it is painted again only when
// its size or look changes. Frames are kept as PNGs.
#include "DialLayer.h"
#include "Drawer2D.h"
#include "IrrCompat.h"
#include "PanelManager.h"
#include "PanelServicesTestContext.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

const SColor GREY(255, 128, 128, 128);

class DialLayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(400, 200);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    context = std::make_unique<PanelServicesTestContext>(device, std::vector<ISensorData::Type>{});
    drawer = context->getDrawer();
    // Half-transparent red over the top half, half-transparent blue over the left half: they
    // overlap in the upper left quarter, and nothing covers the lower right one.
    top = texture("top", SColor(160, 255, 0, 0), true);
    left = texture("left", SColor(100, 0, 0, 255), false);
  }
  void TearDown() override {
    context.reset();
    if (device) device->drop();
  }
  irr::video::ITexture* texture(const char* name, SColor colour, bool topHalf) {
    irr::video::IImage* img =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(64, 64));
    for (irr::u32 y = 0; y < 64; ++y)
      for (irr::u32 x = 0; x < 64; ++x)
        img->setPixel(x, y, (topHalf ? y < 32 : x < 32) ? colour : SColor(0, 0, 0, 0));
    irr::video::ITexture* t = driver->addTexture(name, img);
    img->drop();
    return t;
  }
  // Paints both textures in the drawer's colours of a dial: red in a tint, blue white.
  DialLayer::Painter parts() {
    return [this](const vector2df& p, const vector2df& s, irr::f32 r, const vector2df& o) {
      drawer->setColor(SColor(255, 255, 255, 255));
      drawer->draw(top, p, s, r, o);
      drawer->setColor(SColor(200, 255, 255, 255));
      drawer->draw(left, p, s, r, o);
      drawer->setColor(SColor(255, 255, 255, 255));
    };
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<PanelServicesTestContext> context;
  Drawer2D* drawer = nullptr;
  irr::video::ITexture* top = nullptr;
  irr::video::ITexture* left = nullptr;
};

}  // namespace

TEST_F(DialLayerWindowTest, LooksLikeItsPartsDrawnStraightAway) {
  DialLayer layer(driver, drawer, context->panels.get());
  const vector2di size(128, 128);
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, GREY, 1.f, 0);
  parts()(vector2df(20.f, 40.f), vector2df(128.f, 128.f), 0.f, vector2df(0.f, 0.f));
  layer.draw(vector2di(220, 40), size, 0.f, vector2df(0.f, 0.f), 1, parts());
  irr::video::IImage* img = captureFrame(driver, "dial_layer_parts.png");
  driver->endScene();
  ASSERT_NE(img, nullptr);
  ASSERT_NE(layer.getTexture(), nullptr) << "kept in a render target";
  // The centres of the four quarters: both parts, red alone, blue alone, the background.
  for (const vector2di& q :
       {vector2di(32, 32), vector2di(96, 32), vector2di(32, 96), vector2di(96, 96)}) {
    const SColor direct = img->getPixel(irr::u32(20 + q.X), irr::u32(40 + q.Y));
    const SColor kept = img->getPixel(irr::u32(220 + q.X), irr::u32(40 + q.Y));
    EXPECT_TRUE(colourNear(direct, kept, 3)) << q.X << "," << q.Y << ": " << std::hex
                                             << direct.color << " drawn, " << kept.color << " kept";
  }
  EXPECT_TRUE(colourNear(img->getPixel(316, 136), GREY, 1)) << "the uncovered quarter";
  img->drop();
}

TEST_F(DialLayerWindowTest, PaintsAgainOnlyForANewSizeOrLookAndGivesItsTargetBack) {
  PanelManager* pool = context->panels.get();
  const std::size_t before = pool->getRTTCount();
  {
    DialLayer layer(driver, drawer, pool);
    // A dial's square may be a pixel higher than wide: it is kept all the same.
    const struct {
      int w, h;
      std::uint64_t look;
      unsigned paints;
    } frames[] = {{96, 96, 1, 1},   {96, 96, 1, 1},   {96, 96, 2, 2},
                  {120, 121, 2, 3}, {120, 121, 2, 3}, {120, 120, 2, 4}};
    for (const auto& f : frames) {
      compat::beginScene(driver, compat::ECBF_COLOR, GREY);
      layer.draw(vector2di(10, 10), vector2di(f.w, f.h), 30.f, vector2df(0.f, 0.f), f.look,
                 parts());
      driver->endScene();
      EXPECT_EQ(layer.getPaintCount(), f.paints) << f.w << "x" << f.h << " look " << f.look;
      ASSERT_NE(layer.getTexture(), nullptr);
      EXPECT_EQ(layer.getTexture()->getSize().Width, irr::u32(std::max(f.w, f.h)));
      EXPECT_EQ(pool->getRTTCount(), before + 1) << "one target, replaced on a new size";
    }
    EXPECT_NE(pool->requestRTT(this, 0, 120), layer.getTexture()) << "never shared";
  }
  EXPECT_EQ(pool->getRTTCount(), before + 1) << "the layer's target went with it";

  DialLayer unpooled(driver, drawer, nullptr);
  for (int i = 0; i < 2; ++i) {
    compat::beginScene(driver, compat::ECBF_COLOR, GREY);
    unpooled.draw(vector2di(10, 10), vector2di(96, 96), 0.f, vector2df(0.f, 0.f), 1, parts());
    driver->endScene();
  }
  EXPECT_EQ(unpooled.getPaintCount(), 2u) << "without a pool it paints every time";
  EXPECT_EQ(unpooled.getTexture(), nullptr);
}
