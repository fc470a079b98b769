/*
 * Turns a screen size into pixel sizes, taking the button from recommendedButtonSize() and scaling
 * the check box and tick from its height.
 */
#include "SkinSizes.h"

#include "ScreenGeometry.h"

SkinSizes SkinSizes::forScreen(irr::u32 width, irr::u32 height) {
  SkinSizes sizes;
  const ButtonSize button = recommendedButtonSize(width, height);
  sizes.buttonHeight = button.height;
  sizes.buttonWidth = button.width;
  sizes.checkBoxWidth = (sizes.buttonHeight * 6) / 10;
  // A button height of 50 gives a check box of 30 and a tick of 38, raised to 39.
  sizes.tickSize = (sizes.checkBoxWidth * 64) / 50;
  if (sizes.tickSize % 2 == 0) sizes.tickSize++;
  sizes.messageBoxGap = 10;
  sizes.messageBoxMinTextWidth = irr::s32(width / 8);
  sizes.messageBoxMaxTextWidth = irr::s32(width / 2);
  sizes.messageBoxMinTextHeight = irr::s32(height / 8);
  sizes.messageBoxMaxTextHeight = irr::s32(height / 2);
  return sizes;
}
