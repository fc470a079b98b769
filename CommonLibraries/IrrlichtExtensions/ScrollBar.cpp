/*
 * Turns mouse input into a position from 0 to 1, and that position into a handle rectangle drawn
 * by the skin extension found under the bar's id. updateAbsolutePosition derives the handle's
 * length and travel from the track, draw places the handle with them, and OnEvent tests presses
 * against the rectangle last drawn. Position changes made by the user go on to the linked
 * scrollable.
 */
#include "ScrollBar.h"

#include "IExtendableSkin.h"
#include "IScrollable.h"
#include "MathUtils.h"
#include "Geometry2D.h"
#include "ScrollBarSkinExtension.h"

#include <cmath>

using namespace irr;
using namespace irr::gui;

namespace {

// The scroll-bar extension under the bar's id, or null (no extendable skin, nothing
// registered, or an extension of another kind).
ScrollBarSkinExtension* scrollBarExtension(IGUIEnvironment* env, s32 id) {
  IExtendableSkin* skin = getExtendableSkin(env);
  if (!skin) return nullptr;
  return dynamic_cast<ScrollBarSkinExtension*>(
      skin->getExtension(aggregatableSkinExtensionName, static_cast<u32>(id)));
}

// The geometric mean of the screen's sides: 1600 by 900 gives 1200. The sides are widened to
// double before multiplying, so the product cannot overflow.
double screenSqrtArea(IGUIEnvironment* env) {
  video::IVideoDriver* driver = env ? env->getVideoDriver() : nullptr;
  if (!driver) return 0.0;
  const core::dimension2du s = driver->getScreenSize();
  return std::sqrt(static_cast<double>(s.Width) * static_cast<double>(s.Height));
}

}  // namespace

ScrollBar::ScrollBar(IGUIEnvironment* environment, f32 recommendedSpace, bool isHorizontal, s32 id,
                     void* data, IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, 1.f, recommendedSpace, 1.f, false, false,
                              id, data, parent, rectangle),
      isHorizontal(isHorizontal),
      scrollable(nullptr),
      pos(0.f),
      sqrtArea(screenSqrtArea(environment)),
      handleSize(0),
      handleRect(0, 0, 0, 0),
      scrollSpace(0),
      scrolling(false),
      storedMPos(0, 0),
      storedPos(0.f) {
  // A virtual call made while the base is constructed cannot reach this class's override, so the
  // handle size and scroll space are computed here, once the members are set.
  updateAbsolutePosition();
}

ScrollBar::~ScrollBar() {
  unlinkScrollable();
}

void ScrollBar::linkToScrollable(IScrollable* s) {
  // Linking the current scrollable again does nothing, which also ends the recursion if it links
  // back from linkToScrollBar.
  if (s == scrollable) return;
  if (scrollable) unlinkScrollable();
  if (!s) return;
  scrollable = s;
  s->linkToScrollBar(this);
}

void ScrollBar::unlinkScrollable() {
  if (!scrollable) return;
  IScrollable* former = scrollable;
  // Cleared before the other side is told, so a call back into unlinkScrollable returns at once
  // instead of recursing.
  scrollable = nullptr;
  former->unlinkScrollBar();
}

void ScrollBar::setPos(f32 pos, bool notifyLinks) {
  // Not clamped here: the wheel handler clamps before calling, and other callers must pass a value
  // in 0 to 1 themselves.
  this->pos = pos;
  if (notifyLinks && scrollable) scrollable->OnScrollBarChanged(this);
}

void ScrollBar::moveTo(double p) {
  pos = static_cast<f32>(Clamp(p, 0.0, 1.0));
  if (scrollable) scrollable->OnScrollBarChanged(this);
}

void ScrollBar::updateAbsolutePosition() {
  IGUIElement::updateAbsolutePosition();
  const s32 track = isHorizontal ? AbsoluteRect.getWidth() : AbsoluteRect.getHeight();
  if (ScrollBarSkinExtension* ext = scrollBarExtension(Environment, ID)) {
    // The smaller limit wins: with fractions 0.1 and 0.5, sqrtArea 1200 and a track of 200,
    // min(120, 100) gives a handle of 100 and a scroll space of 100. Without an extension
    // handleSize keeps its former value, at first 0.
    handleSize = rd(Min(static_cast<double>(ext->getRecommendedHandleSize()) * sqrtArea,
                        static_cast<double>(ext->getMaxHandleSize()) * track));
  }
  scrollSpace = track - handleSize;
}

void ScrollBar::draw() {
  if (!isVisible()) return;
  if (ScrollBarSkinExtension* ext = scrollBarExtension(Environment, ID)) {
    const s32 d = rd(static_cast<double>(pos) * scrollSpace);
    const core::rect<s32>& a = AbsoluteRect;
    if (isHorizontal) {
      handleRect = core::rect<s32>(a.UpperLeftCorner.X + d, a.UpperLeftCorner.Y,
                                   a.UpperLeftCorner.X + d + handleSize, a.LowerRightCorner.Y);
    } else {
      handleRect = core::rect<s32>(a.UpperLeftCorner.X, a.UpperLeftCorner.Y + d, a.LowerRightCorner.X,
                                   a.UpperLeftCorner.Y + d + handleSize);
    }
    ext->drawScrollbar(this, handleRect, AbsoluteRect, &AbsoluteClippingRect);
  }
  IAggregatableGUIElement::draw();
}

bool ScrollBar::OnEvent(const SEvent& event) {
  if (event.EventType == EET_MOUSE_INPUT_EVENT) {
    const core::position2di p(event.MouseInput.X, event.MouseInput.Y);
    switch (event.MouseInput.Event) {
      case EMIE_LMOUSE_PRESSED_DOWN:
        // A press off the handle leaves scrolling false, so that the release can count as a tap.
        // Pointer and position are stored because a drag is measured from the press, not summed
        // from move to move.
        scrolling = handleRect.isPointInside(p);
        storedMPos = p;
        storedPos = pos;
        break;
      case EMIE_MOUSE_MOVED:
        // A track no longer than the handle leaves nothing to scroll: the position stays.
        if (scrolling && scrollSpace > 0) {
          // With a scroll space of 100, dragging 25 pixels adds 0.25 to the position held at the
          // press.
          moveTo(storedPos + static_cast<double>(along(p) - along(storedMPos)) / scrollSpace);
        }
        break;
      case EMIE_LMOUSE_LEFT_UP:
        if (!scrolling && AbsoluteRect.isPointInside(p) && scrollSpace > 0) {
          // A tap on the track centres the handle under the pointer.
          const s32 start = isHorizontal ? AbsoluteRect.UpperLeftCorner.X : AbsoluteRect.UpperLeftCorner.Y;
          // Half the handle is subtracted to centre it: a tap 80 pixels along, with a handle of 40
          // and a scroll space of 160, gives 60 / 160 = 0.375, so the handle covers 60 to 100.
          moveTo((static_cast<double>(along(p) - start) - 0.5 * handleSize) / scrollSpace);
        }
        scrolling = false;
        break;
      case EMIE_MOUSE_WHEEL: {
        // A positive wheel value moves towards 0: from 0.5, one notch of 0.25 gives 0.25. That
        // step is also the fallback for a bar with no scrollable linked.
        const double step = scrollable ? scrollable->getScrollStepSize() : 0.25;
        setPos(static_cast<f32>(Clamp(static_cast<double>(getPos()) - step * event.MouseInput.Wheel, 0.0, 1.0)),
               true);
        return true;
      }
      default:
        break;
    }
  }
  return IAggregatableGUIElement::OnEvent(event);
}
