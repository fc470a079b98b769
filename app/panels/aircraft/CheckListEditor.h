#ifndef CHECKLISTEDITOR_H_INCLUDED
#define CHECKLISTEDITOR_H_INCLUDED

#include <irrlicht.h>

struct CheckList;
class ICommonAppContext;
class PanelManager;

// The full-screen checklist editor of one aircraft profile: the checklist's name in one line,
// its items one per line, and Cancel, Help and OK. The window is built hidden for the screen
// and language of its construction and shown only while edit runs.
class CheckListEditor {
 public:
  // Builds the hidden window.
  CheckListEditor(ICommonAppContext* context, PanelManager* panels);
  // Removes the window with its elements.
  ~CheckListEditor();
  CheckListEditor(const CheckListEditor&) = delete;
  CheckListEditor& operator=(const CheckListEditor&) = delete;

  // Runs the editor in a modal loop under the resize lock until Cancel, Help (the manual's
  // page "Checklists.hti", then ended as cancelled), OK, the device stopping or a waiting size
  // change. True on OK: the list's name and items are then replaced.
  bool edit(CheckList& list);

  irr::gui::IGUIWindow* getWindow() const { return window; }
  irr::gui::IGUIEditBox* getNameBox() const { return nameBox; }
  irr::gui::IGUIEditBox* getItemBox() const { return itemBox; }
  irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
  irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
  irr::gui::IGUIButton* getOkButton() const { return okButton; }

  // The lower edge of the item field on a screen of height H with button height Bh.
  static int itemBoxBottom(int H, int Bh);

 private:
  ICommonAppContext* context;
  PanelManager* panels;
  irr::gui::IGUIEnvironment* guienv;
  irr::core::rect<irr::s32> windowRect;
  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIStaticText* nameLabel = nullptr;
  irr::gui::IGUIEditBox* nameBox = nullptr;
  irr::gui::IGUIStaticText* titleLabel = nullptr;
  irr::gui::IGUIEditBox* itemBox = nullptr;
  irr::gui::IGUIButton* cancelButton = nullptr;
  irr::gui::IGUIButton* helpButton = nullptr;
  irr::gui::IGUIButton* okButton = nullptr;
};

#endif
