#ifndef ITEMSELECTELEMENT_H_INCLUDED
#define ITEMSELECTELEMENT_H_INCLUDED

#include "EditBoxDialog.h"
#include "FileSystemItemOrganizer.h"
#include "IItemOrganizer.h"

#include <IGUIElement.h>
#include <IrrlichtDevice.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

class AggregateGUIElement;
class BeautifulGUIButton;
class CMBox;
class Drawer2D;
class IAggregatableGUIElement;
class IItemSelectIconSource;
class ILanguagePhrases;
class ItemSelectElement;

namespace irr {
namespace gui {
class IGUIEditBox;
}
}  // namespace irr

// The results of an item browser.
class IItemSelectCallback {
 public:
  enum Action { SELECT = 0, DESELECT = 1, SAVE = 2, OPEN = 3, CANCEL = 4, ACTION_COUNT = 5 };
  virtual ~IItemSelectCallback() {}
  // item is null except for SELECT and OPEN; absolutePath is empty for DESELECT and CANCEL.
  virtual void OnItemSelect(Action action, IItemOrganizer::Item* item,
                            const std::string& absolutePath, ItemSelectElement* ele,
                            IItemOrganizer* organizer) = 0;
};

using ItemSelectCallbackFunction =
    std::function<void(IItemSelectCallback::Action, IItemOrganizer::Item*, const std::string&,
                       ItemSelectElement*, IItemOrganizer*)>;

// Browses the local file system for one dialog and hands every report to a function object;
// deletes itself (with its organizer) after the final report (SAVE, OPEN or CANCEL).
class EasyWindowItemSelectCallback : public IItemSelectCallback {
 public:
  EasyWindowItemSelectCallback(irr::IrrlichtDevice* device, const ItemSelectCallbackFunction& function);
  void OnItemSelect(Action action, IItemOrganizer::Item* item, const std::string& absolutePath,
                    ItemSelectElement* ele, IItemOrganizer* organizer) override;

  ItemSelectCallbackFunction function;
  FileSystemItemOrganizer organizer;
};

// Receives the name typed for a new directory.
class ItemSelectEditBoxCallback : public IEditBoxDialogCallback {
 public:
  explicit ItemSelectEditBoxCallback(ItemSelectElement* ele) : ele(ele) {}
  void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool positivePressed) override;

  ItemSelectElement* ele;
};

// The program's file browser: a centred window with an optional name field (save dialogs),
// the organizer's places, a bar of path buttons, a list sortable by every column and Cancel
// and Open or Save; or the embedded form (places, path bar and list inside a rectangle of
// another screen, reporting only SELECT and DESELECT). The GUI tree owns it. A dialog returns
// its organizer to the location it was opened at before every final report and removes
// itself after it. Files are listed only when their name matches `regex` as a whole.
class ItemSelectElement : public irr::gui::IGUIElement {
 public:
  // The dialog form. defaultPath: the folder part is where to start, the file part the
  // proposed name of a save dialog. w, h: the largest shares of the screen. phrases may be null.
  ItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer, const std::string& defaultPath,
                    IItemOrganizer* organizer, IItemSelectCallback* itemcbk,
                    irr::s32 aggregationID, irr::s32 listElementAggregationID,
                    irr::s32 invisibleAggregationID, irr::s32 mkdirButtonID, bool isSaveDialog,
                    IItemSelectIconSource* source,
                    const std::vector<IAggregatableGUIElement*>& subElements, irr::f32 w,
                    irr::f32 h, const ILanguagePhrases* phrases, bool modal,
                    const std::regex& regex);
  // The embedded form inside `rectangle` of `parent` (the GUI root when null).
  ItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer, IItemOrganizer* organizer,
                    IItemSelectCallback* itemcbk, irr::s32 aggregationID,
                    irr::s32 listElementAggregationID, irr::s32 invisibleAggregationID,
                    IItemSelectIconSource* source, const irr::core::rect<irr::s32>& rectangle,
                    irr::f32 placesPart, irr::f32 pathPart, const ILanguagePhrases* phrases,
                    irr::gui::IGUIElement* parent, const std::regex& regex);
  ~ItemSelectElement() override;

  bool OnEvent(const irr::SEvent& event) override;
  void OnPostRender(irr::u32 timeMs) override;

  virtual void cd(const std::string& path, bool resetPlacesSelection);
  virtual void clearSelection();
  virtual AggregateGUIElement* getFilesAggregation() { return filesAgg; }

  // For the tests and the owner's layout.
  irr::gui::IGUIEditBox* getNameEdit() const { return nameEdit; }
  AggregateGUIElement* getPlacesAggregation() const { return placesAgg; }
  AggregateGUIElement* getPathAggregation() const { return pathAgg; }
  const std::map<irr::gui::IGUIElement*, std::string>& getPathButtons() const { return button2path; }
  BeautifulGUIButton* getMkdirButton() const { return mkdirBut; }
  const std::vector<BeautifulGUIButton*>& getFieldButtons() const { return fieldButtons; }
  BeautifulGUIButton* getPositiveButton() const { return positive; }
  BeautifulGUIButton* getNegativeButton() const { return negative; }
  CMBox* getOverwriteBox() const { return overwritebox; }
  irr::u32 getSortIndex() const { return sortIndex; }
  bool isSortAscending() const { return sortAscending; }
  const std::vector<IItemOrganizer::Item*>& getItems() const { return items; }
  const std::vector<irr::u32>& getLineItemIndices() const { return lineIndex2ItemIndex; }
  irr::s32 getSelectedIndex() const { return selectedIndex; }
  IItemOrganizer* getOrganizer() const { return organizer; }
  const std::wstring& phrase(const wchar_t* name) const;

 private:
  friend class ItemSelectEditBoxCallback;

  void initCommon(const ILanguagePhrases* phrases);
  void createPlacesGUI(const irr::core::rect<irr::s32>& r, irr::s32 padding,
                       irr::gui::IGUIElement* parent, irr::s32 buttonHeight);
  void createNavigationBar(bool createMkdirButton, irr::s32 mkdirButtonID);
  void createFileList();
  void openOrSave();
  // Returns the organizer to where the dialog started, reports the final action and ends it.
  void finish(IItemSelectCallback::Action action, IItemOrganizer::Item* item,
              const std::string& absolutePath);
  void report(IItemSelectCallback::Action action, IItemOrganizer::Item* item,
              const std::string& absolutePath);
  void showError(const wchar_t* name);
  void queueRemoval(irr::gui::IGUIElement* element);
  // The label, button, image and empty element of the browser's look.
  IAggregatableGUIElement* label(const std::wstring& text, irr::f32 space, bool hcenter = true);

  irr::IrrlichtDevice* device;
  Drawer2D* drawer;
  IItemOrganizer* organizer;
  IItemSelectCallback* itemcbk;
  IItemSelectIconSource* source;
  bool isSaveDialog = false;
  irr::gui::IGUIEnvironment* env;
  irr::video::IVideoDriver* driver;
  const ILanguagePhrases* lang = nullptr;
  irr::gui::IGUIEditBox* nameEdit = nullptr;
  AggregateGUIElement* placesAgg = nullptr;
  AggregateGUIElement* pathAgg = nullptr;
  std::map<irr::gui::IGUIElement*, std::string> button2path;
  BeautifulGUIButton* mkdirBut = nullptr;
  AggregateGUIElement* filesAndHeaderAgg = nullptr;
  AggregateGUIElement* filesAgg = nullptr;
  std::vector<BeautifulGUIButton*> fieldButtons;
  irr::u32 sortIndex = 0;
  bool sortAscending = true;
  std::vector<IItemOrganizer::Item*> items;
  irr::s32 selectedIndex = -1;
  std::vector<irr::u32> lineIndex2ItemIndex;
  BeautifulGUIButton* positive = nullptr;
  BeautifulGUIButton* negative = nullptr;
  irr::gui::IGUIElement* parent = nullptr;
  irr::core::rect<irr::s32> navBarRect;
  irr::core::rect<irr::s32> fileListRect;
  irr::s32 aggregationID;
  irr::s32 listElementAggregationID;
  irr::s32 invisibleAggregationID;
  irr::s32 buttonHeight = 0;
  ItemSelectEditBoxCallback* cbk = nullptr;
  CMBox* overwritebox = nullptr;
  std::string originalPath;
  std::regex regex;
  std::vector<irr::gui::IGUIElement*> toRemove;
  // The callback createItemSelectElement made: it ends itself with the final report, and
  // the element ends it when it goes without one (the GUI cleared while it was open).
  IItemSelectCallback* ownedCallback = nullptr;

  friend ItemSelectElement* createItemSelectElement(
      irr::IrrlichtDevice*, Drawer2D*, const std::string&, irr::s32, irr::s32, irr::s32, irr::s32,
      bool, const ItemSelectCallbackFunction&, IItemSelectIconSource*, irr::f32, irr::f32,
      const ILanguagePhrases*, bool, const std::regex&);
};

// A file browser of the local file system as a dialog; results go to OnItemSelect. The GUI
// tree owns the returned element; callers may ignore it.
ItemSelectElement* createItemSelectElement(
    irr::IrrlichtDevice* device, Drawer2D* drawer, const std::string& defaultPath,
    irr::s32 aggregationID, irr::s32 listElementAggregationID, irr::s32 invisibleAggregationID,
    irr::s32 mkdirButtonID, bool isSaveDialog, const ItemSelectCallbackFunction& OnItemSelect,
    IItemSelectIconSource* source, irr::f32 w, irr::f32 h, const ILanguagePhrases* phrases,
    bool modal, const std::regex& regex);

#endif
