#ifndef GUISEARCH_H_INCLUDED
#define GUISEARCH_H_INCLUDED

// Finding what a dialog put into the GUI tree, for tests that drive it (needs the engine).

#include <irrlicht.h>

#include <string>
#include <vector>

// Every element of the type under start, depth first.
std::vector<irr::gui::IGUIElement*> elementsOfType(irr::gui::IGUIElement* start,
                                                   irr::gui::EGUI_ELEMENT_TYPE type);
// Whether the element and all its parents are visible.
bool isShown(const irr::gui::IGUIElement* element);
// The first shown button under start with this text; null when none.
irr::gui::IGUIButton* shownButton(irr::gui::IGUIElement* start, const std::wstring& text);
// The texts of the message boxes (CMBox) open under the GUI root, oldest first; removes them.
std::vector<std::wstring> takeMessageBoxTexts(irr::gui::IGUIEnvironment* env);

#endif
