/*
 * Connects three caller-supplied functions to an element's event, post-render and draw calls. Each
 * override runs its function first and then the base class, except that a consumed event or an
 * invisible element ends the call early.
 */
#include "CallbackInsertGUIElement.h"

using namespace irr;
using namespace irr::gui;

namespace {

// Child rectangles are relative to the parent, so only the size is taken over: a parent at (100,
// 50, 400, 250) gives (0, 0, 300, 200). With neither parent nor environment the result is empty.
core::rect<s32> coverOf(IGUIEnvironment* env, IGUIElement* parent) {
  IGUIElement* p = parent ? parent : (env ? env->getRootGUIElement() : nullptr);
  if (!p) return core::rect<s32>(0, 0, 0, 0);
  const core::rect<s32>& r = p->getRelativePosition();
  return core::rect<s32>(0, 0, r.getWidth(), r.getHeight());
}

}  // namespace

CallbackInsertGUIElement::CallbackInsertGUIElement(
    IGUIEnvironment* environment, f32 recommendedSpace, f32 aspectRatio, f32 recommendedActiveSpace,
    f32 activeAspectRatio, bool maintainAspectRatio, bool isActivateAble, const DrawCallback& drawCbk,
    const EventCallback& onEventCbk, const PostRenderCallback& onPostRenderCbk, s32 id, void* data,
    IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, aspectRatio, recommendedActiveSpace,
                              activeAspectRatio, maintainAspectRatio, isActivateAble, id, data, parent,
                              rectangle),
      onEventCbk(onEventCbk),
      onPostRenderCbk(onPostRenderCbk),
      drawCbk(drawCbk) {}

// The size is read from the parent once, here; this constructor does not follow later changes of
// it.
CallbackInsertGUIElement::CallbackInsertGUIElement(IGUIEnvironment* environment, IGUIElement* parent,
                                                   const DrawCallback& drawCbk,
                                                   const EventCallback& onEventCbk,
                                                   const PostRenderCallback& onPostRenderCbk)
    : CallbackInsertGUIElement(environment, 1.f, 1.f, 1.f, 1.f, false, false, drawCbk, onEventCbk,
                               onPostRenderCbk, -1, nullptr, parent, coverOf(environment, parent)) {}

bool CallbackInsertGUIElement::OnEvent(const SEvent& event) {
  // The callable may remove the element from its parent.
  grab();
  // Once the callable returns true the base class does not get the event. The result is kept in a
  // local because drop may delete the element.
  const bool consumed = (onEventCbk && onEventCbk(event)) || IAggregatableGUIElement::OnEvent(event);
  drop();
  return consumed;
}

void CallbackInsertGUIElement::OnPostRender(u32 timeMs) {
  if (onPostRenderCbk) onPostRenderCbk(timeMs);
  IAggregatableGUIElement::OnPostRender(timeMs);
}

void CallbackInsertGUIElement::draw() {
  if (!isVisible()) return;
  // Drawn before the base class, so whatever that draws lies on top.
  if (drawCbk) drawCbk();
  IAggregatableGUIElement::draw();
}
