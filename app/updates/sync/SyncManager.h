#ifndef SYNCMANAGER_H_INCLUDED
#define SYNCMANAGER_H_INCLUDED

// The window in which the pilot copies one kind of personal data (aircraft with checklists,
// saved flight plans, or the logbook) to and from a file or the account. The text the owning
// manager exports travels as a sync payload (SyncPayload.h); what comes back replaces the local
// data of that kind or is merged into it. Main thread only.

#include <irrlicht.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BlockingProcedureCaller;
class Drawer2D;
class EditBoxDialog;
class GUI;
class IItemSelectIconSource;
class ILanguagePhrases;
class IRPC;
class IRPCValue;
class LambdaEditBoxCallback;
class Skin;
class UpdateManager;

class SyncManager : public irr::gui::IGUIElement {
 public:
  static constexpr const char* GUI_FILE = "media/GUI/sync.gui";
  // The largest file the import reads.
  static constexpr size_t MAX_FILE_BYTES = size_t(64) * 1024 * 1024;

  enum Kind : int { AIRCRAFTS = 0, FLIGHTPLANS = 1, LOGBOOK = 2, KIND_COUNT = 3 };

  // One kind of data as its owner exchanges it: the whole text, and taking a text in place of
  // (merge false) or beside (merge true) the local data. The import answers false when it
  // refused the text (then nothing changed).
  struct Exchange {
    std::function<std::string()> exportText;
    std::function<bool(const std::string& text, bool merge)> importText;
  };

  // What the window needs of the program, filled by the application.
  struct Environment {
    irr::IrrlichtDevice* device = nullptr;
    Drawer2D* drawer = nullptr;
    // Null: default button looks and no file icons.
    Skin* skin = nullptr;
    std::function<const ILanguagePhrases*()> phrases;
    // Program paths ("media/GUI/sync.gui", "Logs/...") to absolute paths.
    std::function<std::string(const std::string&)> getPath;
    // The list's row height in pixels.
    std::function<int()> rowHeight;
    // Account id and password; the account service and the modal wait for its answers.
    UpdateManager* updates = nullptr;
    IRPC* rpc = nullptr;
    BlockingProcedureCaller* blockingCaller = nullptr;
    // Indexed by Kind.
    std::array<Exchange, KIND_COUNT> kinds;
  };

  // The steps of one action.
  enum State : int {
    IDLE = 0,
    IMPORT_CHOICE = 1,
    EXPORT_SAVE = 2,
    DOWNLOAD_CHOICE = 3,
    UPLOAD_BUILD = 4,
    UPLOADING = 5,
    UPLOAD_PASSWORD = 6,
    APPLYING = 7,
    IMPORT_OPEN = 8,
    DOWNLOAD_LOOKUP = 9,
    DOWNLOAD_PASSWORD = 10,
    DOWNLOADING = 11
  };

  // A full-screen element under the GUI root holding the window; visible until hidden.
  explicit SyncManager(Environment environment);
  ~SyncManager() override;
  SyncManager(const SyncManager&) = delete;
  SyncManager& operator=(const SyncManager&) = delete;

  bool OnEvent(const irr::SEvent& event) override;

  // Does the work of the current state.
  void updateState();
  void askForPassword();
  // Sets the proposed local and remote file name from the selected kind ("export.aircrafts",
  // ...); unchanged for no kind.
  void calcFileName();

  // For tests and the menu.
  int getState() const { return syncState; }
  int getSelectedKind() const { return selectedKind; }
  bool getMergeMode() const { return mergeMode; }
  irr::gui::IGUIWindow* getWindow() const { return window; }
  irr::gui::IGUIListBox* getList() const { return list; }
  // The window's element of a definition id ("bimport", ...); null when absent.
  irr::gui::IGUIElement* getElementById(const std::string& id) const;
  irr::gui::IGUIElement* getChoiceDialog() const { return choiceDialog; }
  const std::vector<irr::gui::IGUIButton*>& getChoiceButtons() const { return choiceButtons; }
  EditBoxDialog* getPasswordDialog() const { return passwordDialog; }
  irr::gui::IGUIElement* getFileBrowser() const { return fileBrowser; }

 private:
  void onButton(irr::gui::IGUIElement* caller);
  void startAction(int state);
  void onChoice(size_t position);
  void buildPayload();
  void openChoiceDialog();
  void openFileBrowser(bool save);
  void onSaveResult(int action, const std::string& path);
  void onOpenResult(int action, const std::string& path);
  void onPasswordResult(const wchar_t* text, bool ok);
  void lookUpPassword(int askState, int goState);
  bool serviceReady();
  // A fresh nonce and its answer through the waiter; false when the step ends.
  bool fetchNonce(std::string& nonce, std::string& answer);
  void download();
  void upload();
  bool onDownloadResult(IRPCValue* result);
  bool onUploadResult(IRPCValue* result);
  void apply();
  void message(const std::wstring& text);
  void forgetPasswordDialog();

  Environment env;
  std::unique_ptr<GUI> gui;
  irr::gui::IGUIWindow* window = nullptr;
  irr::gui::IGUIListBox* list = nullptr;
  irr::gui::IGUIElement* importButton = nullptr;
  irr::gui::IGUIElement* exportButton = nullptr;
  irr::gui::IGUIElement* downloadButton = nullptr;
  irr::gui::IGUIElement* uploadButton = nullptr;
  irr::gui::IGUIElement* cancelButton = nullptr;
  irr::gui::IGUIElement* helpButton = nullptr;
  irr::gui::IGUIElement* title = nullptr;

  int syncState = IDLE;
  int selectedKind = -1;
  std::string fileName;
  std::string payload;
  // The password of the current remote call: held in memory for this run only.
  std::string accountPassword;
  bool mergeMode = false;
  std::unique_ptr<LambdaEditBoxCallback> passwordCallback;
  // Held (grabbed) while open so that the window can end it when it goes first.
  EditBoxDialog* passwordDialog = nullptr;
  irr::gui::IGUIElement* choiceDialog = nullptr;
  std::vector<irr::gui::IGUIButton*> choiceButtons;
  irr::gui::IGUIElement* fileBrowser = nullptr;
  // Dialogs taken out of the tree while their own event was on its way up: held until a later
  // event.
  std::vector<irr::gui::IGUIElement*> retired;
  int eventDepth = 0;
};

// The file browser's filter of a kind (ECMAScript, whole name): the names ending in its
// extension; the logbook's for an unknown kind.
std::string calcRegexFromSelected(int kind);

#endif
