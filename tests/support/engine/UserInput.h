#ifndef USERINPUT_H_INCLUDED
#define USERINPUT_H_INCLUDED

// Mouse and key input as the device reports it, for tests that drive the GUI (needs the
// engine).

#include <IEventReceiver.h>
#include <IrrlichtDevice.h>
#include <position2d.h>

namespace irr::gui {
class IGUIElement;
}

// One mouse event at (x, y); leftDown is the left button's state after it.
irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y, bool leftDown,
                       irr::f32 wheel = 0.f);

// One key event; ch is the character it types (0 for none), without Shift or Control.
irr::SEvent keyEvent(irr::EKEY_CODE key, bool pressedDown, wchar_t ch = 0);

// A click as the user makes it: the pointer moves there, the left button goes down and up.
void clickAt(irr::IrrlichtDevice* device, irr::core::position2di at);
// The same at the middle of the element on the screen.
void click(irr::IrrlichtDevice* device, const irr::gui::IGUIElement* element);

#endif
