/*
 * Derives the widget sizes in pixels from the geometric mean of the screen's sides.
 */
#include "SkinSizes.h"

#include <cmath>

SkinSizes SkinSizes::forScreen(irr::u32 width, irr::u32 height) {
  // For 1280x720 this is 960: button 47 high and 121 wide, check box 28, tick 35, already odd.
  const double s = std::sqrt(double(width) * double(height));
  SkinSizes sizes;
  sizes.buttonHeight = irr::s32(0.049410625 * s);
  sizes.buttonWidth = irr::s32(std::round(0.12649 * s));
  sizes.checkBoxWidth = (sizes.buttonHeight * 6) / 10;
  sizes.tickSize = (sizes.checkBoxWidth * 64) / 50;
  if (sizes.tickSize % 2 == 0) sizes.tickSize++;
  sizes.messageBoxGap = 10;
  sizes.messageBoxMinTextWidth = irr::s32(width / 8);
  sizes.messageBoxMaxTextWidth = irr::s32(width / 2);
  sizes.messageBoxMinTextHeight = irr::s32(height / 8);
  sizes.messageBoxMaxTextHeight = irr::s32(height / 2);
  return sizes;
}
