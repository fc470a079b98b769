#ifndef SKINSIZES_H_INCLUDED
#define SKINSIZES_H_INCLUDED

#include <irrTypes.h>

// The pixel sizes the skin derives from the screen, so the GUI looks alike on small and
// large displays.
struct SkinSizes {
  irr::s32 buttonWidth = 0;
  irr::s32 buttonHeight = 0;
  irr::s32 checkBoxWidth = 0;
  // Side of the check-box tick; always odd, so the tick has a middle pixel.
  irr::s32 tickSize = 0;
  irr::s32 messageBoxGap = 0;
  irr::s32 messageBoxMinTextWidth = 0;
  irr::s32 messageBoxMaxTextWidth = 0;
  irr::s32 messageBoxMinTextHeight = 0;
  irr::s32 messageBoxMaxTextHeight = 0;

  static SkinSizes forScreen(irr::u32 width, irr::u32 height);
};

#endif
