// The 2D map's drawing services on OpenGL: a symbol keeps its texture's aspect at the symbol
// size, the direction arrow of a line is 12 x 10 line widths along the line, and a label box lies
// under its text in the panel's place, clipped to the panel, opaque over no raster chart and
// darkened over raster charts.
#include "ButtonTexture.h"
#include "Drawer2D.h"
#include "IrrCompat.h"
#include "Map2DDrawing.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using irr::core::recti;
using irr::video::SColor;

// The background of each frame, so any other colour found in a capture was put there by the draw
// under test.
const SColor kBlack(255, 0, 0, 0);
const SColor kWhite(255, 255, 255, 255);

class Map2DDrawingWindowTest : public testing::Test {
 protected:
  Map2DDrawingWindowTest() : view(320, 240, 30) {}

  // If the window does not open, the assertion leaves here with the driver and the drawer still
  // null. The aircraft position and the panel are set before the two calculations, which derive
  // the view's scale and viewport from them.
  void SetUp() override {
    device = openTestWindow(320, 240);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
    Drawer2D::initStaticVars();
    drawer = std::make_unique<Drawer2D>(device);
    view.aircraftPosition = ChartPosition(11.25, 47.5);
    view.setPanelRect(0, 0, 320, 240);
    view.calculateResolutionParameters();
    view.calculateViewPortParameters();
  }
  void TearDown() override {
    // The drawer was built on the device, so it goes first. The device is null when SetUp()
    // failed.
    drawer.reset();
    if (device) device->drop();
  }

  // The image is the caller's and is dropped once the texture exists. The texture belongs to the
  // driver and must not be dropped here. The name registers it, so each texture within a test
  // needs its own.
  irr::video::ITexture* plainTexture(const char* name, irr::u32 w, irr::u32 h, SColor colour) {
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, {w, h});
    image->fill(colour);
    irr::video::ITexture* texture = driver->addTexture(name, image);
    image->drop();
    return texture;
  }
  Map2DDrawing::Services services() {
    Map2DDrawing::Services s;
    s.driver = driver;
    s.drawer = drawer.get();
    s.font = device->getGUIEnvironment()->getBuiltInFont();
    return s;
  }
  // One frame on black; the caller drops the capture.
  irr::video::IImage* frame(const char* png, const std::function<void()>& draw) {
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, kBlack);
    draw();
    // Captured before endScene() presents the frame, while the back buffer still holds what was
    // just drawn.
    irr::video::IImage* shot = captureFrame(driver, png);
    driver->endScene();
    return shot;
  }
  // Both corners of a pixel box are inside it, so a side is one more than the difference: columns
  // 150 to 169 give getWidth() 19 but 20 pixels.
  static irr::core::dimension2di boxSize(const recti& box) {
    return {box.getWidth() + 1, box.getHeight() + 1};
  }

  // Owned by the fixture and dropped in TearDown(); the driver below is only borrowed from it.
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<Drawer2D> drawer;
  MapView view;
  Map2DOptions options;
};

TEST_F(Map2DDrawingWindowTest, ASymbolKeepsItsAspectAtTheSymbolSize) {
  view.symbolSize = 20;
  Map2DDrawing drawing(view, options, services());
  const recti whole(0, 0, 320, 240);
  const auto isWhite = [](SColor c) { return colourNear(c, kWhite, 8); };
  // The longer side becomes the symbol size times the factor and the shorter one follows: 64 x 32
  // at size 20 gives 20 x 10, and with factor 2 it gives 40 x 20. The tall texture shows that the
  // limit is on the longer side, not on the width.
  const struct {
    const char* name;
    irr::u32 w, h;
    float factor;
    irr::core::dimension2di drawn;
  } cases[] = {{"wide", 64, 32, 1.f, {20, 10}},
               {"tall", 32, 64, 1.f, {10, 20}},
               {"square", 48, 48, 1.f, {20, 20}},
               {"wide_factor_2", 64, 32, 2.f, {40, 20}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    irr::video::ITexture* texture = plainTexture(c.name, c.w, c.h, kWhite);
    const std::string png = std::string("Map2DDrawingWindowTest_symbol_") + c.name + ".png";
    irr::video::IImage* shot = frame(png.c_str(), [&] {
      drawing.drawSingleMapElement(1, texture, view.aircraftPosition, false, nullptr, c.factor,
                                   false);
    });
    ASSERT_NE(shot, nullptr);
    // The whole frame is searched, so a stray white pixel anywhere would enlarge the box and fail
    // the size check.
    const recti box = pixelBox(shot, whole, isWhite);
    EXPECT_EQ(boxSize(box), c.drawn);
    // Centred on the aircraft, the panel's centre.
    EXPECT_EQ(box.UpperLeftCorner,
              irr::core::vector2di(160 - c.drawn.Width / 2, 120 - c.drawn.Height / 2));
    shot->drop();
  }
}

TEST_F(Map2DDrawingWindowTest, TheArrowOfALineLiesAlongIt) {
  Map2DDrawing::Services s = services();
  // White, so that tinting it with the line's colour gives exactly that colour.
  s.arrow = plainTexture("arrow", 12, 10, kWhite);
  Map2DDrawing drawing(view, options, s);
  const SColor red(255, 255, 0, 0);
  using Line = irr::core::line2d<irr::f32>;
  // With a line width of 2 the arrow measures 24 along the line and 20 across it. For the line to
  // the south the two sides change places.
  const struct {
    const char* name;
    Line line;
    irr::core::dimension2di arrow;
  } cases[] = {{"east", Line(100, 120, 220, 120), {24, 20}},
               {"south", Line(160, 60, 160, 180), {20, 24}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = std::string("Map2DDrawingWindowTest_arrow_") + c.name + ".png";
    irr::video::IImage* shot =
        frame(png.c_str(), [&] { drawing.drawLine(c.line, nullptr, red, 0.5f, false, 2, true); });
    ASSERT_NE(shot, nullptr);
    // The arrow takes the line's colour (a white one vanishes on a light map); off the
    // one-pixel line only the arrow is red.
    const bool east = c.line.start.Y == c.line.end.Y;
    // The predicate is given only a colour, so it counts the position itself. This relies on
    // pixelBox() visiting each pixel of the frame once, row by row from the top left.
    int x = 0, y = 0;
    const recti box = pixelBox(shot, recti(0, 0, 320, 240), [&](SColor p) {
      // Masks the line with one pixel on either side, rows 119 to 121 for the eastward line. The
      // arrow reaches beyond this band on both sides, so its box keeps the full size.
      const bool onLine = east ? std::abs(y - int(c.line.start.Y)) <= 1
                               : std::abs(x - int(c.line.start.X)) <= 1;
      const bool arrow = !onLine && colourNear(p, red, 8);
      // Must run for each pixel, whatever its colour; an early return above would shift all later
      // positions.
      if (++x == 320) x = 0, ++y;
      return arrow;
    });
    EXPECT_EQ(boxSize(box), c.arrow);
    // No white may remain: the arrow is tinted all over.
    EXPECT_EQ(countPixels(shot, recti(0, 0, 320, 240),
                          [](SColor p) { return colourNear(p, kWhite, 8); }),
              0);
    EXPECT_GT(
        countPixels(shot, recti(0, 0, 320, 240), [&](SColor p) { return colourNear(p, red, 8); }),
        50)
        << "the line itself, one pixel wide";
    shot->drop();
  }
}

// The panel stands at (100, 60) on the screen: drawing coordinates are the panel's.
TEST_F(Map2DDrawingWindowTest, ALabelBoxLiesUnderItsTextInThePanel) {
  Map2DDrawing::Services s = services();
  // The return value is not needed: the button texture below asks for it by the name "box", so it
  // must be registered first.
  plainTexture("box", 16, 16, kWhite);
  ButtonTexture labelBox(driver, drawer.get(), "box", 0.25f, 0.01f);
  // One box serves both kinds of label, so the result does not depend on which of them the drawing
  // picks.
  s.labelBg = s.label3DBg = &labelBox;
  Map2DDrawing drawing(view, options, s);
  const irr::core::dimension2du text = s.font->getDimension(L"Label");
  // The box's margin around the text, from the text's shorter side: a text 10 pixels high and
  // wider than that gives 1.75, rounded to 2.
  const int m = int(std::lround(std::min(text.Width, text.Height) * 0.175));
  // With no margin the box would end where the text does and the edge checks below would prove
  // nothing.
  ASSERT_GT(m, 0);
  const recti panel(100, 60, 300, 180);
  // The same place as the rectangle above, here as position and size instead of two corners. The
  // drawing already exists, so it has to read the view when it draws.
  view.setPanelRect(100, 60, 200, 120);
  const SColor given(255, 200, 100, 40);
  // Over a raster chart the colour falls to a quarter, 200, 100, 40 to 50, 25, 10, while alpha
  // stays 255. A text at x = 20 starts at 100 + 20 on the screen and its box m further left. At x
  // = -10 the box would start at 90 - m, so the panel's edge at 100 cuts it.
  const struct {
    const char* name;
    IArea::BgType bgType;
    int x;
    SColor box;
    int left;  // the box's left edge on the screen
  } cases[] = {
      {"no_raster_chart", IArea::NONE, 20, given, 120 - m},
      {"raster_chart", IArea::VFR, 20, SColor(255, 50, 25, 10), 120 - m},
      {"clipped_at_the_panel_edge", IArea::NONE, -10, given, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed after the drawing was built: the background type is looked up at each draw.
    options.bgType = c.bgType;
    const std::string png = std::string("Map2DDrawingWindowTest_label_") + c.name + ".png";
    irr::video::IImage* shot = frame(png.c_str(), [&] {
      // The drawing works in the panel's viewport; the whole window is restored afterwards, so
      // that the capture and the next frame are not confined to the panel.
      driver->setViewPort(panel);
      drawing.drawText("Label", c.x, 20, kWhite, false, {0.f, 0.f}, &given);
      driver->setViewPort(recti(0, 0, 320, 240));
    });
    ASSERT_NE(shot, nullptr);
    int count = 0;
    const recti found = pixelBox(
        shot, recti(0, 0, 320, 240), [&](SColor p) { return colourNear(p, c.box, 3); }, &count);
    // Without a matching pixel there is no box whose corners could be compared.
    ASSERT_GT(count, 0) << "no box in " << rgbText(c.box);
    // The text's top is at 60 + 20 = 80 on the screen, and the box begins a margin above it.
    EXPECT_EQ(found.UpperLeftCorner, irr::core::vector2di(c.left, 80 - m));
    // The last row of the box, hence the -1: the corner found is a pixel inside it.
    EXPECT_EQ(found.LowerRightCorner.Y, 80 + int(text.Height) + m - 1);
    shot->drop();
  }
}

}  // namespace
