/*
 * Declares the extension that layout elements use for their highlights; the two flags switch each
 * kind on separately, and both draw methods are virtual so that a subclass can paint differently.
 */
#ifndef IAGGREGATABLESKINEXTENSION_H_INCLUDED
#define IAGGREGATABLESKINEXTENSION_H_INCLUDED

#include "ISkinExtension.h"

#include <irrlicht.h>

class IExtendableSkin;

// Highlights of active and pressed layout elements, in the skin's highlight colours.
class IAggregatableSkinExtension : public ISkinExtension {
 public:
  IAggregatableSkinExtension(IExtendableSkin* skin, bool highlightIfActive, bool highlightIfPressed);

  std::string getName() const override;

  virtual void drawHighlight(irr::gui::IGUIElement* ele, const irr::core::rect<irr::s32>& highlightRect,
                             const irr::core::rect<irr::s32>* clip);
  virtual void drawPressedHighlight(irr::gui::IGUIElement* ele,
                                    const irr::core::rect<irr::s32>& highlightRect,
                                    const irr::core::rect<irr::s32>* clip);

 protected:
  // Not owned: the skin deletes its registered extensions, not the reverse. When null, both draw
  // methods do nothing.
  IExtendableSkin* skin;
  bool highlightIfActive;
  bool highlightIfPressed;
};

#endif
