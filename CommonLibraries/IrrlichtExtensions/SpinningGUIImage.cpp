/*
 * Draws an image rotated by an angle worked out afresh from the clock at each draw, so no rotation
 * state is carried between frames. setFrequency sets the speed that angleAt multiplies by the
 * time.
 */
#include "SpinningGUIImage.h"

#include "Drawer2D.h"
#include "Timing.h"

#include <cmath>

using namespace irr;

SpinningGUIImage::SpinningGUIImage(f32 f, Drawer2D* drawer, video::ITexture* tex,
                                   gui::IGUIEnvironment* environment, f32 recommendedSpace,
                                   bool maintainAspectRatio, s32 id, video::SColor color,
                                   void* data, gui::IGUIElement* parent,
                                   const core::rect<s32>& rectangle)
    : BeautifulGUIImage(drawer, tex, environment, recommendedSpace, maintainAspectRatio, id, color,
                        data, parent, rectangle),
      omega(0.0) {
  setFrequency(f);
}

void SpinningGUIImage::setFrequency(f32 f) {
  // Half a turn per second gives 180; a negative frequency turns the image the other way.
  omega = 360.0 * double(f);
}

f32 SpinningGUIImage::angleAt(double secs) const {
  // The product grows without bound; folded into one turn (in double) it keeps the
  // precision a float angle loses after hours of running.
  const double a = std::fmod(secs * omega, 360.0);
  // At 180 degrees per second, 2.5 seconds give 450, folded to 90. An infinite or undefined
  // product yields 0, so the drawer gets a finite angle.
  return std::isfinite(a) ? f32(a) : 0.f;
}

void SpinningGUIImage::drawTexture(const core::rect<s32>& target) {
  const core::vector2di centre((target.UpperLeftCorner.X + target.LowerRightCorner.X) / 2,
                               (target.UpperLeftCorner.Y + target.LowerRightCorner.Y) / 2);
  drawer->draw(tex, centre, core::vector2di(target.getWidth(), target.getHeight()),
               angleAt(getSecs()), core::vector2df(0.5f, 0.5f));
}
