#include "AircraftManager.h"
#include "startup/AppHomePath.h"
#include "Context.h"
#include "input/EventReceiver.h"
#include "IrrCompat.h"
#include "startup/MissingFileScreen.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "ProcessEnd.h"
#include "ProcessHeap.h"
#include "SensorManager.h"
#include "Timing.h"
#include "UpdateManager.h"
#include "WebTransfer.h"
#include "startup/WindowSettings.h"

#include <irrlicht.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void setFpsCaption(irr::IrrlichtDevice* device, irr::s32 fps) {
  std::wstring caption = L"Veltrin [";
  caption += device->getVideoDriver()->getName();
  caption += L"] FPS:";
  caption += std::to_wstring(fps);
  device->setWindowCaption(caption.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ProcessHeap::configure();
  const char* program = argc > 0 && argv[0] ? argv[0] : "veltrin";

  WindowSettings window;
  const WindowSettings::Parse parse = WindowSettings::fromCommandLine(argc, argv, window);
  if (parse == WindowSettings::Parse::Usage) {
    std::printf(
        "Usage: %s without parameters or %s <resolution width> <resolution height> "
        "[<fullscreen 0|1 (optional)>]\n",
        program, program);
    return 0;
  }
  if (parse == WindowSettings::Parse::Invalid) {
    std::fprintf(stderr, "Veltrin: the window size must be 1 to %u pixels on each side.\n",
                 WindowSettings::MAX_SIDE);
    return 2;
  }

  const std::string home = getAppHomePathFromArgV0(program);
  if (home.empty()) {
    std::fprintf(stderr, "Veltrin: the working directory cannot be read.\n");
    return 1;
  }

  if (parse == WindowSettings::Parse::Desktop) {
    window = WindowSettings::fromDesktopConfig(home + "desktopConfig.ini", compat::desktopSize());
  } else {
    window.antiAlias = WindowSettings::antiAliasFromDesktopConfig(home + "desktopConfig.ini");
  }

  irr::IrrlichtDevice* device =
      compat::openDevice(window.creationParameters(), home + "media/Shaders/");
  if (!device || !device->getVideoDriver()) {
    std::fprintf(stderr,
                 "Veltrin: the %ux%u window could not be opened (is there an X display with "
                 "OpenGL?).\n",
                 window.width, window.height);
    if (device) device->drop();
    return 1;
  }
  device->setResizable(!window.fullscreen);

  // Writes to closed sockets return errors instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  initURLLibraryGlobally();

  irr::video::IVideoDriver* driver = device->getVideoDriver();
  driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, window.mipmaps);
  driver->setViewPort(irr::core::rect<irr::s32>(0, 0, irr::s32(driver->getScreenSize().Width),
                                                irr::s32(driver->getScreenSize().Height)));
  compat::deactivateMotionSensors(device);
  device->setWindowCaption(L"Veltrin");
  device->getLogger()->setLogLevel(irr::ELL_DEBUG);

  std::srand(unsigned(std::time(nullptr)));

  Context* context = new Context(device, program, true);
  EventReceiver* receiver = context->eventReceiver;

  // Without any data the pilot lands in the window where data is obtained.
  context->updateManager->checkInstalled();
  // Packages described but not yet downloaded resume after the user's Yes.
  context->updateManager->continueUpgrades(true);

  irr::s32 lastFps = -1;
  SensorManager* sensorManager = context->sensorManager;
  while (device->run() && !context->shallExit()) {
    sensorManager->Update();
    context->procedureManager->Update(false);
    context->updateManager->Update();

    while (receiver->isEventAvailable()) {
      const irr::SEvent event = receiver->popEvent();
      // Every consumer sees every event: the panels, the aircraft window, the update manager.
      context->panelManager->processEvent(event);
      context->aircraftManager->processEvent(event);
      context->updateManager->processEvent(event);
    }

    context->yieldAndUpdate();

    context->drawFrame();
    driver->endScene();

    const irr::s32 fps = driver->getFPS();
    if (fps != lastFps) {
      setFpsCaption(device, fps);
      lastFps = fps;
    }
  }

  // From here on plain memory is left to the system; what saves data still runs in order.
  ProcessEnd::setEnding(true);
  // One black frame with the text, shown while the managers stop their threads.
  drawFatalFrame(device, L"Cleaning up, please wait...");
  device->run();
  delete context;
  device->run();
  // All at once: removing them one by one from the front moves the rest each time.
  driver->removeAllTextures();
  device->run();
  device->run();
  device->closeDevice();
  while (device->run()) {
    delay(1);
  }
  device->drop();
  cleanupURLLibraryGlobally();
  return 0;
}
