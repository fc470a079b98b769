/*
 * Ties an engine element to its wrapper: grab keeps it alive until the destructor detaches and
 * drops it.
 */
#include "ExtendedGUIElement.h"

ExtendedGUIElement::ExtendedGUIElement(irr::gui::IGUIElement* ele, irr::s32 visDomain,
                                       const std::string& defaults)
    : ele(ele), visDomain(visDomain), defaults(defaults) {
  if (ele) ele->grab();
}

ExtendedGUIElement::~ExtendedGUIElement() {
  if (ele) {
    ele->remove();
    ele->drop();
  }
}
