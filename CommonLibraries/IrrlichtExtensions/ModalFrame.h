#ifndef MODALFRAME_H_INCLUDED
#define MODALFRAME_H_INCLUDED

#include <IrrlichtDevice.h>
#include <SColor.h>

#include <functional>
#include <string>

// One frame of a dialog's own modal loop, in place of the application's main loop: the
// scene cleared with bgColor (colour and depth), the whole GUI drawn, updateFunc (when set:
// the application's per-frame service, which may draw over the GUI), the frame shown and
// the device yielded.
void runModalFrame(irr::IrrlichtDevice* device, irr::video::SColor bgColor,
                   const std::function<void()>& updateFunc);

// A Yes/No message box (at most maxW x maxH of the screen, text at the upper left) answered in
// a modal loop of runModalFrame frames. True for Yes; No and a closed window are false. Input
// for other elements is left to updateFunc, which drops it in the application.
bool askYesNoInModalLoop(irr::IrrlichtDevice* device, const std::wstring& text, float maxW, float maxH,
                         irr::video::SColor bgColor, const std::function<void()>& updateFunc);

#endif
