/*
 * Opens Irrlicht windows for tests, gives them the focus, and reads frames back as images to save
 * and measure. A capture has to happen inside a scene: captureGUIFrame begins one, draws the GUI,
 * lets captureFrame read the back buffer and only then ends it. countPixels gets its number from
 * pixelBox, while changedPixels compares two images through colourNear. Areas are half-open, so
 * the row and column of the lower right corner are not read.
 */
#include "WindowTestSupport.h"

#include "IrrCompat.h"
#include "ScreenCapture.h"
#include "WaitUntil.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <X11/Xlib.h>

irr::IrrlichtDevice* openTestWindow(irr::u32 width, irr::u32 height,
                                    irr::video::E_DRIVER_TYPE type) {
  irr::SIrrlichtCreationParameters p;
  p.DriverType = type;
  p.WindowSize = irr::core::dimension2du(width, height);
  p.Bits = 32;
  p.ZBufferBits = 24;
  p.LoggingLevel = irr::ELL_NONE;
  irr::IrrlichtDevice* device = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(HANG_GUARD_SECONDS);
  // The attempt comes before the look at the clock, so the window gets at least one try, and a
  // failed last try leaves device null for the return.
  while (!(device = compat::openDevice(p, "")) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return device;
}

irr::IrrlichtDevice* openFrameBenchWindow(irr::u32 width, irr::u32 height) {
  // The final 0 keeps a value already in the environment. This has to come before the window
  // opens, because llvmpipe reads the variable when it sets up its threads.
  setenv("LP_NUM_THREADS", "2", 0);
  return openTestWindow(width, height);
}

bool activateWindow(irr::IrrlichtDevice* device) {
  const irr::video::SExposedVideoData& xv = device->getVideoDriver()->getExposedVideoData();
  Display* display = static_cast<Display*>(xv.OpenGLLinux.X11Display);
  if (!display) return false;
  XSetInputFocus(display, Window(xv.OpenGLLinux.X11Window), RevertToParent, CurrentTime);
  // Flushes the focus request and waits until the server has handled it, before the device is
  // polled below.
  XSync(display, False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(HANG_GUARD_SECONDS);
  // run() is what pumps the window's events, so the device learns of its focus only through this
  // loop; it also ends the wait when the device is closing.
  while (device->run() && !device->isWindowActive() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return device->isWindowActive();
}

irr::video::IImage* captureFrame(irr::video::IVideoDriver* driver, const char* png) {
  irr::video::IImage* img = captureBackBuffer(driver);
  if (img) driver->writeImageToFile(img, png);
  return img;
}

irr::video::IImage* captureGUIFrame(irr::IrrlichtDevice* device, irr::video::SColor background,
                                    const char* png) {
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, background, 1.f, 0);
  device->getGUIEnvironment()->drawAll();
  irr::video::IImage* img = captureFrame(driver, png);
  driver->endScene();
  return img;
}

// The channels are unsigned, so they become int before the subtraction: 10 against 12 gives -2 and
// a distance of 2 instead of a huge wrapped number. Alpha is not compared.
bool colourNear(irr::video::SColor a, irr::video::SColor b, int tol) {
  return std::abs(int(a.getRed()) - int(b.getRed())) <= tol &&
         std::abs(int(a.getGreen()) - int(b.getGreen())) <= tol &&
         std::abs(int(a.getBlue()) - int(b.getBlue())) <= tol;
}

std::string rgbText(irr::video::SColor c) {
  return "(" + std::to_string(c.getRed()) + ", " + std::to_string(c.getGreen()) + ", " +
         std::to_string(c.getBlue()) + ")";
}

std::string hexText(irr::video::SColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", c.color);
  return buf;
}

int countPixels(irr::video::IImage* img, const irr::core::recti& area, const PixelTest& pass) {
  int n = 0;
  pixelBox(img, area, pass, &n);
  return n;
}

int changedPixels(irr::video::IImage* a, irr::video::IImage* b, const irr::core::recti& area,
                  int tol) {
  int n = 0;
  for (irr::s32 y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y)
    for (irr::s32 x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x)
      n += !colourNear(a->getPixel(irr::u32(x), irr::u32(y)), b->getPixel(irr::u32(x), irr::u32(y)),
                       tol);
  return n;
}

irr::core::recti pixelBox(irr::video::IImage* img, const irr::core::recti& area,
                          const PixelTest& pass, int* count) {
  // Starts inside out, so the first passing pixel sets both corners: after (5, 7) the box is (5,
  // 7, 5, 7). The corners are therefore passing positions themselves, and a single pixel gives a
  // box of width 0, unlike the half-open area.
  irr::core::recti box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  int n = 0;
  for (irr::s32 y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y) {
    for (irr::s32 x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x) {
      if (!pass(img->getPixel(irr::u32(x), irr::u32(y)))) continue;
      ++n;
      box.addInternalPoint(x, y);
    }
  }
  if (count) *count = n;
  // The inside-out box must not get out. A lone pixel at (0, 0) gives the same zeros, so only the
  // count tells the two cases apart.
  return n ? box : irr::core::recti(0, 0, 0, 0);
}
