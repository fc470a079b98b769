#ifndef FINDGUIELEMENT_H_INCLUDED
#define FINDGUIELEMENT_H_INCLUDED

#include <IGUIElement.h>

#include <vector>

// True when `element` is `root` or lies anywhere below it.
bool findGUIElement(irr::gui::IGUIElement* root, irr::gui::IGUIElement* element);

// Every element of the type below `start` (not `start` itself), parents before children.
std::vector<irr::gui::IGUIElement*> findGUIElementsOfType(irr::gui::IGUIElement* start,
                                                          irr::gui::EGUI_ELEMENT_TYPE type);

// The child of `root` that holds `element` (the element itself when it is a child); null when
// the element does not lie below the root.
irr::gui::IGUIElement* topLevelAncestor(irr::gui::IGUIElement* root, irr::gui::IGUIElement* element);

// Whether a shown child of the GUI root is what a pilot sees as a window: a window, a modal
// screen, or anything that says how it closes by key (IKeyClosable: message boxes, the text
// entry, the logbook, a view standing in front). Buttons and the panels' own elements are not.
bool isShownWindow(irr::gui::IGUIElement* child);

// The front-most shown window among the children of `root` (see isShownWindow); null when none.
irr::gui::IGUIElement* findFrontWindow(irr::gui::IGUIElement* root);

#endif
