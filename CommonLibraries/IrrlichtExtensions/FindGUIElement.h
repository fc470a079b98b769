#ifndef FINDGUIELEMENT_H_INCLUDED
#define FINDGUIELEMENT_H_INCLUDED

#include <IGUIElement.h>

// True when `element` is `root` or lies anywhere below it.
bool findGUIElement(irr::gui::IGUIElement* root, irr::gui::IGUIElement* element);

#endif
