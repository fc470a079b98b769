#ifndef INIEDITORGUIELEMENT_H_INCLUDED
#define INIEDITORGUIELEMENT_H_INCLUDED

#include <irrlicht.h>

#include <functional>

class CommonIniEditor;
class IniFile;

// Hosts a settings editor without a loop of the caller's: passes it the events that reach
// the element, draws it, runs onSuccess once when the edit ends with Ok, and removes itself
// (deleting the editor) at the first event after the edit ended or, when asked, after the
// screen size changed (nothing is written then).
class IniEditorGUIElement : public irr::gui::IGUIElement {
 public:
  // Takes the editor. The element lives under parent (null: the GUI root), which holds the
  // only reference: the creator neither drops nor deletes it.
  IniEditorGUIElement(CommonIniEditor* iniEditor, irr::gui::IGUIElement* parent,
                      bool removeOnScreenResize);
  ~IniEditorGUIElement() override;

  // Shows the editor on ini; call it right after construction.
  void edit(IniFile* ini, const std::function<void()>& onSuccess);

  bool OnEvent(const irr::SEvent& event) override;
  void draw() override;
  void setVisible(bool visible) override;

  CommonIniEditor* getEditor() const { return iniEditor; }

 private:
  CommonIniEditor* iniEditor;
  std::function<void()> onSuccess;
  irr::core::dimension2du ss;
  bool removeOnScreenResize;
  bool mustRemove = false;
};

#endif
