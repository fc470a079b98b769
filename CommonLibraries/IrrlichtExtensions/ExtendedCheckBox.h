#ifndef EXTENDEDCHECKBOX_H_INCLUDED
#define EXTENDEDCHECKBOX_H_INCLUDED

#include "ExtendedGUIElement.h"

#include <IGUICheckBox.h>

#include <string>
#include <vector>

// A check box of a GUI definition with its rules, run without code in the screen:
// checked, it shows the elements of the visibility domain `hides` and enables those of
// `switches` (unchecked, it hides and disables them); checking it unchecks the other
// members of its exclusive group, and a member of such a group cannot be unchecked by
// clicking it.
class ExtendedCheckBox : public ExtendedGUIElement {
 public:
  // The message by which a group member tells the others to uncheck.
  static constexpr irr::s32 UNCHECK_MESSAGE = 666;

  ExtendedCheckBox(irr::gui::IGUICheckBox* ele, irr::s32 visDomain, const std::string& defaults,
                   irr::s32 hides, irr::s32 switches,
                   const std::vector<std::string>& exclusiveCounterParts);

  // Checked when the default read as an integer is not 0.
  void setDefaults() override;
  void OnEvent(const irr::SEvent::SGUIEvent& guiEvent) override;
  void OnFinish(const ExtendedGUIElementMap& elements) override;
  void sendIntMessage(ExtendedGUIElement* caller, irr::s32 message) override;

  irr::gui::IGUICheckBox* getCheckBox() const;

 private:
  void applyState(bool checked);

  irr::s32 hides;
  irr::s32 switches;
  std::vector<std::string> exclusiveCounterParts;
  std::vector<ExtendedGUIElement*> hideElements;
  std::vector<ExtendedGUIElement*> switchElements;
  std::vector<ExtendedGUIElement*> exclusiveElements;
};

#endif
