/*
 * Walks the GUI tree by recursion to find elements, while the message box sweep looks only at
 * direct children of the root. The results are plain pointers into the tree and take no reference.
 */
#include "GuiSearch.h"

#include "CMBox.h"

using namespace irr;

namespace {

// Tests each child before descending into it, so a parent precedes its descendants; start itself
// is never a result.
void collect(gui::IGUIElement* start, gui::EGUI_ELEMENT_TYPE type,
             std::vector<gui::IGUIElement*>& out) {
  for (gui::IGUIElement* child : start->getChildren()) {
    if (child->getType() == type) out.push_back(child);
    collect(child, type, out);
  }
}

}  // namespace

std::vector<gui::IGUIElement*> elementsOfType(gui::IGUIElement* start,
                                              gui::EGUI_ELEMENT_TYPE type) {
  std::vector<gui::IGUIElement*> out;
  collect(start, type, out);
  return out;
}

bool isShown(const gui::IGUIElement* element) {
  for (; element; element = element->getParent())
    if (!element->isVisible()) return false;
  return true;
}

gui::IGUIButton* shownButton(gui::IGUIElement* start, const std::wstring& text) {
  for (gui::IGUIElement* b : elementsOfType(start, gui::EGUIET_BUTTON))
    if (isShown(b) && text == b->getText()) return static_cast<gui::IGUIButton*>(b);
  return nullptr;
}

std::vector<std::wstring> takeMessageBoxTexts(gui::IGUIEnvironment* env) {
  std::vector<CMBox*> boxes;
  // Boxes are gathered first because remove() alters the child list this loop walks.
  for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
    if (auto* box = dynamic_cast<CMBox*>(child)) boxes.push_back(box);
  std::vector<std::wstring> texts;
  for (CMBox* box : boxes) {
    texts.push_back(box->getTextElement()->getText());
    box->remove();
  }
  return texts;
}
