#ifndef LOADSAVESETTINGSDIALOG_H_INCLUDED
#define LOADSAVESETTINGSDIALOG_H_INCLUDED

#include "EditBoxDialog.h"

#include <IGUIElement.h>
#include <IrrlichtDevice.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AggregateGUIElement;
class CMBox;
class Drawer2D;
class GUI;
class IItemSelectIconSource;
class ILanguagePhrases;
class IniFile;
class LoadSaveSettingsDialog;

namespace irr {
namespace gui {
class IGUIButton;
class IGUIEditBox;
class IGUIStaticText;
class IGUIWindow;
}  // namespace gui
namespace video {
class ITexture;
}
}  // namespace irr

class ILoadSaveSettingsCallback {
 public:
  enum Action : irr::u32 { CANCEL = 0, SAVE = 1, LOAD = 2, ACTION_COUNT = 3 };
  virtual ~ILoadSaveSettingsCallback() {}
  // name: the full section name to load or save (valid during the call), null for CANCEL.
  // iniDirty: the dialog changed `ini` (delete, rename, import) since it was opened.
  virtual void OnResult(LoadSaveSettingsDialog* dialog, IniFile* ini, Action action,
                        const char* name, bool iniDirty) = 0;
};

// Receives the rename and new-folder names of a load/save dialog.
class NameEditCallback : public IEditBoxDialogCallback {
 public:
  explicit NameEditCallback(LoadSaveSettingsDialog* lssDialog) : lssDialog(lssDialog) {}
  void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool positivePressed) override;

  LoadSaveSettingsDialog* lssDialog;
};

// Named entries kept as the sections of one IniFile whose names begin with "/"; further "/"
// split them into folders, which exist only through the entries under them. The dialog
// shows one folder at a time, opens or saves the name in its field (handing the full section
// name to the owner, who reads or writes the entry), deletes, renames and moves entries and
// folders, and imports and exports the whole file through the file browser. It never
// blocks: the owner creates it with new and never deletes it; it removes itself after its
// one result (CANCEL, LOAD or SAVE).
class LoadSaveSettingsDialog : public irr::gui::IGUIElement {
 public:
  enum Capabilities : irr::u32 { OPEN = 0, SAVE = 1, OPEN_AND_SAVE = 2, CAPS_COUNT = 3 };
  using IndicationFunction =
      std::function<std::wstring(const std::wstring& indication, IniFile* ini,
                                 const std::string& section)>;
  struct ListEntry {
    std::string path;
    bool isFolder = false;
  };

  // exportPath: the browser's start for import and export, or null to hide both.
  // defaultFileName, calculateIndication: may be null.
  LoadSaveSettingsDialog(ILoadSaveSettingsCallback* cbk, irr::IrrlichtDevice* device,
                         Drawer2D* drawer, IniFile* ini, const wchar_t* title, Capabilities caps,
                         irr::s32 defaultAggId, irr::s32 noBorderAggId, irr::s32 invisibleAggId,
                         irr::s32 regularAggId, IItemSelectIconSource* iconsource,
                         const char* exportPath, bool isModal, irr::s32 deleteId,
                         irr::s32 renameId, const wchar_t* defaultFileName,
                         const IndicationFunction* calculateIndication);
  ~LoadSaveSettingsDialog() override;

  // Relabels the buttons; phrases must outlive the dialog.
  void setLanguage(const ILanguagePhrases* phrases);
  void setIndicationOverideFunction(const IndicationFunction& calculateIndication);

  bool OnEvent(const irr::SEvent& event) override;
  void OnPostRender(irr::u32 timeMs) override;

  // For the tests and the owner.
  const std::vector<ListEntry>& getEntries() const { return entries; }
  const std::string& getCurrentPrefix() const { return currentPrefix; }
  AggregateGUIElement* getList() const { return settingsList; }
  irr::gui::IGUIEditBox* getNameEdit() const { return eeName; }
  irr::gui::IGUIWindow* getWindow() const { return win; }
  irr::gui::IGUIButton* getButton(const std::string& id) const;
  const std::string& getExportPath() const { return exportPath; }
  bool isIniDirty() const { return iniDirty; }
  // The open question or text entry, or null.
  CMBox* getOpenQuestion() const;
  EditBoxDialog* getOpenTextEntry() const { return bRename ? bRename : bNewDir; }

 private:
  friend class NameEditCallback;

  const std::wstring& phrase(const wchar_t* name) const;
  std::wstring phrase(const wchar_t* name, const std::wstring& replacement) const;
  void fillList(const wchar_t* name);
  void addRowToList(irr::video::ITexture* fittingIcon, const std::string& indication,
                    bool createButtons);
  void openOrSave(bool open);
  // Reports the result, then leaves the GUI tree.
  void finish(ILoadSaveSettingsCallback::Action action, const char* name);
  std::string sectionFor(const std::string& name) const;
  CMBox* question(const std::wstring& text, irr::f32 size);
  void errorBox(const wchar_t* name);
  void refusal(const wchar_t* name);
  // Moves the sections (old, new) in one step, so none is lost when names overlap.
  void moveSections(const std::vector<std::pair<std::string, std::string>>& moves);
  void importFile(const std::string& path);
  void exportFile(const std::string& path);

  irr::IrrlichtDevice* device;
  IniFile* ini;
  ILoadSaveSettingsCallback* cbk;
  std::string exportPath;
  GUI* gui = nullptr;
  CMBox* bDeleteAll = nullptr;
  EditBoxDialog* bRename = nullptr;
  irr::s32 renameIndex = -1;
  CMBox* bDeleteOne = nullptr;
  irr::s32 deleteIndex = -1;
  CMBox* bOverwrite = nullptr;
  // A rename onto taken names waits for this question.
  CMBox* bMoveOverwrite = nullptr;
  std::vector<std::pair<std::string, std::string>> pendingMoves;
  EditBoxDialog* bNewDir = nullptr;
  irr::s32 defaultAggId, invisibleAggId, regularAggId, noBorderAggId;
  irr::video::ITexture* folderIcon = nullptr;
  irr::video::ITexture* settingsIcon = nullptr;
  Drawer2D* drawer;
  irr::s32 deleteId, renameId;
  std::string currentPrefix;
  std::vector<ListEntry> entries;
  irr::s32 lastSelected = -1;
  NameEditCallback* nameCbk = nullptr;
  Capabilities caps;
  bool iniDirty = false;
  double lastSelectionChange = 0.0;
  bool mustRefill = false;
  IndicationFunction calculateIndication;
  IItemSelectIconSource* iconsource;
  irr::gui::IGUIWindow* win = nullptr;
  irr::gui::IGUIStaticText* ettitle = nullptr;
  irr::gui::IGUIButton* ebcancel = nullptr;
  irr::gui::IGUIButton* ebsaveload = nullptr;
  irr::gui::IGUIButton* ebcreatefolder = nullptr;
  irr::gui::IGUIButton* ebimport = nullptr;
  irr::gui::IGUIButton* ebexport = nullptr;
  irr::gui::IGUIButton* ebdeleteall = nullptr;
  irr::gui::IGUIEditBox* eeName = nullptr;
  irr::gui::IGUIButton* ebload = nullptr;
  AggregateGUIElement* settingsList = nullptr;
  irr::core::rect<irr::s32> slist;
  const ILanguagePhrases* phrases = nullptr;
  bool finished = false;
  // Cleared when the dialog goes: a file browser still open then reports into nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

#endif
