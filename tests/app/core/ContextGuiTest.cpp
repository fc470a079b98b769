#include "ConcurrentImageLoader.h"
#include "Context.h"
#include "EventReceiver.h"
#include "Logger.h"
#include "ThreadInfo.h"
#include "Timing.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ContextTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/veltrin-context-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = std::string(tmpl) + "/";
    device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2d<irr::u32>(1280, 800));
    ASSERT_NE(device, nullptr);
    device->getLogger()->setLogLevel(irr::ELL_NONE);
    setTestClock(100.0);
    context = new Context(device, (home + "veltrin").c_str(), false);
  }

  void TearDown() override {
    delete context;
    clearTestClock();
    if (device) device->drop();
  }

  void resize(irr::u32 w, irr::u32 h) {
    device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(w, h));
  }

  // One frame of a loop that spent dt seconds of its own (more than the frame time, so
  // the pacing never sleeps here).
  int frame(double dt = 0.1) {
    advanceTestClock(dt);
    return context->yieldAndUpdate();
  }

  std::string home;
  irr::IrrlichtDevice* device = nullptr;
  Context* context = nullptr;
};

}  // namespace

TEST_F(ContextTest, ConstructionAndTeardown) {
  EXPECT_EQ(context->getIrrlichtDevice(), device);
  ASSERT_NE(context->eventReceiver, nullptr);
  EXPECT_EQ(device->getEventReceiver(), context->eventReceiver);
  EXPECT_EQ(context->getEventReceiver(), context->eventReceiver);
  ASSERT_NE(context->mainLogger, nullptr);
  EXPECT_EQ(logger, context->mainLogger);
  ASSERT_NE(context->threadInfo, nullptr);
  EXPECT_EQ(context->threadInfo->getData(), nullptr);
  EXPECT_EQ(context->getScreenOrientationRoll(context->threadInfo), 0.0);
  EXPECT_TRUE(context->isRawGyro());
  EXPECT_FALSE(context->shallExit());

  // Paths are absolute under the program directory; its folders exist.
  EXPECT_EQ(context->getPath("data/config.ini"), home + "data/config.ini");
  EXPECT_EQ(context->getPath("/etc/x"), "/etc/x");
  struct stat st;
  EXPECT_EQ(stat((home + "Logs").c_str(), &st), 0);
  EXPECT_EQ(stat((home + "Screenshots").c_str(), &st), 0);
  EXPECT_EQ(readFile(home + "Logs/log.txt"), home + "Logs/cpp: Create Managers\n");

  delete context;
  context = nullptr;
  EXPECT_EQ(device->getEventReceiver(), nullptr);
  EXPECT_EQ(logger, nullptr);
  // Events after teardown reach nobody.
  irr::SEvent e;
  e.EventType = irr::EET_USER_EVENT;
  e.UserEvent.UserData1 = e.UserEvent.UserData2 = 0;
  EXPECT_FALSE(device->postEventFromUser(e));
}

TEST(ContextSettings, LoadedOnlyWhenAsked) {
  char tmpl[] = "/tmp/veltrin-settings-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string home = std::string(tmpl) + "/";
  ASSERT_EQ(mkdir((home + "data").c_str(), 0770), 0);
  std::ofstream(home + "data/config.ini")
      << "preLandingReminder=Fuel pump on, gear down \xC3\xA4\nDISTANCE=km\n";
  irr::IrrlichtDevice* device =
      irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2d<irr::u32>(640, 480));
  ASSERT_NE(device, nullptr);
  device->getLogger()->setLogLevel(irr::ELL_NONE);

  Context* plain = new Context(device, (home + "veltrin").c_str(), false);
  ASSERT_NE(plain->unitConverter, nullptr);
  EXPECT_EQ(plain->unitConverter->getDefaultUnit(units::DISTANCE), uint32_t(units::NAUTICAL_MILE));
  EXPECT_EQ(plain->preLandingReminder, L"");
  delete plain;

  Context* loaded = new Context(device, (home + "veltrin").c_str(), true);
  EXPECT_EQ(loaded->unitConverter->getDefaultUnit(units::DISTANCE), uint32_t(units::KM));
  EXPECT_EQ(loaded->preLandingReminder, L"Fuel pump on, gear down \u00e4");
  EXPECT_NE(readFile(home + "Logs/log.txt").find("cpp: Load Settings\n"), std::string::npos);
  delete loaded;
  device->drop();
}

TEST_F(ContextTest, FrameServiceDeliversDecodedImages) {
  ASSERT_NE(context->imageLoader, nullptr);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::video::IImage* img =
      driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(3, 2));
  img->fill(irr::video::SColor(0xff336699));
  const std::string file = home + "pixel.png";
  ASSERT_TRUE(driver->writeImageToFile(img, file.c_str()));
  img->drop();

  irr::core::dimension2d<irr::u32> got(0, 0);
  bool delivered = false;
  context->imageLoader->loadImage(file, [&](irr::video::IImage* image) {
    delivered = true;
    if (image) {
      got = image->getDimension();
      image->drop();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!delivered && std::chrono::steady_clock::now() < deadline) frame();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(got, irr::core::dimension2d<irr::u32>(3, 2));
}

TEST_F(ContextTest, ScreenDependentValues) {
  struct Case {
    irr::u32 w, h;
    irr::s32 buttonW, buttonH, dialogW;
    bool portrait;
    double padding;
  };
  const Case cases[] = {
      {1280, 800, 128, 50, 384, false, 2.0},
      {800, 1280, 128, 50, 384, true, 1.0},
      {1920, 1080, 182, 71, 546, false, 2.0},
      {1080, 1920, 182, 71, 546, true, 1.0},
      {800, 800, 101, 40, 304, false, 2.0},
  };
  for (const Case& c : cases) {
    resize(c.w, c.h);
    EXPECT_EQ(context->calculateScreenDependentParams(), c.padding) << c.w << "x" << c.h;
    EXPECT_EQ(context->getRecommendedButtonWidth(), c.buttonW) << c.w << "x" << c.h;
    EXPECT_EQ(context->getRecommendedButtonHeight(), c.buttonH) << c.w << "x" << c.h;
    EXPECT_EQ(context->recommendedDialogWidth, c.dialogW) << c.w << "x" << c.h;
    EXPECT_EQ(context->portrait, c.portrait);
    EXPECT_EQ(context->screenArea, irr::s32(c.w * c.h));
  }
}

TEST_F(ContextTest, ResizeIsProcessedOnceAfterASecondOfStableSize) {
  int runs = 0;
  context->addResizeCallback([&] { ++runs; });
  EXPECT_EQ(frame(), 0);

  // Resize at t = 0, then a frame every 100 ms.
  resize(1024, 600);
  const double t0 = getSecs() + 0.1;  // the next frame sees the change
  int r;
  while ((r = frame()) == 2) {
    ASSERT_LT(getSecs() - t0, 5.0);
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(r, 1);
  EXPECT_GT(getSecs() - t0, 1.0);  // the first call after one second
  EXPECT_LT(getSecs() - t0, 1.15);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(context->getRecommendedButtonWidth(), 99);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(runs, 1);

  // A second change at t = 0.8 moves processing to after t = 1.8.
  resize(1000, 600);
  const double t1 = getSecs() + 0.1;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frame(), 2);
  resize(1100, 600);
  while ((r = frame()) == 2) ASSERT_LT(getSecs() - t1, 5.0);
  EXPECT_EQ(r, 1);
  EXPECT_GT(getSecs() - t1, 1.8);
  EXPECT_LT(getSecs() - t1, 1.95);
  EXPECT_EQ(runs, 2);

  const std::string log = readFile(home + "Logs/log.txt");
  EXPECT_NE(log.find("screen change detected\n"), std::string::npos);
  EXPECT_NE(log.find("processing screen change\n"), std::string::npos);
}

TEST_F(ContextTest, ResizeLockDelaysProcessing) {
  int runs = 0;
  context->addResizeCallback([&] { ++runs; });
  context->grabResizeLock();
  context->grabResizeLock();
  EXPECT_TRUE(context->isResizeLocked());
  resize(1024, 600);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(frame(), 2);
  context->dropResizeLock();
  EXPECT_EQ(frame(), 2);
  context->dropResizeLock();
  EXPECT_FALSE(context->isResizeLocked());
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(runs, 1);

  // Held through a change and dropped early: the second still has to pass.
  context->grabResizeLock();
  resize(900, 600);
  EXPECT_EQ(frame(), 2);
  context->dropResizeLock();
  EXPECT_EQ(frame(0.5), 2);
  EXPECT_EQ(frame(0.6), 1);
}

TEST_F(ContextTest, ResizeCallbackIdsAreReusedFirstInFirstOut) {
  EXPECT_EQ(context->addResizeCallback([] {}), 0);
  EXPECT_EQ(context->addResizeCallback([] {}), 1);
  EXPECT_EQ(context->addResizeCallback([] {}), 2);
  context->removeResizeCallback(1);
  context->removeResizeCallback(0);
  context->removeResizeCallback(0);   // already gone
  context->removeResizeCallback(42);  // never issued
  EXPECT_EQ(context->addResizeCallback([] {}), 1);
  EXPECT_EQ(context->addResizeCallback([] {}), 0);
  EXPECT_EQ(context->addResizeCallback([] {}), 3);
}

TEST_F(ContextTest, ResizeCallbacksMayChangeTheListWhileTheyRun) {
  std::vector<int> order;
  int second = -1;
  int late = -1;
  // 0 removes itself and 1, and adds one that takes a freed id.
  const int first = context->addResizeCallback([&] {
    order.push_back(0);
    context->removeResizeCallback(0);
    context->removeResizeCallback(second);
    late = context->addResizeCallback([&] { order.push_back(9); });
  });
  second = context->addResizeCallback([&] { order.push_back(1); });
  context->addResizeCallback([&] { order.push_back(2); });
  EXPECT_EQ(first, 0);

  resize(1024, 600);
  frame();
  EXPECT_EQ(frame(1.1), 1);
  // The removed callback did not run, nor the one added during the pass.
  EXPECT_EQ(order, (std::vector<int>{0, 2}));
  EXPECT_EQ(late, 0);

  order.clear();
  resize(1000, 600);
  frame();
  EXPECT_EQ(frame(1.1), 1);
  EXPECT_EQ(order, (std::vector<int>{9, 2}));
}

TEST(ContextPacing, WaitKeepsTheMinimumFrameTime) {
  struct Case {
    irr::u32 now, last, wait;
  };
  const Case cases[] = {
      {1010, 1000, 26},              // a loop that spent 10 ms sleeps 26
      {1040, 1000, 0},               // one that spent 40 ms does not sleep
      {1036, 1000, 0},
      {1000, 1000, 36},
      {990, 1000, 36},               // a clock that went back: never more than 36
      {5, 0xFFFFFFF0u, 15},          // the 32-bit counter wrapped: 21 ms spent
      {0x80000000u, 0, 36},          // half the counter range away: read as going back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Context::frameWaitMs(c.now, c.last), c.wait) << c.now << " " << c.last;
  }
}

TEST_F(ContextTest, FramesTakeAtLeastTheMinimumTime) {
  clearTestClock();
  context->yieldAndUpdate();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) context->yieldAndUpdate();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  EXPECT_GE(ms, 5 * 35);
}
