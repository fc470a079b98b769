#ifndef MODALFRAME_H_INCLUDED
#define MODALFRAME_H_INCLUDED

#include <IrrlichtDevice.h>
#include <SColor.h>

#include <functional>

// One frame of a dialog's own modal loop, in place of the application's main loop: the
// scene cleared with bgColor (colour and depth), the whole GUI drawn, updateFunc (when set:
// the application's per-frame service, which may draw over the GUI), the frame shown and
// the device yielded.
void runModalFrame(irr::IrrlichtDevice* device, irr::video::SColor bgColor,
                   const std::function<void()>& updateFunc);

#endif
