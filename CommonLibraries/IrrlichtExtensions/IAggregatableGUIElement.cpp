/*
 * Turns mouse input into taps, long taps and an active state, and reports sizes that depend on
 * that state. A press arms the element in OnEvent, moving away disarms it, and a release while
 * armed toggles the state and runs the click callback. The long tap is timed in draw, which also
 * asks the skin extension for the highlight. The size getters switch between the normal and the
 * active values, so a change of state can alter the space the element asks for.
 */
#include "IAggregatableGUIElement.h"

#include "IAggregatableSkinExtension.h"
#include "IExtendableSkin.h"
#include "Timing.h"

using namespace irr;
using namespace irr::gui;

namespace {

void doNothing(IAggregatableGUIElement*) {}

// Replaces an empty callback, so onClick and onLongTap can be called without a test.
IAggregatableGUIElement::Callback orNothing(const IAggregatableGUIElement::Callback& cbk) {
  return cbk ? cbk : IAggregatableGUIElement::Callback(doNothing);
}

}  // namespace

// Without a parent the element goes under the environment's root element. Once it has a parent the
// creator holds no reference, and whoever keeps the pointer beyond the parent's hold must grab it.
IAggregatableGUIElement::IAggregatableGUIElement(IGUIEnvironment* environment, f32 recommendedSpace,
                                                 f32 aspectRatio, f32 recommendedActiveSpace,
                                                 f32 activeAspectRatio, bool maintainAspectRatio,
                                                 bool isActivateAble, s32 id, void* data,
                                                 IGUIElement* parent, const core::rect<s32>& rectangle)
    : IGUIElement(EGUIET_ELEMENT, environment,
                  parent ? parent : (environment ? environment->getRootGUIElement() : nullptr), id,
                  rectangle),
      recommendedSpace(recommendedSpace),
      aspectRatio(aspectRatio),
      recommendedActiveSpace(recommendedActiveSpace),
      activeAspectRatio(activeAspectRatio),
      maintainAspectRatio(maintainAspectRatio),
      isActivateAble(isActivateAble),
      active(false),
      activationLock(false),
      pressedInside(false),
      data(data),
      onClick(doNothing),
      onLongTap(doNothing),
      longTapTime(1000.0),
      rectWhenPressed(0, 0, 0, 0),
      timeWhenPressed(0.0) {
  setName("IAggregatableGUIElement");
  // The parent holds the element from now on.
  if (Parent) drop();
}

bool IAggregatableGUIElement::OnEvent(const SEvent& event) {
  // A callback may remove the element from its parent, which would free it mid-call.
  grab();
  if (event.EventType == EET_MOUSE_INPUT_EVENT) {
    const core::position2di p(event.MouseInput.X, event.MouseInput.Y);
    switch (event.MouseInput.Event) {
      case EMIE_LMOUSE_PRESSED_DOWN:
        // Arms without testing the position; moves and the click check it against the rectangle.
        pressedInside = true;
        rectWhenPressed = AbsoluteRect;
        timeWhenPressed = getSecs();
        break;
      case EMIE_MOUSE_MOVED:
        // Leaving the element, or the element scrolling away under the pointer, cancels.
        pressedInside = pressedInside && AbsoluteRect.isPointInside(p) &&
                        rectWhenPressed.isPointInside(p);
        break;
      case EMIE_LMOUSE_LEFT_UP:
        if (pressedInside) {
          // Cleared before the callbacks, so a frame drawn from inside one cannot start a long
          // tap.
          pressedInside = false;
          // Toggles ahead of onClick, so the click callback already sees the new state.
          if (isActivateAble && !activationLock) setActive(!isActive(), true);
          if (AbsoluteRect.isPointInside(p) && rectWhenPressed.isPointInside(p)) onClick(this);
        }
        break;
      default:
        break;
    }
  }
  // The base class gets the event in any case, and its answer alone decides whether it counts as
  // consumed.
  const bool consumed = IGUIElement::OnEvent(event);
  drop();
  return consumed;
}

void IAggregatableGUIElement::draw() {
  if (!isVisible()) return;
  // A skin that is not extendable draws no highlight; an active element shows its active highlight
  // even while pressed.
  if (IExtendableSkin* skin = getExtendableSkin(Environment)) {
    // Another kind of extension under this id draws no highlight.
    IAggregatableSkinExtension* ext = dynamic_cast<IAggregatableSkinExtension*>(
        skin->getExtension(aggregatableSkinExtensionName, static_cast<u32>(ID)));
    if (ext) {
      if (active) {
        ext->drawHighlight(this, AbsoluteRect, &AbsoluteClippingRect);
      } else if (pressedInside) {
        ext->drawPressedHighlight(this, AbsoluteRect, &AbsoluteClippingRect);
      }
    }
  }
  // The base class draws the children, so they appear on top of the highlight.
  IGUIElement::draw();
  // Tested once per drawn frame, so a hidden element fires no long tap. longTapTime is in the unit
  // of getSecs.
  if (pressedInside && getSecs() - timeWhenPressed > longTapTime) {
    // Disarming makes the long tap fire once per press and keeps the later release from toggling
    // or clicking.
    pressedInside = false;
    grab();
    onLongTap(this);
    drop();
  }
}

f32 IAggregatableGUIElement::getAspectRatio() {
  return active ? activeAspectRatio : aspectRatio;
}

bool IAggregatableGUIElement::mustMaintainAspectRatio() {
  return maintainAspectRatio;
}

f32 IAggregatableGUIElement::getRecommendedSpace() {
  return active ? recommendedActiveSpace : recommendedSpace;
}

void IAggregatableGUIElement::setRecommendedSpace(f32 space) {
  recommendedSpace = space;
}

void IAggregatableGUIElement::setRecommendedActiveSpace(f32 space) {
  recommendedActiveSpace = space;
}

f32 IAggregatableGUIElement::getThisSpace(f32 parentSpace) {
  return getRecommendedSpace() * parentSpace;
}

// t is this element's extent along the parent's direction, and the ratio is width over height.
// With a parent space of 400, a share of 0.25 and a ratio of 2, t is 100: a horizontal parent gets
// a height of 50, a vertical one a width of 200.
f32 IAggregatableGUIElement::getOtherSpaceForAspectRatio(bool parentHorizontal, f32 parentSpace,
                                                         f32 fallback) {
  if (!mustMaintainAspectRatio()) return fallback;
  const f32 t = getThisSpace(parentSpace);
  const f32 r = getAspectRatio();
  if (parentHorizontal) {
    // A width over a ratio of zero has no height.
    return r > 0.f ? t / r : fallback;
  }
  return t * r;
}

bool IAggregatableGUIElement::isActive() {
  return active;
}

void IAggregatableGUIElement::setActivationLock(bool on) {
  // The lock stops toggling by tap; setActive still works and clicks are still reported.
  activationLock = on;
}

void IAggregatableGUIElement::setActive(bool active, bool emitEventOnChange) {
  const bool changed = this->active != active;
  // Stored before the event goes out, so a parent that asks isActive while handling it gets the
  // new value.
  this->active = active;
  if (changed && emitEventOnChange && Parent) {
    SEvent e;
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = this;
    e.GUIEvent.Element = Parent;
    // The end value of the engine's event enumeration, which its own widgets do not send, marks
    // the change of state. Handlers find the element in Caller.
    e.GUIEvent.EventType = EGET_COUNT;
    Parent->OnEvent(e);
  }
}

void* IAggregatableGUIElement::getData() {
  return data;
}

void IAggregatableGUIElement::setData(void* data) {
  this->data = data;
}

void IAggregatableGUIElement::setActivableFlag(bool isActivateAble) {
  // Taking the flag away leaves an active element active.
  this->isActivateAble = isActivateAble;
}

bool IAggregatableGUIElement::getActivableFlag() {
  return isActivateAble;
}

void IAggregatableGUIElement::setOnClickCallback(const Callback& callback) {
  onClick = orNothing(callback);
}

void IAggregatableGUIElement::setLongTapCallback(const Callback& callback, double longTapTime) {
  onLongTap = orNothing(callback);
  // Takes effect at the next draw, also for a press already under way.
  this->longTapTime = longTapTime;
}
