/*
 * Lets a check box show, hide, enable or disable other elements and act as one of an exclusive
 * group. OnFinish needs the filled element map: it turns Ids and domain numbers into the pointer
 * lists that applyState walks. A click reaches OnEvent, which applies the state and sends
 * UNCHECK_MESSAGE to the counterparts.
 */
#include "ExtendedCheckBox.h"

#include "StringUtils.h"

ExtendedCheckBox::ExtendedCheckBox(irr::gui::IGUICheckBox* ele, irr::s32 visDomain,
                                   const std::string& defaults, irr::s32 hides,
                                   irr::s32 switches,
                                   const std::vector<std::string>& exclusiveCounterParts)
    : ExtendedGUIElement(ele, visDomain, defaults),
      hides(hides),
      switches(switches),
      exclusiveCounterParts(exclusiveCounterParts) {}

irr::gui::IGUICheckBox* ExtendedCheckBox::getCheckBox() const {
  return static_cast<irr::gui::IGUICheckBox*>(ele);
}

void ExtendedCheckBox::setDefaults() {
  if (ele) getCheckBox()->setChecked(convertStringTo<int>(defaults) != 0);
}

void ExtendedCheckBox::applyState(bool checked) {
  for (ExtendedGUIElement* e : hideElements) e->getElement()->setVisible(checked);
  for (ExtendedGUIElement* e : switchElements) e->getElement()->setEnabled(checked);
}

void ExtendedCheckBox::OnFinish(const ExtendedGUIElementMap& elements) {
  if (!ele) return;
  const bool checked = getCheckBox()->isChecked();
  for (const std::string& id : exclusiveCounterParts) {
    const auto range = elements.equal_range(id);
    if (range.first == range.second) continue;
    // Of elements that share an Id only the last is reachable.
    ExtendedCheckBox* other = dynamic_cast<ExtendedCheckBox*>(std::prev(range.second)->second);
    if (!other || other == this || !other->ele) continue;
    // If two boxes that name each other both start checked, the one whose OnFinish runs first
    // stays checked.
    if (checked) other->getCheckBox()->setChecked(false);
    exclusiveElements.push_back(other);
  }
  for (const auto& entry : elements) {
    ExtendedGUIElement* e = entry.second;
    if (!e->getElement()) continue;
    if (e->getVisibilityDomain() == hides) hideElements.push_back(e);
    if (e->getVisibilityDomain() == switches) switchElements.push_back(e);
  }
  applyState(checked);
}

void ExtendedCheckBox::OnEvent(const irr::SEvent::SGUIEvent& guiEvent) {
  if (!ele || guiEvent.Caller != ele || guiEvent.EventType != irr::gui::EGET_CHECKBOX_CHANGED) {
    return;
  }
  // A click on the checked box of a group would clear it; setting it again keeps one box of the
  // group checked.
  if (!exclusiveElements.empty()) getCheckBox()->setChecked(true);
  const bool checked = getCheckBox()->isChecked();
  applyState(checked);
  for (ExtendedGUIElement* e : exclusiveElements) e->sendIntMessage(this, UNCHECK_MESSAGE);
}

void ExtendedCheckBox::sendIntMessage(ExtendedGUIElement* caller, irr::s32 message) {
  (void)caller;
  if (message != UNCHECK_MESSAGE || !ele) return;
  getCheckBox()->setChecked(false);
  // setChecked raises no change event, so the dependent elements are updated here; nothing is sent
  // on, which keeps counterparts from messaging each other endlessly.
  applyState(false);
}
