/*
 * Looks up widgets by Id, returns only those of the requested kind and records the others as
 * faults, which faultIds joins into one text.
 */
#include "ElementBinder.h"

#include "GUI.h"

irr::gui::IGUIElement* ElementBinder::find(const char* id, irr::gui::EGUI_ELEMENT_TYPE type) {
  irr::gui::IGUIElement* element = definition.getElement(id);
  if (element && element->getType() == type) return element;
  faults.push_back({id, element != nullptr});
  return nullptr;
}

std::string ElementBinder::faultIds() const {
  std::string ids;
  for (const Fault& fault : faults) {
    if (!ids.empty()) ids += ", ";
    ids += fault.id;
  }
  return ids;
}
