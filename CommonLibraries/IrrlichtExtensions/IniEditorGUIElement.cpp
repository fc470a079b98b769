#include "IniEditorGUIElement.h"

#include "CommonIniEditor.h"

using namespace irr;

IniEditorGUIElement::IniEditorGUIElement(CommonIniEditor* iniEditor, gui::IGUIElement* parent,
                                         bool removeOnScreenResize)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, iniEditor->getGUIEnvironment(),
                       parent != nullptr ? parent
                                         : iniEditor->getGUIEnvironment()->getRootGUIElement(),
                       -1,
                       core::recti(0, 0, s32(iniEditor->getVideoDriver()->getScreenSize().Width),
                                   s32(iniEditor->getVideoDriver()->getScreenSize().Height))),
      iniEditor(iniEditor),
      onSuccess([] {}),
      ss(iniEditor->getVideoDriver()->getScreenSize()),
      removeOnScreenResize(removeOnScreenResize) {
  addChild(iniEditor->getWindow());
  // The colour selector's window too, above the editor's: its buttons' events then reach
  // this element and so the editor, as they would in a modal loop of the caller's.
  addChild(iniEditor->getColorSelector().getWindow());
  drop();
}

IniEditorGUIElement::~IniEditorGUIElement() {
  delete iniEditor;
}

void IniEditorGUIElement::edit(IniFile* ini, const std::function<void()>& onSuccess) {
  setVisible(true);
  this->onSuccess = onSuccess;
  iniEditor->edit(ini);
}

void IniEditorGUIElement::setVisible(bool visible) {
  iniEditor->getWindow()->setVisible(visible);
  gui::IGUIElement::setVisible(visible);
}

bool IniEditorGUIElement::OnEvent(const SEvent& event) {
  if (mustRemove) {
    // Destroyed at the end of this call, not inside remove(), so nothing below runs on a
    // deleted element.
    grab();
    remove();
    drop();
    return true;
  }
  const bool answer = gui::IGUIElement::OnEvent(event);
  if (iniEditor->isVisible()) {
    iniEditor->processEvent(event);
    if (iniEditor->lastSuccess()) onSuccess();
  }
  return answer;
}

void IniEditorGUIElement::draw() {
  setVisible(iniEditor->isVisible());
  if (isVisible()) {
    gui::IGUIElement::draw();
    iniEditor->render();
    const core::dimension2du now = iniEditor->getVideoDriver()->getScreenSize();
    if (removeOnScreenResize && now != ss) {
      ss = now;
      setVisible(false);
      mustRemove = true;
    }
  } else {
    mustRemove = true;
  }
}
