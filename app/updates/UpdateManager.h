#ifndef UPDATEMANAGER_H_INCLUDED
#define UPDATEMANAGER_H_INCLUDED

// The data-package side of the program: the account identity, the installed and pending
// packages, the download thread, the installation of finished downloads and the progress box.
// It sits below the Context and reaches what it needs of it through Environment.

#include "OSMTileUpdateUI.h"
#include "PackageDownloader.h"
#include "PackageInstaller.h"
#include "PackageLists.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMBox;
class ICommonAppContext;
class IniFile;

namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

class UpdateManager {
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
    // The application, for progress screens.
    ICommonAppContext* appContext = nullptr;
    // Where map tiles come from ("https://<host>/Data/tiles/<key>/tiles/"); empty: no tile
    // server is known and no tile update runs.
    std::string tileBaseUrl;
  };

  explicit UpdateManager(Environment environment);
  ~UpdateManager();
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
  int getDownloadIndicationY() const { return downloadIndicationY; }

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

  const std::vector<SubscriptionDataElement>& getInstalledPackages() const { return installedPackages; }
  int getRunState() const { return runState; }
  const std::string& getSubId() const { return subId; }
  bool hasPassword() const { return !password.empty(); }
  bool isCatalogueRequested() const { return requestCatalogue; }
  PackageDownloader& getDownloader() { return *downloader; }
  CMBox* getFinishedBox() const { return finishedBox; }
  OSMTileUpdateUI& getTileUpdateUI() { return *tileUpdateUI; }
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

  Environment env;
  // Made first and released last: the start-up question and the end of a run use it.
  std::unique_ptr<OSMTileUpdateUI> tileUpdateUI;
  std::unique_ptr<PackageDownloader> downloader;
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
};

// The file `path` as a texture of the largest power-of-two size within width x height, scaled
// with interpolation, added to the driver under the path's name. Null when it cannot be read.
irr::video::ITexture* loadTextureScaled(irr::video::IVideoDriver* driver, const std::string& path, unsigned width,
                                        unsigned height);

#endif
