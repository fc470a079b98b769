#ifndef IINPUT_H_INCLUDED
#define IINPUT_H_INCLUDED

#include <IEventReceiver.h>
#include <SColor.h>
#include <irrTypes.h>

#include <limits>

// One way of typing into the focused edit box: an on-screen keyboard, the hardware keyboard or
// an input method the application adds. The input system shows at most one at a time.
// No method ever shows the text of a password box in clear.
class IInput {
 public:
  // Draws the method; once a frame while it is shown.
  virtual void render() = 0;
  // True lets the event go on, false consumes it.
  virtual bool processEvent(const irr::SEvent& event) = 0;
  // The method is shown.
  virtual void OnSelect() = 0;
  virtual void setColor(irr::video::SColor color) = 0;
  // The method is hidden.
  virtual void OnDeSelect() = 0;
  // Whether the method wants to serve edit boxes of this kind (their id).
  virtual bool isPreferredInput(irr::s32 /*editBoxId*/) { return false; }
  // The top row of the band along the bottom of the screen that the method covers while it
  // is shown, whatever it draws above its keys included; INT_MAX when it covers no such band.
  virtual irr::s32 getCoveredTop() { return std::numeric_limits<irr::s32>::max(); }
  virtual ~IInput() {}
};

#endif
