#include "BMFontLoader.h"
#include "Camera2DParameterCalculator.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IrrCompat.h"
#include "ScreenCapture.h"
#include "TestFonts.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

// Text in the generated DejaVu Sans font on the real OpenGL driver (under Xvfb): one frame
// with every kind of text, read back from the back buffer before the frame ends, written
// as FlexibleFontWindowTest.png beside the tests, and checked by pixel samples.

using irr::core::recti;
using irr::core::vector2df;
using irr::video::SColor;

namespace {

const SColor BLACK(255, 0, 0, 0);
const SColor WHITE(255, 255, 255, 255);
const SColor RED(255, 255, 0, 0);
const SColor GREEN(255, 0, 255, 0);

bool isWhite(SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
bool isLit(SColor c) { return c.getRed() + c.getGreen() + c.getBlue() > 120; }
bool isRed(SColor c) { return c.getRed() > 150 && c.getGreen() < 80 && c.getBlue() < 80; }
bool isGreen(SColor c) { return c.getGreen() > 150 && c.getRed() < 80 && c.getBlue() < 80; }

class FlexibleFontWindowTest : public testing::Test {
protected:
  void SetUp() override {
    device = openTestWindow(800, 480);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    driver = device->getVideoDriver();
    Camera2DParameterCalculator::initStaticVars();
    fmgr = makeFontManager(device);
    font = loadGeneratedFont(fmgr, "DejaVuSans.fnt");
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    mb = new irr::scene::SMeshBuffer();
  }

  void TearDown() override {
    if (frame) frame->drop();
    if (mb) mb->drop();
    // The manager goes first, the device later: the engine's materials outlive it.
    delete fmgr;
    if (device) device->drop();
  }

  // A prepared mesh of `text` with the font's SDF material.
  irr::scene::SMeshBuffer* mesh(const wchar_t* text, SColor color,
                                irr::video::E_MATERIAL_TYPE type) {
    mb->Vertices.set_used(0);
    mb->Indices.set_used(0);
    font->fillMeshBuffer(mb, text, 4, false, color, 0.f, nullptr, type);
    return mb;
  }

  // Bounding box of the pixels in `area` that satisfy `pred`; empty when there are none.
  recti box(const recti& area, const PixelTest& pred, int* count = nullptr) const {
    return pixelBox(frame, area, pred, count);
  }

  SColor at(int x, int y) const { return frame->getPixel(x, y); }

  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  FlexibleFontManager* fmgr = nullptr;
  FlexibleFont* font = nullptr;
  irr::scene::SMeshBuffer* mb = nullptr;
  irr::video::IImage* frame = nullptr;
};

TEST_F(FlexibleFontWindowTest, DrawsTextOutlinesShadowsAtAnyScaleAndAngle) {
  ASSERT_NE(fmgr->getSDFFMaterialType(), irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL)
      << "the SDF shader did not build";
  ASSERT_NE(fmgr->getSDFFWithShadowsMaterialType(), fmgr->getSDFFMaterialType());
  const IFontLoader::Font& def = font->getFontDefintion();
  const IFontLoader::FontCharacter& I = def.characters.at(u'I');
  const irr::f32 s = 3.f;  // scale of the single letters
  // Screen centre of the letter I's box when drawn at translation t.
  auto centreOfI = [&](vector2df t) {
    return irr::core::vector2di(int(t.X + s * (I.xoffset + I.width / 2.f)),
                                int(t.Y + s * (I.yoffset + I.height / 2.f)));
  };

  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, BLACK);
  const recti screen(0, 0, 800, 480);

  // 1. Plain text at scale 0.5, top left, through the engine's font interface.
  font->setDefaultScale(vector2df(0.5f, 0.5f));
  const wchar_t* line = L"Veltrin 12\u00B0 \u2190\u2192 \u00C4\u00D6";
  const recti textRect(10, 10, 390, 60);
  font->draw(line, textRect, WHITE);
  const irr::core::dimension2du textSize = font->getDimension(line);

  // 2. The same text centred in the top right quarter.
  const recti centred(400, 0, 800, 80);
  font->draw(L"Veltrin", centred, WHITE, true, true);
  font->setDefaultScale(vector2df(1.f, 1.f));

  // 3. An I with a red outline band, 4. the same with border size 0.
  const vector2df outlined(20.f, 100.f), plain(120.f, 100.f);
  mesh(L"I", WHITE, fmgr->getSDFFMaterialType());
  font->drawFontMeshBuffer(mb, screen, 1.5f, 0.5f, 0.2f, RED, nullptr, outlined, vector2df(s, s), 0.f,
                           vector2df(0.f, 0.f));
  font->drawFontMeshBuffer(mb, screen, 1.5f, 0.5f, 0.f, RED, nullptr, plain, vector2df(s, s), 0.f,
                           vector2df(0.f, 0.f));

  // 5. An I with a green shadow 4 texture pixels right and down.
  FlexibleFontManager::Shadow shadow;
  shadow.offset = vector2df(4.f / def.pageSize.Width, 4.f / def.pageSize.Height);
  shadow.smoothing = 0.05f;
  shadow.color = GREEN;
  const vector2df shadowed(220.f, 100.f);
  mesh(L"I", WHITE, fmgr->getSDFFWithShadowsMaterialType());
  font->drawFontMeshBuffer(mb, screen, 1.5f, 0.5f, 0.f, BLACK, &shadow, shadowed, vector2df(s, s), 0.f,
                           vector2df(0.f, 0.f));

  // 6. "IIIIII" turned by 90 degrees: it runs upwards from (400, 440).
  mesh(L"IIIIII", WHITE, fmgr->getSDFFMaterialType());
  font->drawFontMeshBuffer(mb, screen, 1.5f, 0.5f, 0.f, BLACK, nullptr, vector2df(400.f, 440.f),
                           vector2df(1.f, 1.f), 90.f, vector2df(0.f, 0.f));

  // 7. The engine's plain alpha material, the fallback when the shader cannot be built.
  mesh(L"Fallback", WHITE, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  font->drawFontMeshBuffer(mb, recti(500, 300, 800, 400), 1.5f, 0.5f, 0.f, BLACK, nullptr,
                           vector2df(0.f, 0.f), vector2df(0.5f, 0.5f), 0.f, vector2df(0.f, 0.f));

  EXPECT_EQ(driver->getViewPort(), screen);
  frame = captureFrame(driver, "FlexibleFontWindowTest.png");
  driver->endScene();
  ASSERT_NE(frame, nullptr);

  // 1. Ink within the measured text box, none elsewhere in that quarter.
  int n = 0;
  const recti ink = box(recti(0, 0, 400, 80), isLit, &n);
  EXPECT_GT(n, 300);
  EXPECT_GE(ink.UpperLeftCorner.X, 8);
  EXPECT_LE(ink.LowerRightCorner.X, 10 + int(textSize.Width) + 2);
  EXPECT_GE(ink.UpperLeftCorner.Y, 10);
  EXPECT_LE(ink.LowerRightCorner.Y, 10 + int(textSize.Height));
  EXPECT_GT(ink.LowerRightCorner.X, 10 + int(textSize.Width) - 20) << "the last glyphs are missing";
  // Edges are blended: a good share of the ink lies between dark and white.
  int soft = 0;
  box(recti(0, 0, 400, 80), [](SColor c) { return c.getGreen() > 40 && c.getGreen() < 200; }, &soft);
  EXPECT_GT(soft, n / 5);

  // 2. Centred horizontally within a few pixels.
  const recti c = box(centred, isLit);
  ASSERT_GT(c.getArea(), 0);
  EXPECT_NEAR(c.getCenter().X, centred.getCenter().X, 4);
  EXPECT_NEAR(c.getCenter().Y, centred.getCenter().Y, 12);

  // 3. Outlined: white core, red band on both sides of it on the middle row.
  const irr::core::vector2di o = centreOfI(outlined);
  EXPECT_TRUE(isWhite(at(o.X, o.Y))) << rgbText(at(o.X, o.Y));
  int left = 0, right = 0;
  for (int x = o.X - 40; x < o.X; ++x) left += isRed(at(x, o.Y));
  for (int x = o.X; x < o.X + 40; ++x) right += isRed(at(x, o.Y));
  EXPECT_GE(left, 2);
  EXPECT_GE(right, 2);
  // 4. Border size 0: no border colour at all.
  const irr::core::vector2di q = centreOfI(plain);
  EXPECT_TRUE(isWhite(at(q.X, q.Y)));
  // The outline lies at fatness 0.5: the stem of DejaVu Sans' I is 201/2048 em, at 48
  // pixels per em and scale 3 about 14 pixels wide.
  int stem = 0;
  for (int x = q.X - 40; x < q.X + 40; ++x) stem += at(x, q.Y).getGreen() > 127;
  EXPECT_NEAR(stem, 14, 2);
  int reds = 0;
  box(recti(q.X - 60, q.Y - 100, q.X + 60, q.Y + 100), isRed, &reds);
  EXPECT_EQ(reds, 0);

  // 5. Shadow: the letter stays white, the shadow shows right of it and below it.
  const irr::core::vector2di sh = centreOfI(shadowed);
  EXPECT_TRUE(isWhite(at(sh.X, sh.Y))) << rgbText(at(sh.X, sh.Y));
  int edge = sh.X;
  while (edge < sh.X + 60 && isWhite(at(edge, sh.Y))) ++edge;
  EXPECT_TRUE(isGreen(at(edge + 5, sh.Y))) << rgbText(at(edge + 5, sh.Y));
  int greens = 0;
  box(recti(sh.X - 60, sh.Y - 100, sh.X - 20, sh.Y + 100), isGreen, &greens);
  EXPECT_EQ(greens, 0) << "no shadow on the left";

  // 6. Turned text: taller than wide, above its starting point.
  const recti turned = box(recti(380, 250, 480, 460), isLit);
  ASSERT_GT(turned.getArea(), 0);
  EXPECT_GT(turned.getHeight(), 2 * turned.getWidth());
  EXPECT_LE(turned.LowerRightCorner.Y, 442);

  // 7. The fallback material still shows the text.
  int fallback = 0;
  box(recti(500, 300, 800, 400), isLit, &fallback);
  EXPECT_GT(fallback, 100);
}

TEST_F(FlexibleFontWindowTest, ClipsFitsAndSkipsEmptyRectangles) {
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, BLACK);
  // Text starting left of the screen is drawn with its visible part.
  font->draw(L"IIIIIIIIII", recti(-100, 10, 200, 80), WHITE);
  // A clip rectangle cuts the text.
  const recti clip(300, 0, 330, 100);
  font->draw(L"IIIIIIIIII", recti(300, 10, 700, 80), WHITE, false, false, &clip);
  // Zero width or height: nothing.
  font->draw(L"IIIIIIIIII", recti(100, 200, 100, 300), WHITE);
  font->draw(L"IIIIIIIIII", recti(100, 300, 400, 300), WHITE);
  // Fitted into a box, centred, at the scale that fits.
  const recti label(500, 380, 700, 420);
  font->drawWithOptimalScale(L"Fit me", WHITE, label, nullptr, false);
  EXPECT_EQ(font->getDefaultScale(), vector2df(1.f, 1.f));
  // Each draw gives the engine its own transforms back.
  EXPECT_TRUE(driver->getTransform(irr::video::ETS_WORLD).isIdentity());
  frame = captureBackBuffer(driver);
  driver->endScene();
  ASSERT_NE(frame, nullptr);

  EXPECT_GT(box(recti(0, 0, 200, 100), isLit).getArea(), 0);
  const recti clipped = box(recti(250, 0, 800, 100), isLit);
  ASSERT_GT(clipped.getArea(), 0);
  EXPECT_GE(clipped.UpperLeftCorner.X, 300);
  EXPECT_LT(clipped.LowerRightCorner.X, 330);
  int n = 0;
  box(recti(0, 150, 800, 370), isLit, &n);
  EXPECT_EQ(n, 0);
  const recti fitted = box(recti(400, 360, 800, 440), isLit);
  ASSERT_GT(fitted.getArea(), 0);
  EXPECT_TRUE(label.isRectCollided(fitted) && fitted.UpperLeftCorner.X >= label.UpperLeftCorner.X &&
              fitted.LowerRightCorner.X <= label.LowerRightCorner.X &&
              fitted.UpperLeftCorner.Y >= label.UpperLeftCorner.Y &&
              fitted.LowerRightCorner.Y <= label.LowerRightCorner.Y);
  // The line height fills the box: the ink takes a good part of it.
  EXPECT_GT(fitted.getHeight(), label.getHeight() / 3);
  EXPECT_GT(fitted.getWidth(), label.getWidth() / 3);
  EXPECT_NEAR(fitted.getCenter().X, label.getCenter().X, 3);
}

}  // namespace
