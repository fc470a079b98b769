#ifndef TOUCHMOUSETRANSLATOR_H_INCLUDED
#define TOUCHMOUSETRANSLATOR_H_INCLUDED

#include <irrlicht.h>

#include <cstddef>

// The GUI elements react to the left mouse button only; a finger on the screen drives them
// the same way. The translator follows one finger from its press to its release and turns
// its touches (carried in user events, see IrrCompat.h) into left-button mouse events.
// Touches of other fingers while one is followed are dropped, so a second finger can never
// release or move a press it did not start.
class TouchMouseTranslator {
 public:
  // True when `touch` is a touch of the followed finger (or a new press); `mouse` is then
  // the left-button mouse event it stands for. False otherwise, `mouse` untouched.
  bool translate(const irr::SEvent& touch, irr::SEvent& mouse);

  // For an event receiver: a touch is translated and posted to the GUI environment.
  // Returns true for every touch (a dropped one included), false for other events.
  bool postToGUI(irr::gui::IGUIEnvironment* env, const irr::SEvent& event);

  // Whether a finger is down.
  bool isFollowing() const { return following; }

  // Forgets the followed finger (the window lost its input, for example).
  void reset() { following = false; }

 private:
  bool following = false;
  std::size_t followedId = 0;
};

#endif
