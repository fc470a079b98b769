#include "Context.h"
#include "FlexibleFont.h"
#include "FlexibleFontManager.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "startup/LoadingProgressCallback.h"
#include "UserInput.h"
#include "ScreenCapture.h"
#include "startup/SystemManager.h"
#include "TempFolder.h"
#include "TestFonts.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <functional>

using namespace irr;

// The loading screen and the storage-location dialog as a user sees them, drawn by OpenGL
// under Xvfb and written as StartupScreens_*.png beside the tests.

namespace {

const std::string BIN_MEDIA = std::string(VELTRIN_BIN_DIR) + "/media";

uint64_t plentyOfMemory() {
  return 8589934592ull;
}

// A frame counts when the window was still active after drawing it (the draw looks at the focus
// once, when it begins); a display run by hand may hold other windows that take the focus.
bool drawWhileActive(IrrlichtDevice* device, const std::function<void()>& draw) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    activateWindow(device);
    draw();
    if (device->isWindowActive()) return true;
  }
  return false;
}

void close(IrrlichtDevice* device) {
  device->closeDevice();
  device->run();
  device->drop();
}

u32 brightness(const video::SColor& c) {
  return c.getRed() + c.getGreen() + c.getBlue();
}

// Pixels of `a` and `b` that differ clearly, inside and outside a band of rows.
void countDifferences(video::IImage* a, video::IImage* b, s32 top, s32 bottom, u32& inside,
                      u32& outside) {
  inside = outside = 0;
  const core::dimension2du size = a->getDimension();
  for (u32 y = 0; y < size.Height; ++y) {
    for (u32 x = 0; x < size.Width; ++x) {
      const s32 d = s32(brightness(a->getPixel(x, y))) - s32(brightness(b->getPixel(x, y)));
      if (d > 60 || d < -60) ++(s32(y) >= top && s32(y) < bottom ? inside : outside);
    }
  }
}

}  // namespace

TEST(StartupScreensWindow, LoadingScreenShowsPhotoSplashBarAndHints) {
  TempFolder program;
  ASSERT_EQ(::symlink(BIN_MEDIA.c_str(), (program / "media").c_str()), 0);
  writeFile(program / "data/3.1_data_created", "");
  SystemManager::Environment e;
  e.programDirectory = program.path();
  e.systemMemory = plentyOfMemory;
  SystemManager sm(nullptr, nullptr, nullptr, e);

  IrrlichtDevice* device = openTestWindow(1280, 800);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  FlexibleFontManager* fonts = makeFontManager(device);

  video::ITexture* splash = driver->getTexture(sm.getAbsolutePath("media/loading.png").c_str());
  video::ITexture* photo = driver->getTexture(sm.getAbsolutePath("media/photos/3.jpg").c_str());
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(photo, nullptr);
  // Every photo the context may choose is there.
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(driver->getTexture(sm.getAbsolutePath(LoadingProgressCallback::photoNameFor(i)).c_str()),
              nullptr)
        << i;
  }

  {
    // Without the photo: the gradient from top to bottom.
    LoadingProgressCallback screen(device, splash, nullptr, LoadingProgressCallback::CONTEXT_STEP);
    screen.nextStep();
    ASSERT_TRUE(drawWhileActive(device, [&] { screen.drawLoadingScreen(); }));
    video::IImage* img = captureBackBuffer(driver);
    ASSERT_NE(img, nullptr);
    driver->writeImageToFile(img, "StartupScreens_loading_gradient.png");
    const video::SColor top = img->getPixel(4, 2), bottom = img->getPixel(4, 797);
    EXPECT_NEAR(top.getBlue(), 0x8c, 6);
    EXPECT_NEAR(top.getRed(), 0x47, 6);
    EXPECT_NEAR(bottom.getBlue(), 0x45, 6);
    EXPECT_NEAR(bottom.getRed(), 0x23, 6);
    img->drop();
  }

  // The same half-way screen once without and once with the skin's SDF font: only the hints
  // differ, and they lie between the splash and the bar.
  LoadingProgressCallback screen(device, splash, photo, LoadingProgressCallback::CONTEXT_STEP);
  for (int i = 0; i < 6; ++i) screen.nextStep();
  ASSERT_TRUE(drawWhileActive(device, [&] { screen.drawLoadingScreen(); }));
  video::IImage* plain = captureBackBuffer(driver);
  ASSERT_NE(plain, nullptr);

  FlexibleFont* font = LoadFFont(&sm, fonts, "Roboto");
  ASSERT_NE(font, nullptr);
  font->setDefaultScale(core::vector2df(0.4f, 0.4f));
  const f32 fatness = font->getDefaultFatness();
  env->getSkin()->setFont(font);
  ASSERT_TRUE(drawWhileActive(device, [&] { screen.drawLoadingScreen(); }));
  video::IImage* hinted = captureBackBuffer(driver);
  ASSERT_NE(hinted, nullptr);
  driver->writeImageToFile(hinted, "StartupScreens_loading.png");
  EXPECT_EQ(font->getDefaultFatness(), fatness);  // restored after drawing
  EXPECT_EQ(font->getDefaultBorderSize(), 0.f);

  const LoadingProgressCallback::Layout layout = LoadingProgressCallback::computeLayout(1280, 800);
  u32 inside = 0, outside = 0;
  countDifferences(plain, hinted, layout.textTop, layout.textBottom, inside, outside);
  EXPECT_GT(inside, 2000u) << "no hints drawn";
  EXPECT_EQ(outside, 0u);

  // The bar: its left half filled white, its right half showing the photo.
  const s32 barMiddle = (layout.bar.UpperLeftCorner.Y + layout.bar.LowerRightCorner.Y) / 2;
  EXPECT_GT(brightness(hinted->getPixel(u32(layout.bar.UpperLeftCorner.X + 40), u32(barMiddle))),
            600u);
  EXPECT_LT(brightness(hinted->getPixel(u32(layout.bar.LowerRightCorner.X - 40), u32(barMiddle))),
            400u);
  // The splash: the name in white over the dark evening sky.
  u32 white = 0;
  for (u32 y = 200; y < 310; ++y)
    for (u32 x = 440; x < 980; ++x) white += brightness(hinted->getPixel(x, y)) > 700 ? 1 : 0;
  EXPECT_GT(white, 3000u) << "no splash image";

  plain->drop();
  hinted->drop();
  env->getSkin()->setFont(env->getBuiltInFont());
  delete fonts;
  close(device);
}

TEST(StartupScreensWindow, FirstStartAsksForTheStorageLocations) {
  TempFolder program, home;
  ASSERT_EQ(::symlink(BIN_MEDIA.c_str(), (program / "media").c_str()), 0);
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", home.path().c_str(), 1);

  IrrlichtDevice* device = openTestWindow(1280, 800);
  ASSERT_NE(device, nullptr) << "needs an X display with OpenGL";
  video::IVideoDriver* driver = device->getVideoDriver();

  // The dialog draws its frame after this call, when the window is active: the frame of the
  // pass before is looked at once the window has been active for two passes in a row.
  int pass = 0, activePasses = 0;
  bool looked = false;
  SystemManager::locationDialogObserver = [&](SystemManager& sm) {
    ++pass;
    if (looked) {
      if (pass > 500) device->closeDevice();
      return;
    }
    if (!device->isWindowActive()) {
      activePasses = 0;
      activateWindow(device);
      if (pass > 500) device->closeDevice();
      return;
    }
    if (++activePasses < 3) return;
    looked = true;
    video::IImage* img = captureBackBuffer(driver);
    ASSERT_NE(img, nullptr);
    driver->writeImageToFile(img, "StartupScreens_location.png");
    // The window fills the screen at its 16:10 ratio; the OK button stands out from it.
    const core::recti ok = sm.getLocationOkButton()->getAbsolutePosition();
    const video::SColor window = img->getPixel(4, u32(ok.getCenter().Y));
    u32 buttonPixels = 0;
    for (s32 y = ok.UpperLeftCorner.Y + 3; y < ok.LowerRightCorner.Y - 3; ++y)
      for (s32 x = ok.UpperLeftCorner.X + 3; x < ok.LowerRightCorner.X - 3; ++x)
        buttonPixels += img->getPixel(u32(x), u32(y)) != window ? 1 : 0;
    EXPECT_GT(buttonPixels, u32(ok.getArea() / 4)) << "no OK button drawn";
    u32 text = 0;
    const core::recti label = sm.getLocationFreeText(0)->getAbsolutePosition();
    for (s32 y = label.UpperLeftCorner.Y; y < label.LowerRightCorner.Y; ++y)
      for (s32 x = label.UpperLeftCorner.X; x < label.LowerRightCorner.X; ++x)
        text += brightness(img->getPixel(u32(x), u32(y))) > 600 ? 1 : 0;
    EXPECT_GT(text, 50u) << "no free-space text";
    img->drop();

    click(device, sm.getLocationOkButton());
  };
  Context* context = new Context(device, (program / "veltrin").c_str(), false);
  SystemManager::locationDialogObserver = nullptr;
  EXPECT_TRUE(looked) << "the window never stayed active";
  EXPECT_LE(pass, 500) << "OK did not end the dialog";
  const IniFile stored(program / "data/data.ini");
  EXPECT_EQ(stored.get("", "Vendor"), "Veltrin");
  EXPECT_FALSE(stored.get("", "Terrain").empty());
  delete context;
  close(device);
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}
