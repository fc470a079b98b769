#include "Drawer2D.h"
#include "IrrCompat.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <initializer_list>
#include <string>

// The drawer on the real OpenGL driver (under Xvfb): each test draws one frame, reads it
// back from the back buffer before the frame ends, writes it as a PNG beside the tests
// and checks pixel samples with a tolerance.

using irr::core::recti;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

const SColor BG(255, 40, 70, 90);
const SColor RED(255, 255, 0, 0);
const SColor GREEN(255, 0, 255, 0);
const SColor BLUE(255, 0, 0, 255);
const SColor WHITE(255, 255, 255, 255);

irr::core::array<vector2df> pts(std::initializer_list<vector2df> l) {
  irr::core::array<vector2df> a;
  for (const vector2df& p : l) a.push_back(p);
  return a;
}

class Drawer2DWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(480, 320);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
    Drawer2D::initStaticVars();
    drawer = new Drawer2D(device);
  }

  void TearDown() override {
    if (frame) frame->drop();
    delete drawer;
    if (device) device->drop();
  }

  void begin() { compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, BG); }

  // Ends the frame after reading it back; the PNG goes to the working directory (the
  // build's tests folder under ctest).
  void end(const char* name) {
    if (frame) frame->drop();
    frame = captureFrame(driver, (std::string("Drawer2DWindowTest_") + name + ".png").c_str());
    driver->endScene();
    ASSERT_NE(frame, nullptr);
  }

  SColor at(int x, int y) const { return frame->getPixel(irr::u32(x), irr::u32(y)); }

  void expectAt(int x, int y, SColor want, int tol = 10) const {
    EXPECT_TRUE(colourNear(at(x, y), want, tol))
        << "at (" << x << ", " << y << "): " << rgbText(at(x, y)) << ", want " << rgbText(want);
  }

  // Four 32x32 quadrants: red, green / blue, white.
  irr::video::ITexture* quadrantTexture() {
    irr::video::IImage* img =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(64, 64));
    for (irr::u32 y = 0; y < 64; ++y) {
      for (irr::u32 x = 0; x < 64; ++x) {
        img->setPixel(x, y, y < 32 ? (x < 32 ? RED : GREEN) : (x < 32 ? BLUE : WHITE));
      }
    }
    irr::video::ITexture* t = driver->addTexture("quadrants", img);
    img->drop();
    return t;
  }

  // Corners of 16x16 red, edges green, centre blue.
  irr::video::ITexture* ninePatchTexture() {
    irr::video::IImage* img =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(64, 64));
    for (irr::u32 y = 0; y < 64; ++y) {
      for (irr::u32 x = 0; x < 64; ++x) {
        const int edges = (x < 16 || x >= 48) + (y < 16 || y >= 48);
        img->setPixel(x, y, edges == 2 ? RED : edges == 1 ? GREEN : BLUE);
      }
    }
    irr::video::ITexture* t = driver->addTexture("ninepatch", img);
    img->drop();
    return t;
  }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  Drawer2D* drawer = nullptr;
  irr::video::IImage* frame = nullptr;
};

}  // namespace

TEST_F(Drawer2DWindowTest, TexturedQuadsRotatedMirroredAndClipped) {
  irr::video::ITexture* tex = quadrantTexture();
  begin();
  drawer->draw(tex, recti(20, 20, 84, 84));
  // A quarter turn counter-clockwise about the middle: top-left goes to bottom-left.
  drawer->draw(tex, vector2di(182, 52), vector2di(64, 64), 90.f, vector2df(0.5f, 0.5f));
  drawer->setMirroring(true, false);
  drawer->draw(tex, vector2di(250, 20), vector2di(64, 64));
  drawer->setMirroring(true, false);  // undone
  drawer->draw(tex, vector2di(340, 20), vector2di(64, 64));
  // Only the top-left quadrant inside the clip.
  const recti clip(20, 120, 52, 152);
  drawer->draw(tex, recti(20, 120, 84, 184), &clip);
  // A clip reaching off the screen: the quad stays where it belongs on the screen.
  const recti offClip(-30, 200, 20, 240);
  drawer->draw(tex, recti(-30, 200, 34, 264), &offClip);
  // A stretched quad with per-corner colours.
  const SColor corners[4] = {WHITE, WHITE, SColor(255, 0, 0, 0), SColor(255, 0, 0, 0)};
  drawer->setColors(corners);
  drawer->draw(tex, recti(120, 120, 248, 184));
  drawer->setColor(WHITE);
  end("quads");

  expectAt(36, 36, RED);
  expectAt(68, 36, GREEN);
  expectAt(36, 68, BLUE);
  expectAt(68, 68, WHITE);

  expectAt(166, 68, RED);
  expectAt(166, 36, GREEN);
  expectAt(198, 36, WHITE);
  expectAt(198, 68, BLUE);

  expectAt(266, 36, GREEN);
  expectAt(298, 36, RED);
  expectAt(266, 68, WHITE);
  expectAt(298, 68, BLUE);

  expectAt(356, 36, RED);
  expectAt(388, 36, GREEN);

  expectAt(36, 136, RED);
  expectAt(68, 136, BG);
  expectAt(36, 168, BG);

  // Screen x 10 is texture x 40 of the quad that starts at -30.
  expectAt(10, 210, GREEN);
  expectAt(30, 210, BG);

  // Colours blend from the upper corners (white) to the lower ones (black).
  expectAt(150, 122, RED, 20);
  EXPECT_LT(at(150, 150).getRed(), 200u);
  EXPECT_GT(at(150, 150).getRed(), 60u);
  EXPECT_LT(at(150, 182).getRed(), 20u);
}

TEST_F(Drawer2DWindowTest, ClippedDrawLeavesTheWrapAtRepeat) {
  irr::video::ITexture* tex = quadrantTexture();
  drawer->setTextureWrap(irr::video::ETC_CLAMP, irr::video::ETC_CLAMP);
  begin();
  const recti clip(0, 0, 10, 10);
  drawer->draw(tex, recti(0, 0, 64, 64), &clip);
  const vector2df twice[4] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
  drawer->setTextureCoordinates(twice);
  drawer->draw(tex, recti(100, 100, 228, 164));
  drawer->setTextureCoordinates();
  end("wrap");
  // u = 1.25 repeats to 0.25 (red); clamped it would have stayed at the green edge.
  expectAt(180, 116, RED);
  expectAt(116, 116, RED);
  expectAt(148, 116, GREEN);
}

TEST_F(Drawer2DWindowTest, NinePatchWithAndWithoutClip) {
  irr::video::ITexture* tex = ninePatchTexture();
  begin();
  drawer->drawRectWithCorner(irr::core::rectf(60, 60, 200, 140), 0.25f, 20, tex, WHITE);
  const recti clip(260, 0, 330, 320);
  drawer->drawRectWithCorner(irr::core::rectf(280, 60, 420, 140), 0.25f, 20, tex,
                             SColor(255, 128, 128, 128), &clip);
  // A clip that holds nothing (an element scrolled out of its list has one) draws nothing,
  // neither when empty on the screen nor when wholly off it.
  const recti empty(60, 250, 200, 250);
  drawer->drawRectWithCorner(irr::core::rectf(60, 200, 200, 280), 0.25f, 20, tex, WHITE, &empty);
  const recti below(280, 5000, 420, 5080);
  drawer->drawRectWithCorner(irr::core::rectf(280, 200, 420, 280), 0.25f, 20, tex, WHITE, &below);
  drawer->draw(tex, recti(440, 200, 504, 264), &below);
  end("ninepatch");

  expectAt(50, 50, RED);    // corner, outside the inner rectangle
  expectAt(210, 150, RED);
  expectAt(130, 50, GREEN);  // top edge, stretched
  expectAt(50, 100, GREEN);  // left edge
  expectAt(130, 100, BLUE);  // centre
  expectAt(45 - 10, 100, BG);

  // Tinted grey, and cut at x = 330.
  expectAt(270, 50, SColor(255, 128, 0, 0), 12);
  expectAt(310, 100, SColor(255, 0, 0, 128), 12);
  expectAt(360, 100, BG);
  expectAt(430, 150, BG);

  expectAt(130, 240, BG);
  expectAt(350, 240, BG);
  expectAt(470, 230, BG);
}

// A window's shadow leaves out what the window's opaque middle covers next: the frame must be
// the one the whole shadow gave, with a centre whose texture varies (the quadrants), for a
// hole inside the centre and one reaching over its edges and beyond the patch.
TEST_F(Drawer2DWindowTest, NinePatchAroundAHoleGivesTheFrameOfTheWholeOneCoveredThere) {
  irr::video::ITexture* tex = quadrantTexture();
  const irr::core::rectf inner(60, 60, 420, 260);
  const SColor translucent(128, 255, 255, 255);
  const SColor cover(255, 200, 180, 0);
  for (const recti& hole : {recti(120, 100, 380, 230), recti(20, 90, 300, 310)}) {
    begin();
    drawer->drawRectWithCorner(inner, 0.25f, 30, tex, translucent);
    driver->draw2DRectangle(cover, hole);
    end("ninepatch_whole");
    irr::video::IImage* whole = frame;
    whole->grab();
    begin();
    drawer->drawRectWithCorner(inner, 0.25f, 30, tex, translucent, nullptr, &hole);
    driver->draw2DRectangle(cover, hole);
    end("ninepatch_around");
    int differing = 0;
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < 480; ++x) {
        if (whole->getPixel(irr::u32(x), irr::u32(y)) != at(x, y)) ++differing;
      }
    }
    whole->drop();
    EXPECT_EQ(differing, 0) << "hole " << hole.UpperLeftCorner.X << "," << hole.UpperLeftCorner.Y;
  }
  // Uncovered, the hole shows what was there before; around it the patch is drawn.
  begin();
  const recti hole(120, 100, 380, 230);
  drawer->drawRectWithCorner(inner, 0.25f, 30, tex, WHITE, nullptr, &hole);
  end("ninepatch_hole");
  expectAt(250, 165, BG, 2);
  expectAt(90, 80, RED);
  expectAt(90, 200, BLUE);
  expectAt(400, 90, GREEN);
}

TEST_F(Drawer2DWindowTest, FilledPolygons) {
  begin();
  const irr::core::array<vector2df> L =
      pts({{40, 40}, {200, 40}, {200, 120}, {120, 120}, {120, 200}, {40, 200}});
  drawer->drawFilledPolygon(L, SColor(255, 255, 255, 0), {40, 40}, {200, 200});
  // The same L listed the other way round, further right.
  irr::core::array<vector2df> R;
  for (irr::s32 i = irr::s32(L.size()) - 1; i >= 0; --i) R.push_back(L[i] + vector2df(220, 0));
  drawer->drawFilledPolygon(R, SColor(255, 0, 255, 255), {260, 40}, {420, 200});
  // A figure eight: what can be cut is drawn, nothing hangs or crashes.
  drawer->drawFilledPolygon(pts({{40, 240}, {120, 310}, {120, 240}, {40, 310}}), WHITE, {40, 240},
                            {120, 310});
  // A box without extent gives no NaN texture coordinates.
  drawer->drawFilledPolygon(pts({{300, 250}, {400, 250}, {350, 300}}), RED, {0, 0}, {0, 0});
  end("filled");

  expectAt(60, 60, SColor(255, 255, 255, 0));
  expectAt(180, 100, SColor(255, 255, 255, 0));
  expectAt(60, 180, SColor(255, 255, 255, 0));
  expectAt(170, 170, BG);  // the notch
  expectAt(280, 60, SColor(255, 0, 255, 255));
  expectAt(390, 170, BG);
  expectAt(350, 265, RED);
}

TEST_F(Drawer2DWindowTest, ArcAndLines) {
  begin();
  drawer->setColor(SColor(255, 0, 255, 255));
  // The upper half of a circle: 0 is left of the centre, 90 above, 180 right.
  drawer->drawArc(nullptr, vector2di(120, 160), 80, 0, 180, 5, 10);
  drawer->setColor(WHITE);
  // A bar 8 high centred on the line from (260, 60) to (420, 180).
  drawer->drawLine(nullptr, vector2di(260, 60), vector2di(420, 180), 8);
  drawer->drawLine(nullptr, vector2di(300, 300), vector2di(300, 300), 8);
  end("arc");

  const SColor cyan(255, 0, 255, 255);
  expectAt(120, 80, cyan);
  expectAt(120 - 57, 160 - 57, cyan);  // 45 degrees
  expectAt(120 + 57, 160 - 57, cyan);  // 135 degrees
  expectAt(120, 240, BG);              // 270 degrees, not part of the arc
  expectAt(120, 160, BG);
  expectAt(120, 95, BG);

  expectAt(340, 120, WHITE);
  expectAt(260 + 16, 60 + 12, WHITE);
  expectAt(340, 100, BG);
  expectAt(300, 300, BG);
}

TEST_F(Drawer2DWindowTest, AntiAliasedPolylines) {
  const SColor magenta(255, 255, 0, 255);
  begin();
  // 20 thick, both edges fading over a quarter of the width.
  drawer->setDefaultPolygonAAValue(0.25f);
  drawer->drawPolygon(pts({{40, 60}, {440, 60}}), magenta, 20, 0.01f, nullptr, false);
  // Hard edges without the fade.
  drawer->setDefaultPolygonAAValue(0.f);
  drawer->drawPolygon(pts({{40, 120}, {440, 120}}), magenta, 20, 0.01f, nullptr, false);
  // A closed outline with sharp corners.
  drawer->setDefaultPolygonAAValue(0.2f);
  drawer->drawPolygon(pts({{60, 180}, {420, 200}, {80, 300}}), WHITE, 8, 0.01f, nullptr, true);
  end("polylines");

  expectAt(240, 60, magenta);
  // Near the edge the line is only partly there: between background and colour.
  const SColor edge = at(240, 51);
  EXPECT_GT(edge.getRed(), BG.getRed() + 20) << rgbText(edge);
  EXPECT_LT(edge.getRed(), 235u) << rgbText(edge);
  expectAt(240, 48, BG);
  expectAt(240, 72, BG);

  expectAt(240, 120, magenta);
  expectAt(240, 111, magenta);
  expectAt(240, 107, BG);

  expectAt(240, 190, WHITE, 40);
  expectAt(200, 210, BG);
}

TEST_F(Drawer2DWindowTest, SinglePointPolylineDoesNotRedrawThePreviousOne) {
  begin();
  drawer->drawPolygon(pts({{40, 60}, {440, 60}}), WHITE, 20, 0.01f, nullptr, false);
  driver->endScene();
  begin();
  drawer->drawPolygon(pts({{100, 100}}), WHITE, 20, 0.01f, nullptr, false);
  end("singlepoint");
  expectAt(240, 60, BG);
}

TEST_F(Drawer2DWindowTest, TransformedMeshesAndPlainDrawsAfterThem) {
  irr::scene::SMeshBuffer* mb = new irr::scene::SMeshBuffer();
  set2DMaterialParams(mb->Material, irr::video::ETC_REPEAT, irr::video::ETC_REPEAT,
                      irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  // A 40 x 10 bar from (0, 0).
  drawer->fillRectWithCornerMeshBuffer(mb, irr::core::rectf(0, 0, 40, 10), 0, 0, nullptr, RED);
  irr::video::ITexture* tex = quadrantTexture();

  drawer->setAutoResetTransformEnabled(false);
  begin();
  drawer->draw(tex, recti(20, 20, 84, 84));
  // Turned a quarter counter-clockwise at (200, 100): it stands up from there.
  drawer->draw2DMeshBuffer(mb, {200, 100}, {1, 1}, 90, {0, 0});
  // Twice the size about its middle, at (300, 100).
  drawer->draw2DMeshBuffer(mb, {300, 100}, {2, 2}, 0, {20, 5});
  // A plain draw after them is not drawn through their transform.
  drawer->draw(tex, recti(20, 200, 84, 264));
  drawer->reset2DTransforms();
  drawer->setAutoResetTransformEnabled(true);
  drawLoadingBar(device, WHITE, recti(200, 260, 300, 280), 0.5f);
  drawLoadingBar(device, GREEN, recti(320, 260, 420, 280), 7.f);
  end("transformed");
  mb->drop();

  expectAt(36, 36, RED);
  expectAt(205, 80, RED);
  expectAt(220, 95, BG);
  expectAt(205, 105, BG);
  expectAt(265, 100, RED);
  expectAt(335, 96, RED);
  expectAt(345, 100, BG);
  expectAt(36, 216, RED);
  expectAt(68, 248, WHITE);

  // Outline 200..300 x 260..280, inset 4, bar from 204 to 250.
  expectAt(210, 270, WHITE);
  expectAt(245, 270, WHITE);
  expectAt(260, 270, BG);
  expectAt(202, 270, BG);
  // A fraction above 1 fills the inner width and no more.
  expectAt(410, 270, GREEN);
  expectAt(418, 270, BG);
  EXPECT_TRUE(driver->getTransform(irr::video::ETS_WORLD).isIdentity());
}
