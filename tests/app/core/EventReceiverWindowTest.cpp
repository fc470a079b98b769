/*
 * Sends an Insert press and release through a real test window and checks the screenshot they
 * leave on disk. A frame of one known colour is drawn first, so the saved picture can be judged by
 * size and by a single pixel. The context must exist before the key events, since its event
 * receiver handles them.
 */
#include "Context.h"
#include "input/EventReceiver.h"
#include "IrrCompat.h"
#include "TempFolder.h"
#include "UserInput.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

TEST(EventReceiverWindow, InsertReleaseWritesTheNextUnusedScreenshot) {
  TempFolder folder;
  const std::string home = folder.path() + "/";
  // A folder that already holds "2.png": the first count-based name (2) is taken.
  ASSERT_EQ(mkdir((home + "Screenshots").c_str(), 0770), 0);
  std::ofstream(home + "Screenshots/2.png") << "keep";

  irr::IrrlichtDevice* device = openTestWindow(200, 100);
  ASSERT_NE(device, nullptr);
  Context* context = new Context(device, (home + "veltrin").c_str(), false);
  irr::video::IVideoDriver* driver = device->getVideoDriver();

  // The clear colour comes back in the pixel check as red 0x20, green 0x80 and blue 0xc0, each
  // within 2.
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH,
                     irr::video::SColor(0xff2080c0), 1.f, 0);
  driver->endScene();
  device->run();

  device->postEventFromUser(keyEvent(irr::KEY_INSERT, true));
  // The press alone must write nothing; the file appears on the release.
  EXPECT_FALSE(exists(home + "Screenshots/3.png"));
  device->postEventFromUser(keyEvent(irr::KEY_INSERT, false));
  EXPECT_EQ(context->eventReceiver->getEventQueue().size(), 2u);
  ASSERT_TRUE(exists(home + "Screenshots/3.png"));

  std::ifstream kept(home + "Screenshots/2.png");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");

  irr::video::IImage* shot = driver->createImageFromFile((home + "Screenshots/3.png").c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getDimension(), irr::core::dimension2d<irr::u32>(200, 100));
  const irr::video::SColor px = shot->getPixel(100, 50);
  EXPECT_NEAR(px.getRed(), 0x20, 2);
  EXPECT_NEAR(px.getGreen(), 0x80, 2);
  EXPECT_NEAR(px.getBlue(), 0xc0, 2);
  shot->drop();

  // The context was built on the device, so it goes first.
  delete context;
  device->drop();
}
