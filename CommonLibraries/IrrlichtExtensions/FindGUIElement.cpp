/*
 * Walks an Irrlicht GUI tree to find elements by identity or type and to pick the front window.
 * findGUIElement is the recursive search that topLevelAncestor runs on the children of the root in
 * turn; findFrontWindow instead looks at direct children only and filters them with isShownWindow.
 */
#include "FindGUIElement.h"

#include "WindowClosing.h"

bool findGUIElement(irr::gui::IGUIElement* root, irr::gui::IGUIElement* element) {
  if (!root) return false;
  if (root == element) return true;
  for (irr::gui::IGUIElement* child : root->getChildren()) {
    if (findGUIElement(child, element)) return true;
  }
  return false;
}

std::vector<irr::gui::IGUIElement*> findGUIElementsOfType(irr::gui::IGUIElement* start,
                                                          irr::gui::EGUI_ELEMENT_TYPE type) {
  std::vector<irr::gui::IGUIElement*> found;
  if (!start) return found;
  for (irr::gui::IGUIElement* child : start->getChildren()) {
    if (child->getType() == type) found.push_back(child);
    const std::vector<irr::gui::IGUIElement*> below = findGUIElementsOfType(child, type);
    // The search goes on below a match, so nested elements of the same type are found too, each
    // after its parent.
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

irr::gui::IGUIElement* topLevelAncestor(irr::gui::IGUIElement* root, irr::gui::IGUIElement* element) {
  if (!root || !element || element == root) return nullptr;
  // The search compares pointers only: an element that was already deleted is never touched.
  for (irr::gui::IGUIElement* child : root->getChildren()) {
    if (findGUIElement(child, element)) return child;
  }
  return nullptr;
}

bool isShownWindow(irr::gui::IGUIElement* child) {
  if (!child || !child->isVisible()) return false;
  const irr::gui::EGUI_ELEMENT_TYPE type = child->getType();
  return type == irr::gui::EGUIET_WINDOW || type == irr::gui::EGUIET_MODAL_SCREEN ||
         type == irr::gui::EGUIET_MESSAGE_BOX || keyClosableOf(child) != nullptr;
}

irr::gui::IGUIElement* findFrontWindow(irr::gui::IGUIElement* root) {
  if (!root) return nullptr;
  irr::gui::IGUIElement* front = nullptr;
  // The root lists its children back to front.
  for (irr::gui::IGUIElement* child : root->getChildren()) {
    // A later shown window replaces an earlier one, so the last match, the one nearest the front,
    // is returned.
    if (isShownWindow(child)) front = child;
  }
  return front;
}
