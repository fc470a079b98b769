#ifndef UPDATEMANAGER_H_INCLUDED
#define UPDATEMANAGER_H_INCLUDED

// The data-package side of the program: the account identity, the installed and pending
// packages, the download thread, the installation of finished downloads and the progress box.
// It sits below the Context and reaches what it needs of it through Environment.

#include "AccountWindows.h"
#include "DataMove.h"
#include "LanCache.h"
#include "IRPC.h"
#include "PackageCatalogue.h"
#include "OSMTileUpdateUI.h"
#include "PackageDownloader.h"
#include "PackageInstaller.h"
#include "PackageLists.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class BlockingProcedureCaller;
class CMBox;
class GUI;
class ICommonAppContext;
class IniFile;
class MoveDataWindow;

namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace gui {
class IGUIButton;
class IGUIEditBox;
class IGUIElement;
class IGUIListBox;
class IGUIWindow;
}  // namespace gui
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

class UpdateManager : public IRemoteProcedureCaller {
 public:
  struct Environment {
    irr::IrrlichtDevice* device = nullptr;
    // Program paths ("data/data.ini") to absolute paths.
    std::function<std::string(const std::string&)> getPath;
    // The storage locations ("Terrain/", "Images/", "ChartData/") and folder creation.
    PackageStorage storage;
    // Log file and console.
    PackageLog log;
    // The recommended button height of the screen.
    std::function<int()> buttonHeight;
    // The per-frame service of a modal loop, and the resize lock held around one.
    std::function<void()> modalFrameUpdate;
    std::function<void()> grabResizeLock;
    std::function<void()> dropResizeLock;
    // Hides or shows the main menu while a run ends.
    std::function<void(bool)> setMenuVisible;
    // Pauses the terrain thread (true: and waits until it has) or lets it run again.
    std::function<void(bool)> pauseTerrain;
    // Rebuilds the terrain when a package set its dirty flag.
    std::function<void()> terrainDirtyCheck;
    // Reloads the chart backgrounds and runs the chart database's dirty check.
    std::function<void()> reloadChartData;
    // Loading the new data, around the deferred renames: the first clears the flight plan and
    // unloads the panels, the second loads the layout again and tells the panels the chart
    // data changed.
    std::function<void()> unloadForNewData;
    std::function<void()> loadNewData;
    // How long the idle download thread waits before it looks at the queue again.
    int downloaderIdleWaitMs = 1000;
    // The UDP port of the package-cache listener (outside 0 .. 65535: none), and the timed
    // banner it shows a new cache in (owner, text, colour level, milliseconds).
    int lanCachePort = LanCacheListener::kDefaultPort;
    std::function<void(const void*, const std::wstring&, int, int)> showMessage;
    // The account service and the modal wait for its answers (not owned; null: no requests go
    // out).
    IRPC* rpc = nullptr;
    BlockingProcedureCaller* blockingCaller = nullptr;
    // False when no account service is named ("rpcEndpoint" empty): the windows say so, keep
    // their offline parts and make no call.
    bool accountServiceSet = true;
    // The maker's support address and account web page for the messages; empty: left out.
    std::string supportEmail;
    std::string accountURL;
    // The text the nonce answers are made with; empty: accounts cannot be created.
    std::string nonceKey;
    // The engine id of a button style ("confirmation", "cancellation"); -1 without one.
    std::function<int(const std::string&)> buttonStyle;
    // A row of dashes as wide as a catalogue heading in the list's font.
    PackageCatalogue::Underline underline;
    // The application, for progress screens.
    ICommonAppContext* appContext = nullptr;
    // Where map tiles come from ("https://<host>/Data/tiles/<key>/tiles/"); empty: no tile
    // server is known and no tile update runs.
    std::string tileBaseUrl;
    // The storage locations the move-data window offers (the roomiest first) and the base
    // paths a move changes.
    std::function<std::vector<StorageLocation>()> storageLocations;
    DataMover::Environment dataMove;

    // --- What the data-package window and the region screen need of the instrument screen
    std::function<bool()> isPortrait;
    // One frame of their loops: the sensors and the flight plan's guidance, the frame service
    // (1: a size change was processed and the windows were rebuilt), the instrument screen's
    // drawing after the GUI, the soft input.
    std::function<void()> updateSensorsAndGuidance;
    std::function<int()> yieldAndUpdate;
    std::function<void()> renderAfterGUI;
    std::function<void()> renderInput;
    // The panels see each event of the loops first.
    std::function<void(const irr::SEvent&)> panelEvent;
    // 1 while the battery discharges.
    std::function<int()> batteryState;
    // The banner: whether it takes messages, the band kept free of it, and taking back the
    // manager's own message.
    std::function<bool()> acceptsMessages;
    std::function<void(bool)> setAcceptMessages;
    std::function<void(int top, int bottom)> reserveBand;
    std::function<void()> clearBand;
    std::function<void(const void*)> removeMessage;
    // An AML help page of "media/amlDoc" in its own box.
    std::function<void(const std::string&)> showAMLPage;
  };

  explicit UpdateManager(Environment environment);
  ~UpdateManager() override;
  UpdateManager(const UpdateManager&) = delete;
  UpdateManager& operator=(const UpdateManager&) = delete;

  // Per-frame work of the main loop and of modal loops: installs finished downloads and ends a
  // download run.
  void Update();
  // Answers to the boxes the manager opened; true when the event was one of them.
  bool processEvent(const irr::SEvent& event);
  // The progress box over the screen while packages download.
  void Render();
  // The upper edge of the progress box, or the screen height when none is drawn.
  int getDownloadIndicationY() const;

  // Starts downloading the pending packages; with `ask`, after the user said Yes to
  // "There are N Updates available for download." (closing the window means No).
  void continueUpgrades(bool ask);
  // The account password, kept for this run only: it is never written to disk.
  void setPassword(const std::string& password, bool save);
  // Stores the account id in "data/data.ini"; the password is kept for the run only.
  void saveSubId(const std::string& subId, const std::string& password);
  // Works off "data/datRenames".
  void renameOnStart();
  // Re-reads "data/Packages/": the installed list and the pending packages. The caller holds
  // the downloader's lock once its thread runs.
  void readPackageLists();

  // Answers of the account service: the catalogue, the description files and the feature list.
  void OnProcedureResult(IRPCValue* result, uint32_t id) override;
  void OnProcedureError(int32_t code, const std::string& message, IRPCValue* data, uint32_t id) override;
  // The window's "Check": the next idle frame asks for the catalogue and reports a failure.
  void requestCatalogueFromWindow();
  // The next idle frame asks for the descriptions of the ticked entries and downloads them.
  void requestDownloadOfTicked() { requestInfoFiles = true; }
  // Asks for the feature list, and again after a failure (1 s, doubling) until an answer
  // arrives, stopFeatureRequests(), or kFeatureAnswerSeconds have passed without an answer:
  // then the login window says that the service does not answer and nothing more is asked
  // until the window is opened again.
  static constexpr double kFeatureAnswerSeconds = 15.0;
  void requestGlobalFeatures();
  bool hasAccountService() const { return env.accountServiceSet; }
  void stopFeatureRequests() { featuresWanted = false; }
  bool isFeatureRetryScheduled() const { return featuresWanted && featureRetryAt >= 0; }
  bool isAskingForFeatures() const { return featuresWanted; }
  bool isAccountCreationAllowed() const { return createAccountInApp; }
  // The login and account-creation actions: the input checks, the calls the user waits for and
  // the answers' messages. True when the account is stored (then the catalogue is requested).
  bool login(const std::string& account, const std::string& password);
  bool createAccount(const std::string& typedAccount, const std::string& password, const std::string& repetition);
  // The login and account-creation windows. initAccountWindows builds both hidden (replacing
  // earlier ones); a window whose definition lacks a part is left out with a log line, and
  // opening it shows a box instead. Around a rebuild after a screen change, the windows shown
  // before are noted and shown again.
  void initAccountWindows();
  AccountWindowsShown accountWindowsShown() const;
  void showAccountWindowsAgain(const AccountWindowsShown& shown);
  // Without an account: asks for the feature list and shows the login window waiting for it.
  void showLoginWaiting();
  // The data-package window's "Change": the login window without account creation.
  void showLoginToChangeAccount();
  // The feature list's answer: the creation button, or the web page text, instead of waiting.
  void updateCreateAccountGUI(bool allowed);
  // A GUI event of the data-package window's loop for the two windows (their check-box rules
  // included).
  AccountWindowEvent processAccountWindowEvent(const irr::SEvent& event);
  bool isAccountWindowVisible() const;
  // What the hardware back key presses while one of the windows shows; null otherwise.
  irr::gui::IGUIButton* getAccountBackButton() const;
  const AccountWindows* getAccountWindows() const { return accountWindows.get(); }
  // Lists the package's files for deletion at the next start and takes it out of the
  // installed list at once.
  void markForDelete(const std::string& name);

  // --- The data-package window (UpdatesWindow.cpp)
  // Builds the window for the current screen from its definition; without a usable definition
  // it logs once and the window stays unavailable.
  void initScreenRelated();
  // Rebuilds the windows after a size change, keeping the visible ones visible.
  void OnScreenChanged();
  // Runs the window until it is closed, a download starts or the program ends.
  void startGUI();
  // Whether chart or terrain data is present: an installed package, or data in the storage
  // places that came from no package (see hasChartOrTerrainData).
  bool isDataPresent() const;
  // Opens the window before the first frame when no data is present.
  void checkInstalled();
  void fillInstalledListGUI();
  // The region screen over the window after a catalogue arrived, while nothing is installed.
  void showEasyGUI();
  bool isWindowAvailable() const { return updatesWindow != nullptr; }
  irr::gui::IGUIWindow* getWindow() const { return updatesWindow; }
  GUI* getWindowGUI() const { return updatesGUI.get(); }
  PackageCatalogue& getCatalogue() { return catalogue; }

  const std::vector<SubscriptionDataElement>& getInstalledPackages() const { return installedPackages; }
  int getRunState() const { return runState; }
  const std::string& getSubId() const { return subId; }
  bool hasPassword() const { return !password.empty(); }
  // For the user-data sync: the password of this run (empty: ask) and the key of the nonce
  // answers (empty: the service is not configured).
  const std::string& getPassword() const { return password; }
  const std::string& getNonceKey() const { return env.nonceKey; }
  bool isCatalogueRequested() const { return requestCatalogue; }
  PackageDownloader& getDownloader() { return *downloader; }
  LanCacheListener& getLanCache() { return *lanCacheSocket; }
  CMBox* getFinishedBox() const { return finishedBox; }
  OSMTileUpdateUI& getTileUpdateUI() { return *tileUpdateUI; }
  // Builds the move-data window for the current screen (again), hidden unless it was shown.
  void initMoveWindow();
  // Shows the move-data window with the current place of each kind of data.
  void showMoveGUI();
  MoveDataWindow* getMoveWindow() const { return moveDataWindow.get(); }
  // The tick images of the package list, in the skin's sprite bank.
  int getCheckedSprite() const { return checkedSprite; }
  int getUncheckedSprite() const { return uncheckedSprite; }

 private:
  void loadTickImages();
  void endRun(int state);
  void writeAccount(const std::function<void(IniFile&)>& change);
  bool askToDownload(size_t count);
  int screenWidth() const;
  int screenHeight() const;
  void updateIdle();
  void receiveCatalogue(const IRPCValue* result);
  void receiveDescriptions(const IRPCValue* result);
  void receiveFeatures(const IRPCValue* result);
  void showMessage(const std::wstring& text, bool modal = true);
  bool takeProtocolAnswer(bool valid);
  // UpdatesWindow.cpp
  bool bindWindowElements();
  void removeWindow();
  void showCatalogueInList();
  void refreshCatalogueIcons();
  void handleWindowEvent(const irr::SEvent& event);
  void handleWindowButton(irr::gui::IGUIElement* caller);
  void drawWindowFrame();
  void askToRemove();

  Environment env;
  // Made first and released last: the start-up question and the end of a run use it.
  std::unique_ptr<OSMTileUpdateUI> tileUpdateUI;
  std::unique_ptr<PackageDownloader> downloader;
  std::unique_ptr<LanCacheListener> lanCacheSocket;
  std::unique_ptr<MoveDataWindow> moveDataWindow;
  PackageInstaller installer;
  std::vector<SubscriptionDataElement> installedPackages;
  int runState = 0;
  bool requestCatalogue = false;
  bool catalogueFromWindow = false;
  std::string subId;
  std::string password;
  CMBox* finishedBox = nullptr;
  CMBox* errorBox = nullptr;
  int downloadIndicationY = 0;
  int checkedSprite = -1;
  int uncheckedSprite = -1;
  PackageCatalogue catalogue;
  bool requestInfoFiles = false;
  CMBox* downloadPromptBox = nullptr;
  bool createAccountInApp = false;
  bool accountJustCreated = false;
  bool featuresWanted = false;
  double featureRetryAt = -1;
  double featureRetryDelay = 1;
  double featureDeadline = 0;
  void giveUpOnFeatures();
  // The data-package window without an account service: its lists say so.
  void showNoAccountService();

  void buildLoginWindow();
  void buildCreateAccountWindow();
  bool openAccountWindow(irr::gui::IGUIWindow* window, const std::string& problem);
  void hideAccountWindows();
  void toggleMasking(irr::gui::IGUIButton* button,
                     std::initializer_list<irr::gui::IGUIEditBox*> boxes);
  int buttonStyleId(const char* style) const;
  std::unique_ptr<AccountWindows> accountWindows;

  // The data-package window and its elements (null while no usable definition was built).
  irr::gui::IGUIWindow* updatesWindow = nullptr;
  std::unique_ptr<GUI> updatesGUI;
  irr::gui::IGUIElement* subIdText = nullptr;
  irr::gui::IGUIButton* changeButton = nullptr;
  irr::gui::IGUIElement* availUpdatesText = nullptr;
  irr::gui::IGUIElement* installedText = nullptr;
  irr::gui::IGUIButton* closeButton = nullptr;
  irr::gui::IGUIButton* checkButton = nullptr;
  irr::gui::IGUIButton* helpButton = nullptr;
  irr::gui::IGUIButton* moveDataButton = nullptr;
  irr::gui::IGUIListBox* upAvailList = nullptr;
  irr::gui::IGUIButton* downloadButton = nullptr;
  irr::gui::IGUIListBox* installedList = nullptr;
  irr::gui::IGUIButton* removeButton = nullptr;
  CMBox* powerPromptBox = nullptr;
  CMBox* deletePromptBox = nullptr;
  bool windowRunning = false;
  // The definition that could not be used, told once per build.
  std::string windowProblem;
};

// The file `path` as a texture of the largest power-of-two size within width x height, scaled
// with interpolation, added to the driver under the path's name. Null when it cannot be read.
irr::video::ITexture* loadTextureScaled(irr::video::IVideoDriver* driver, const std::string& path, unsigned width,
                                        unsigned height);

// A window over the whole screen (no title bar, not draggable, hidden close button) holding the
// definition at `path` inside a 10-pixel margin. False, with both outputs null, when the file
// cannot be read.
bool addFullscreenGUIWindow(irr::IrrlichtDevice* device, const std::string& path, irr::gui::IGUIWindow*& window,
                            std::unique_ptr<GUI>& definition);

#endif
