/*
 * Draws pages with OpenGL and judges them by counting pixels of certain colours within certain
 * areas. The fixture opens a window with a generated font, and the tests fill the box, send
 * events, call frame() and inspect the returned image, which they must drop. Image, scroll bar and
 * text colours lie far enough apart for the colour tests to tell them from each other and from the
 * background. Element positions are read from the viewer, so the counted areas follow the layout.
 */
#include "AMLBox.h"
#include "AMLGUIElement.h"
#include "AMLTestSupport.h"
#include "IrrCompat.h"
#include "ScrollBar.h"
#include "ScrollBarSkinExtension.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "UserInput.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// AML pages in the AML box in a real window: the world map help page, and a page with a
// link, an image and a scroll bar that is followed, gone back from and zoomed. Writes
// AMLWindowTest_*.png beside the test.

using namespace irr;
using core::recti;
using video::SColor;

namespace {

// Too light for isDark and too even for the red, green and blue tests, so the background does not
// add to their counts.
const SColor kBackground(255, 240, 240, 240);
const SColor kBlack(255, 0, 0, 0);
// The scroll bar extension is registered under this number and the box is given the same one; if
// they differed, the bars would not get the blue handle that is counted below.
const irr::s32 kScrollBarStyle = 11;

// Smoothed edges of letters count only where the ink is dense: black over the 240 grey falls below
// 90 once it covers more than about 62 percent of a pixel.
bool isDark(SColor c) {
  return c.getRed() < 90 && c.getGreen() < 90 && c.getBlue() < 90;
}
bool isRed(SColor c) {
  return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60;
}
bool isBlue(SColor c) {
  return c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60;
}
bool isGreen(SColor c) {
  return c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60;
}
// The map's ocean.
bool isOcean(SColor c) {
  return colourNear(c, SColor(255, 0x1d, 0x3b, 0x5c), 12);
}

// Each test gets its own window, screen and context, and TearDown releases them in the reverse
// order because each uses the one made before it.
class AMLWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(1280, 800);
    ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
    activateWindow(device);
    screen = std::make_unique<AMLTestScreen>(device);
    FlexibleFont* font = loadGeneratedFont(screen->fmgr, "DejaVuSans.fnt", 24.f);
    ASSERT_NE(font, nullptr) << "the generated font is missing: build the sdff_fonts target";
    screen->useFont(font);
    ctx = std::make_unique<TestAppContext>(device, screen->drawer);
  }
  void TearDown() override {
    ctx.reset();
    screen.reset();
    if (device) device->drop();
  }
  AMLBox* box() {
    // The box gets the address of the text colour, which is why the colour is a constant of the
    // file and not a local variable.
    return new AMLBox(ctx.get(), -1, -1, kScrollBarStyle, nullptr, "en", 1.f, 1.f, L"OK", -1, true,
                      -1, &kBlack);
  }
  // Draws a frame (page changes asked for by events take effect in it) and returns the
  // next one as drawn; the caller drops it.
  video::IImage* frame(const char* png) {
    // The first pass takes no picture, as the page may change in the middle of it; the second
    // shows the new page as a whole.
    draw(nullptr);
    return draw(png);
  }
  video::IImage* draw(const char* png) {
    video::IVideoDriver* driver = device->getVideoDriver();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, kBackground);
    screen->env->drawAll();
    // Taken before endScene, since the contents of the back buffer are undefined once the buffers
    // have been swapped.
    video::IImage* img = png ? captureFrame(driver, png) : nullptr;
    driver->endScene();
    return img;
  }
  static int count(video::IImage* img, const recti& area, const PixelTest& test) {
    return countPixels(img, area, test);
  }
  void writePng(const std::string& path, SColor color) {
    video::IImage* img =
        device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2du(32, 32));
    img->fill(color);
    ASSERT_TRUE(device->getVideoDriver()->writeImageToFile(img, path.c_str()));
    img->drop();
  }

  IrrlichtDevice* device = nullptr;
  std::unique_ptr<AMLTestScreen> screen;
  std::unique_ptr<TestAppContext> ctx;
  TempFolder dir;
};

}  // namespace

TEST_F(AMLWindowTest, WorldMapPage) {
  AMLBox* b = box();
  b->gotoFile(ctx->getPath("media/amlDoc/worldmap.aml"));
  ASSERT_NE(b->getViewer()->getContent(), nullptr);
  video::IImage* img = frame("AMLWindowTest_worldmap.png");
  ASSERT_NE(img, nullptr);
  const recti all(0, 0, 1280, 800);
  // The box around the ocean pixels stands for the drawn map, so its sides give the map's aspect
  // ratio, and the areas above and below it hold the rest of the page.
  const recti map = pixelBox(img, all, isOcean);
  EXPECT_GT(map.getWidth(), 400) << "the map is shown";
  EXPECT_NEAR(f32(map.getWidth()) / f32(map.getHeight()), 2.f, 0.1f) << "at its aspect ratio";
  EXPECT_GT(count(img, recti(0, 0, 1280, map.UpperLeftCorner.Y), isDark), 200) << "the title";
  // Stops at 700, above the foot of the screen where the box has its button, so that the button's
  // text is not taken for part of the list.
  EXPECT_GT(count(img, recti(0, map.LowerRightCorner.Y, 1280, 700), isDark), 2000) << "the list";
  img->drop();
}

TEST_F(AMLWindowTest, FollowALinkGoBackAndZoom) {
  writePng(dir / "red.png", SColor(255, 230, 20, 20));
  writePng(dir / "green.png", SColor(255, 20, 230, 20));
  std::string rows;
  // Thirty rows of 0.12 add up to 3.6 times the height of the list, so the bar has a range to
  // scroll.
  for (int i = 1; i <= 30; ++i) rows += "<text space=\"0.12\">Row " + std::to_string(i) + "</text>";
  writeTextFile(
      dir / "a.aml",
      "<text id=\"title\" scale=\"1.5\" hcenter=\"yes\">Page A</text>"
      "<link id=\"next\" href=\"b.aml\" space=\"0.1\"><text hcenter=\"yes\" vcenter=\"yes\">"
      "Next page</text></link>"
      "<img src=\"red.png\" space=\"0.2\"/>"
      "<aggregate align=\"horizontal\" space=\"0.5\"><aggregate scrollId=\"s\" space=\"0.9\">" +
          rows + "</aggregate><scrollbar scrollId=\"s\" space=\"0.1\"/></aggregate>");
  // Page b has a green image and no red one, so a red count of 0 proves that nothing of page a was
  // left on the screen.
  writeTextFile(dir / "b.aml",
                "<text scale=\"1.5\" hcenter=\"yes\">Page B</text>"
                "<img src=\"green.png\" space=\"0.3\"/>");
  // A blue handle on a grey track.
  screen->skin->registerExtension(
      new ScrollBarSkinExtension(
          screen->skin, {SColor(255, 20, 20, 230), SColor(255, 160, 160, 160)}, 0.1f, 0.3f),
      kScrollBarStyle);
  AMLBox* b = box();
  AMLGUIElement* v = b->getViewer();
  b->gotoFile(dir / "a.aml");
  const recti all(0, 0, 1280, 800);

  video::IImage* a = frame("AMLWindowTest_page_a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_GT(count(a, all, isRed), 1000);
  const recti bar = v->getScrollLinks().at("s").scrollbar->getAbsolutePosition();
  EXPECT_GT(count(a, bar, isBlue), 100) << "the scroll bar's handle";
  const recti title = v->getElementById("title")->getAbsolutePosition();
  // Kept for the comparison after zooming. It depends on the font, so no fixed number is expected.
  const int titleInk = count(a, title, isDark);
  EXPECT_GT(titleInk, 50);
  a->drop();

  // The click only asks for the page; the first of the two passes in frame() carries it out.
  click(device, v->getElementById("next"));
  video::IImage* next = frame("AMLWindowTest_page_b.png");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(v->getCurrentFile(), dir / "b.aml");
  EXPECT_GT(count(next, all, isGreen), 1000);
  EXPECT_EQ(count(next, all, isRed), 0);
  next->drop();

  device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, true));
  device->postEventFromUser(keyEvent(compat::KEY_BROWSER_BACK, false));
  video::IImage* back = frame("AMLWindowTest_back.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(v->getCurrentFile(), dir / "a.aml");
  EXPECT_GT(count(back, all, isRed), 1000);
  back->drop();

  v->changeZoom(1.21f);
  video::IImage* zoomed = frame("AMLWindowTest_zoomed.png");
  ASSERT_NE(zoomed, nullptr);
  // Asked for after the frame, because zooming builds the title anew with a larger rectangle.
  const recti bigger = v->getElementById("title")->getAbsolutePosition();
  // Ink grows with the area, in theory by 1.21 * 1.21 = 1.46. Asking for 1.25 leaves room for
  // rounding and smoothed edges.
  EXPECT_GT(count(zoomed, bigger, isDark), titleInk * 5 / 4) << "the title is drawn larger";
  zoomed->drop();
}
