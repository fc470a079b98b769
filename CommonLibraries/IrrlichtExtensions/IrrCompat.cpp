/*
 * Bridges the engine versions where a call needs more than an inline wrapper: opening the device,
 * switching off sensors and finding the desktop size. The version is chosen at compile time, while
 * desktopSize tries its sources in turn at run time.
 */
#include "IrrCompat.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace compat {

irr::IrrlichtDevice* openDevice(irr::SIrrlichtCreationParameters params,
                                const std::string& shaderPath) {
#if IRRLICHT_VERSION_MINOR < 9
  (void)shaderPath;
  if (isOGLES2(params.DriverType)) {
    static bool told = false;
    if (!told) {
      told = true;
      std::printf("The engine has no OpenGL ES 2 driver: using its OpenGL driver.\n");
      std::fflush(stdout);
    }
    // params is a copy, so the caller's own request keeps its driver type.
    params.DriverType = irr::video::EDT_OPENGL;
  }
#else
  params.OGLES2ShaderPath = shaderPath.c_str();
#endif
  return irr::createDeviceEx(params);
}

void deactivateMotionSensors(irr::IrrlichtDevice* device) {
#if IRRLICHT_VERSION_MINOR < 9
  (void)device;
#else
  device->deactivateAccelerometer();
  device->deactivateDeviceMotion();
  device->deactivateGyroscope();
#endif
}

irr::core::dimension2d<irr::u32> desktopSize() {
  irr::core::dimension2d<irr::u32> size(0, 0);

  // A throw-away null device knows the desktop where the engine can ask the display.
  irr::SIrrlichtCreationParameters p;
  p.DriverType = irr::video::EDT_NULL;
  p.WindowSize = irr::core::dimension2d<irr::u32>(640, 480);
  p.Bits = 32;
  p.Fullscreen = false;
  p.Stencilbuffer = true;
  p.Vsync = false;
  p.EventReceiver = nullptr;
  p.LoggingLevel = irr::ELL_NONE;
  if (irr::IrrlichtDevice* nulldev = irr::createDeviceEx(p)) {
    if (irr::video::IVideoModeList* modes = nulldev->getVideoModeList()) {
      // Copied out before the drop below, which gives up the device that owns the mode list.
      size = modes->getDesktopResolution();
    }
    nulldev->drop();
  }
  // Both sides must be positive; a 0 in either moves on to the X display.
  if (size.Width > 0 && size.Height > 0) return size;

  if (Display* display = XOpenDisplay(nullptr)) {
    const int screen = DefaultScreen(display);
    const int w = DisplayWidth(display, screen);
    const int h = DisplayHeight(display, screen);
    // Closed before the size is checked, so the connection is released on both paths.
    XCloseDisplay(display);
    if (w > 0 && h > 0) {
      return irr::core::dimension2d<irr::u32>(irr::u32(w), irr::u32(h));
    }
  }
  return irr::core::dimension2d<irr::u32>(1280, 800);
}

}  // namespace compat
