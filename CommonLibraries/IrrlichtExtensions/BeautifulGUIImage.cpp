/*
 * Shows a texture in a GUI element, tinted by four corner colours and optionally fitted to the
 * texture's own proportions. The ratio computed from the texture feeds both the parent's layout
 * and targetRect(). draw() narrows the driver's viewport to the clipping rectangle, hands the
 * shifted target to the overridable drawTexture(), then puts the shared drawer and driver state
 * back.
 */
#include "BeautifulGUIImage.h"

#include "Drawer2D.h"
#include "ScreenGeometry.h"

using namespace irr;
using namespace irr::gui;

f32 BeautifulGUIImage::calcTexAspectRatio(video::ITexture* tex) {
  if (!tex) return 1.f;
  const core::dimension2du size = tex->getOriginalSize();
  // A texture without height (the null driver reports 0 x 0) has no ratio to keep.
  if (size.Height == 0) return 1.f;
  // Converted before dividing, since integers would lose the fraction: 100 x 200 gives 0.5, not 0.
  return f32(size.Width) / f32(size.Height);
}

BeautifulGUIImage::BeautifulGUIImage(Drawer2D* drawer, video::ITexture* tex,
                                     IGUIEnvironment* environment, f32 recommendedSpace,
                                     bool maintainAspectRatio, s32 id, video::SColor color,
                                     void* data, IGUIElement* parent,
                                     const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, calcTexAspectRatio(tex),
                              recommendedSpace, calcTexAspectRatio(tex), maintainAspectRatio,
                              false, id, data, parent, rectangle),
      tex(tex),
      drawer(drawer) {
  setColor(color);
  setName("BeautifulGUIImage");
}

void BeautifulGUIImage::setColor(u32 i, video::SColor color) {
  if (i < 4) colors[i] = color;
}

void BeautifulGUIImage::setColor(video::SColor color) {
  for (video::SColor& c : colors) c = color;
}

void BeautifulGUIImage::setTexture(video::ITexture* newTex) {
  tex = newTex;
  // Normal and active ratio change together, so the image keeps its shape when the element becomes
  // active.
  aspectRatio = activeAspectRatio = calcTexAspectRatio(tex);
  if (Parent) Parent->updateAbsolutePosition();
}

core::rect<s32> BeautifulGUIImage::targetRect(const core::rect<s32>& r) {
  return mustMaintainAspectRatio() ? makeXic(r, getAspectRatio()) : r;
}

void BeautifulGUIImage::drawTexture(const core::rect<s32>& target) {
  drawer->draw(tex, target);
}

void BeautifulGUIImage::draw() {
  if (!isVisible() || !tex) return;
  // A clipped-away element has no viewport to draw into (and the 2D camera no ratio).
  if (drawer && AbsoluteClippingRect.getWidth() > 0 && AbsoluteClippingRect.getHeight() > 0) {
    video::IVideoDriver* driver = drawer->getDevice()->getVideoDriver();
    const core::rect<s32> viewport = driver->getViewPort();
    // The viewport does the clipping: what falls outside it is cut off, and no clip rectangle has
    // to be passed to the drawer.
    driver->setViewPort(AbsoluteClippingRect);
    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    drawer->setColors(colors);
    core::rect<s32> target = targetRect(AbsoluteRect);
    // Coordinates now count from the viewport's corner. An element at (50,40) clipped to start at
    // (50,60) gets a target at (0,-20), so its top 20 rows are cut off.
    target -= AbsoluteClippingRect.UpperLeftCorner;
    drawTexture(target);
    // The drawer is shared, so white and repeat are set again for its next user; the viewport
    // follows for the same reason.
    drawer->setColor(video::SColor(255, 255, 255, 255));
    drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
    driver->setViewPort(viewport);
  }
  IAggregatableGUIElement::draw();
}
