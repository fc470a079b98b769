#ifndef CALLBACKINSERTGUIELEMENT_H_INCLUDED
#define CALLBACKINSERTGUIELEMENT_H_INCLUDED

#include "IAggregatableGUIElement.h"

#include <functional>

// Puts arbitrary drawing and event handling into a layout: the three callables are called
// from the element's draw, OnEvent and OnPostRender. Empty callables do nothing (an empty
// event callable consumes nothing).
class CallbackInsertGUIElement : public IAggregatableGUIElement {
 public:
  using DrawCallback = std::function<void()>;
  // True when the callable consumed the event.
  using EventCallback = std::function<bool(const irr::SEvent&)>;
  using PostRenderCallback = std::function<void(irr::u32)>;

  CallbackInsertGUIElement(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                           irr::f32 aspectRatio, irr::f32 recommendedActiveSpace,
                           irr::f32 activeAspectRatio, bool maintainAspectRatio,
                           bool isActivateAble, const DrawCallback& drawCbk,
                           const EventCallback& onEventCbk,
                           const PostRenderCallback& onPostRenderCbk, irr::s32 id, void* data,
                           irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& rectangle);

  // Covers its parent (the GUI root when null), with recommended space and aspect ratio 1,
  // not activatable, id -1.
  CallbackInsertGUIElement(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* parent,
                           const DrawCallback& drawCbk, const EventCallback& onEventCbk,
                           const PostRenderCallback& onPostRenderCbk);

  bool OnEvent(const irr::SEvent& event) override;
  void OnPostRender(irr::u32 timeMs) override;
  void draw() override;

 private:
  EventCallback onEventCbk;
  PostRenderCallback onPostRenderCbk;
  DrawCallback drawCbk;
};

#endif
