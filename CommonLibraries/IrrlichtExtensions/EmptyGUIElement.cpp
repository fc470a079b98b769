/*
 * Constructs a spacer by passing recommendedSpace and aspectRatio to the base class twice, for the
 * normal and the active state, so that activating it does not change its share of the layout.
 */
#include "EmptyGUIElement.h"

EmptyGUIElement::EmptyGUIElement(irr::gui::IGUIEnvironment* environment,
                                 irr::f32 recommendedSpace, irr::f32 aspectRatio,
                                 bool maintainAspectRatio, bool isActivateAble, irr::s32 id,
                                 void* data, irr::gui::IGUIElement* parent,
                                 const irr::core::rect<irr::s32>& rectangle)
    : IAggregatableGUIElement(environment, recommendedSpace, aspectRatio, recommendedSpace,
                              aspectRatio, maintainAspectRatio, isActivateAble, id, data, parent,
                              rectangle) {
  setName("EmptyGUIElement");
}
