#include "FindGUIElement.h"

bool findGUIElement(irr::gui::IGUIElement* root, irr::gui::IGUIElement* element) {
  if (!root) return false;
  if (root == element) return true;
  for (irr::gui::IGUIElement* child : root->getChildren()) {
    if (findGUIElement(child, element)) return true;
  }
  return false;
}
