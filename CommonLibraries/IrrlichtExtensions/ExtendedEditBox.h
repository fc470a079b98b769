#ifndef EXTENDEDEDITBOX_H_INCLUDED
#define EXTENDEDEDITBOX_H_INCLUDED

#include "ExtendedGUIElement.h"

// An edit box of a GUI definition; its default is its initial text (UTF-8).
class ExtendedEditBox : public ExtendedGUIElement {
 public:
  ExtendedEditBox(irr::gui::IGUIElement* ele, irr::s32 visDomain, const std::string& defaults);

  void setDefaults() override;
};

#endif
