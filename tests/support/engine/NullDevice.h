#ifndef NULLDEVICE_H_INCLUDED
#define NULLDEVICE_H_INCLUDED

#include <IrrlichtDevice.h>

// The engine's null device of this screen size, without its log: GUI tests without a display
// (needs the engine). nullptr when it cannot be made; the caller drops it.
irr::IrrlichtDevice* openNullDevice(irr::u32 width = 1280, irr::u32 height = 800);

// Such a device owned for one test, dropped when this goes; env is its GUI.
struct NullScreen {
  explicit NullScreen(irr::u32 width = 1280, irr::u32 height = 800);
  ~NullScreen();
  NullScreen(const NullScreen&) = delete;
  NullScreen& operator=(const NullScreen&) = delete;

  irr::IrrlichtDevice* const device;
  irr::gui::IGUIEnvironment* const env;
};

#endif
