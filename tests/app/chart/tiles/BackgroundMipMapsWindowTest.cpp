// Libraries: veltrin_test_ui
// The progress dialog of a background mipmap run at 1280 x 800: its three lines of title and
// level, the bar and Cancel, written as background_mipmaps_progress.png.
#include "AreaTree.h"
#include "BackgroundSets.h"
#include "BgFile.h"

#include "ProgressDialog.h"
#include "ScreenCapture.h"
#include "SkinnedWindowTest.h"
#include "TempFolder.h"
#include "TestAppContext.h"
#include "Timing.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>

using namespace irr;
using video::SColor;

namespace {

class BackgroundMipMapsWindowTest : public SkinnedWindowTest {
 protected:
  BackgroundMipMapsWindowTest() { windowSize = core::dimension2du(1280, 800); }
};

bool lit(SColor c) {
  return c.getRed() + c.getGreen() + c.getBlue() > 240;
}

}  // namespace

TEST_F(BackgroundMipMapsWindowTest, TheRunShowsItsTitleLevelAndCancel) {
  TempFolder t;
  const std::string images = t.path() + "/Images/";
  writeFile(images + "Acme.bg", "Acme\nPlaceholder\nvfr\n0\n7\n8\nPlaceholder");
  video::IImage* child = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
  child->fill(SColor(255, 200, 40, 40));
  std::filesystem::create_directories(images + "Acme_Backgrounds");
  for (const char* name : {"vfr_7.png", "vfr_8.png"}) {
    ASSERT_TRUE(driver->writeImageToFile(child, (images + "Acme_Backgrounds/" + name).c_str()));
  }
  child->drop();
  AreaArray areas;
  createWorldWideAreaTree(false, areas);

  TestAppContext ctx(device, drawer.get());
  setTestClock(1000.0);
  ProgressDialog dialog(&ctx);
  dialog.setGUIVisible(true);
  advanceTestClock(0.5);
  // The run's first frame, as the run draws it before the first image: the run's own frames
  // are followed by the closing "Please wait...", which is drawn into any window not minimised.
  const std::wstring text = std::wstring(kMipMapProgressTitle) + L"Processing level 1 of 7.";
  ASSERT_FALSE(dialog.renderAll(text.c_str(), 0.0, true));
  video::IImage* img = captureBackBuffer(driver);
  ASSERT_NE(img, nullptr);
  driver->writeImageToFile(img, "background_mipmaps_progress.png");

  BackgroundSets::Environment setsEnv;
  setsEnv.device = device;
  setsEnv.progress = &dialog;
  BackgroundSets sets(setsEnv);
  sets.load(images, t.path() + "/Logs/", "Acme");
  mipMapRecalcCancelled = false;
  advanceTestClock(0.5);
  ASSERT_TRUE(sets.bgSync("Acme", areas));
  EXPECT_EQ(parseBgFile(images + "AcmeCommon.bg").size(), 7u);
  video::IImage* closing = captureBackBuffer(driver);
  ASSERT_NE(closing, nullptr);
  driver->writeImageToFile(closing, "background_mipmaps_closing.png");
  EXPECT_GT(countPixels(closing, core::recti(540, 380, 740, 420), lit), 20)
      << "the closing \"Please wait...\" in the middle";
  closing->drop();

  // Three centred lines in the upper half, above the turning icon: as high as the font makes
  // them.
  gui::IGUIFont* font = env->getSkin()->getFont(gui::EGDF_DEFAULT);  // the dialog's font
  const core::dimension2du textSize = font->getDimension(text.c_str());
  const std::wstring title = kMipMapProgressTitle;  // ends in a line feed
  const core::dimension2du twoLines = font->getDimension(title.substr(0, title.size() - 1).c_str());
  int count = 0;
  const core::recti box = pixelBox(img, core::recti(0, 0, 1280, 340), lit, &count);
  EXPECT_GT(count, 500);
  EXPECT_GT(box.getHeight(), s32(twoLines.Height)) << "the level line below the title";
  EXPECT_LE(box.getHeight(), s32(textSize.Height));
  EXPECT_NEAR(box.getCenter().X, 640, 4);
  EXPECT_NEAR(box.getWidth(), s32(textSize.Width), 6);
  // Cancel, and the bar at the start of the work.
  const core::recti cancel = dialog.getCancelButton()->getAbsolutePosition();
  EXPECT_EQ(cancel.getCenter().X, 640);
  EXPECT_GT(countPixels(img, cancel, lit), 50);
  img->drop();
}
