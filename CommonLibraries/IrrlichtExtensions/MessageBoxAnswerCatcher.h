#ifndef MESSAGEBOXANSWERCATCHER_H_INCLUDED
#define MESSAGEBOXANSWERCATCHER_H_INCLUDED

#include <IGUIElement.h>
#include <IGUIEnvironment.h>

// The parent of a message box run in a modal loop: a message box sends its answer to its
// parent, and this one keeps it. answer: 1 for the positive button, 0 for the negative one, -1
// while none came.
class MessageBoxAnswerCatcher : public irr::gui::IGUIElement {
 public:
  MessageBoxAnswerCatcher(irr::gui::IGUIEnvironment* env, const irr::core::rect<irr::s32>& screen)
      : IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, screen) {}

  bool OnEvent(const irr::SEvent& e) override {
    if (e.EventType == irr::EET_GUI_EVENT && answer < 0) {
      if (e.GUIEvent.EventType == irr::gui::EGET_MESSAGEBOX_YES) answer = 1;
      if (e.GUIEvent.EventType == irr::gui::EGET_MESSAGEBOX_NO) answer = 0;
      if (answer >= 0) return true;
    }
    return IGUIElement::OnEvent(e);
  }

  int answer = -1;
};

#endif
