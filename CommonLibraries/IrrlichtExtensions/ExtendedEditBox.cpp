/*
 * Fills a GUI edit box with its definition's default text, converted from UTF-8 when setDefaults
 * is called.
 */
#include "ExtendedEditBox.h"

#include "StringUtils.h"

ExtendedEditBox::ExtendedEditBox(irr::gui::IGUIElement* ele, irr::s32 visDomain,
                                 const std::string& defaults)
    : ExtendedGUIElement(ele, visDomain, defaults) {}

void ExtendedEditBox::setDefaults() {
  if (ele) ele->setText(convertUtf8ToWString(defaults).c_str());
}
