#ifndef NULLDEVICE_H_INCLUDED
#define NULLDEVICE_H_INCLUDED

#include <IrrlichtDevice.h>

// The engine's null device of this screen size, without its log: GUI tests without a display
// (needs the engine). nullptr when it cannot be made; the caller drops it.
irr::IrrlichtDevice* openNullDevice(irr::u32 width = 1280, irr::u32 height = 800);

#endif
