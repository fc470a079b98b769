#ifndef EMPTYGUIELEMENT_H_INCLUDED
#define EMPTYGUIELEMENT_H_INCLUDED

#include "IAggregatableGUIElement.h"

// A spacer in rows and columns: an aggregatable element with nothing of its own, whose
// active space and aspect ratio are its normal ones. Its parent (the GUI root when
// null) holds it; the creator never drops it.
class EmptyGUIElement : public IAggregatableGUIElement {
 public:
  EmptyGUIElement(irr::gui::IGUIEnvironment* environment, irr::f32 recommendedSpace,
                  irr::f32 aspectRatio, bool maintainAspectRatio, bool isActivateAble,
                  irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                  const irr::core::rect<irr::s32>& rectangle);
};

#endif
