#ifndef IINPUTAVOIDER_H_INCLUDED
#define IINPUTAVOIDER_H_INCLUDED

#include <irrTypes.h>

// A GUI element that moves out of the way of an on-screen keyboard: while one of its edit
// boxes has the focus and an input method covers the bottom of the screen, the input system
// tells it where that band begins.
class IInputAvoider {
 public:
  virtual ~IInputAvoider() {}
  // Everything the user must reach goes above screen row y.
  virtual void keepAbove(irr::s32 y) = 0;
};

#endif
