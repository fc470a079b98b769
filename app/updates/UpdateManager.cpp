/*
 * Brings the installed data packages up to date and handles the account they are fetched with.
 * Update() runs once per frame and is driven by runState: 0 is idle, 1 waits for the catalogue, 2
 * waits for package descriptions and 3 is a download run. Requests are raised as flags, sent by
 * updateIdle() and answered through OnProcedureResult() or OnProcedureError(). Accepted
 * descriptions enter a queue shared with the downloader thread, which must be touched only under
 * downloader->lock(). Update() installs what the thread has finished, and endRun() returns to
 * idle.
 */
#include "UpdateManager.h"

#include "AccountCalls.h"
#include "AccountChecks.h"
#include "BlockingProcedureCaller.h"
#include "CMBox.h"
#include "DeferredRenames.h"
#include "FileUtils.h"
#include "GUI.h"
#include "GUIUtils.h"
#include "HumanReadableSpace.h"
#include "ImageHeader.h"
#include "IniFile.h"
#include "ModalFrame.h"
#include "MoveDataWindow.h"
#include "RemovalList.h"
#include "StringUtils.h"
#include "Timing.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace irr;

namespace {

const wchar_t kFinishedText[] = L"All downloads are finished.\nPress \"Ok\" to load and use the new data.";
const wchar_t kWriteErrorText[] = L"ERROR: Error while writing file.\nProbably no permission or no space left.";
const wchar_t kDownloadErrorText[] =
    L"ERROR: Error while downloading file.\nProbably no (reliable) internet connection or firewall problems.\n"
    L"Go to Menu -> Download Charts to try again.";
const wchar_t kChecksumErrorText[] =
    L"ERROR: A downloaded file did not match its checksum and was not used.\n"
    L"Go to Menu -> Download Charts to try again.";

// A tick image drawn here when the file is missing, so the package list still shows choices.
video::IImage* makeFallbackTick(video::IVideoDriver* driver, const core::dimension2d<u32>& size, bool checked) {
  video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
  if (!image) return nullptr;
  // A 32 pixel image gets a border of 4 and, when checked, a green square over pixels 12 to 19.
  const u32 border = size.Width / 10 + 1;
  for (u32 y = 0; y < size.Height; ++y) {
    for (u32 x = 0; x < size.Width; ++x) {
      const bool edge = x < border || y < border || x >= size.Width - border || y >= size.Height - border;
      const bool inner = x >= 3 * border && y >= 3 * border && x < size.Width - 3 * border &&
                         y < size.Height - 3 * border;
      video::SColor c(255, 255, 255, 255);
      if (edge) c = video::SColor(255, 48, 48, 48);
      else if (checked && inner) c = video::SColor(255, 26, 138, 42);
      image->setPixel(x, y, c, false);
    }
  }
  return image;
}

// Gives the largest power of two not above n: 40 and 32 both give 32, and 0 gives 1. Comparing
// with n / 2 keeps p from overflowing for large n.
u32 powerOfTwoBelow(u32 n) {
  u32 p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

}  // namespace

// Checks the header, decodes the image, samples it down or up to power-of-two sides and hands the
// result to the driver. Returns null on failure, which loadTickImages() answers with a drawn
// image.
video::ITexture* loadTextureScaled(video::IVideoDriver* driver, const std::string& path, unsigned width,
                                   unsigned height) {
  if (!driver || width == 0 || height == 0) return nullptr;
  // A button image needs no more; a larger header is refused before the decoder allocates it.
  const std::string refusal = checkImageFile(path, ImageLimits{1024, 1024, false});
  if (!refusal.empty()) {
    std::fprintf(stderr, "Image %s refused: %s\n", path.c_str(), refusal.c_str());
    return nullptr;
  }
  video::IImage* source = driver->createImageFromFile(path.c_str());
  if (!source) return nullptr;
  const core::dimension2d<u32> sourceSize = source->getDimension();
  const core::dimension2d<u32> size(powerOfTwoBelow(width), powerOfTwoBelow(height));
  video::IImage* scaled = driver->createImage(video::ECF_A8R8G8B8, size);
  video::ITexture* texture = nullptr;
  // An empty source has no pixel to sample, so no texture is made from it.
  if (scaled && sourceSize.Width > 0 && sourceSize.Height > 0) {
    // Each target pixel is mapped back to the source by proportion: x = 8 of 32 on a source 64
    // wide samples at 16.
    for (u32 y = 0; y < size.Height; ++y)
      for (u32 x = 0; x < size.Width; ++x)
        scaled->setPixel(x, y,
                         getInterpolatedColor(source, double(x) / size.Width * sourceSize.Width,
                                              double(y) / size.Height * sourceSize.Height),
                         false);
    texture = driver->addTexture(path.c_str(), scaled);
  }
  // Both images were created here and are dropped here on every path. The texture belongs to the
  // driver and must not be dropped by the caller.
  if (scaled) scaled->drop();
  source->drop();
  return texture;
}

// The order matters: postponed renames come before the package lists are read, the downloader
// object exists before its queue is filled, and the queue is filled before the thread starts.
UpdateManager::UpdateManager(Environment environment)
    : env(std::move(environment)),
      installer(PackageInstaller::Environment{env.storage, env.getPath("data/datRenames"), env.log,
                                              [this] {
                                                // Runs later, when the installer asks for it.
                                                // Update() and endRun() use
                                                // installer.isTerrainPaused() to undo the pause
                                                // after the run.
                                                if (env.pauseTerrain) env.pauseTerrain(true);
                                              }}) {
  tileUpdateUI = std::make_unique<OSMTileUpdateUI>(
      OSMTileUpdateUI::Environment{env.device, env.appContext, env.modalFrameUpdate},
      env.storage.getAbsolutePath("Images/") + "tiles/", env.storage.getAbsolutePath("Images/"), env.tileBaseUrl);
  const IniFile account(env.getPath("data/data.ini"));
  subId = account.get("", "SubId");
  // An old file may still hold the password; it is used for this run and dropped at the next write.
  password = account.get("", "password");
  loadTickImages();
  initScreenRelated();
  renameOnStart();

  PackageDownloader::Environment downloaderEnv;
  downloaderEnv.storage = env.storage;
  downloaderEnv.log = env.log;
  downloaderEnv.idleWaitMs = env.downloaderIdleWaitMs;
  downloader = std::make_unique<PackageDownloader>(downloaderEnv);
  {
    // The queue lives in the downloader's shared data, so it is filled under the lock even before
    // the thread runs.
    auto lock = downloader->lock();
    readPackageLists();
  }
  if (!downloader->start() && env.log) env.log("ERROR: The package download thread could not start.\n");
  // The lower screen edge stands for "no progress box".
  downloadIndicationY = screenHeight();
  // The listener keeps working with the downloader, so it is made after it and destroyed before
  // it.
  lanCacheSocket = std::make_unique<LanCacheListener>(
      LanCacheListener::Environment{env.lanCachePort, nullptr, env.showMessage}, *downloader);
  // Tile packages installed or removed in an earlier run.
  tileUpdateUI->dirtyCheckEtc(true);
}

// Rebuilds the window from scratch and shows it again if it was open. The old one goes first, so
// without a device no window is left.
void UpdateManager::initMoveWindow() {
  const bool wasVisible = moveDataWindow && moveDataWindow->isVisible();
  moveDataWindow.reset();
  if (!env.device) return;
  moveDataWindow = std::make_unique<MoveDataWindow>(
      MoveDataWindow::Environment{env.device, env.getPath, env.storageLocations, env.dataMove, env.modalFrameUpdate});
  if (wasVisible) moveDataWindow->show();
}

void UpdateManager::showMoveGUI() {
  if (moveDataWindow) moveDataWindow->show();
}

UpdateManager::~UpdateManager() {
  // Answers still on their way reach nobody.
  if (env.rpc) env.rpc->removeProcedureCaller(this);
  std::printf("mustExit true\n");
  // The listener was given a reference to the downloader and must go before it.
  lanCacheSocket.reset();
  moveDataWindow.reset();
  // Ends running transfers and joins the thread.
  downloader.reset();
  removeWindow();
}

int UpdateManager::screenWidth() const {
  return env.device ? int(env.device->getVideoDriver()->getScreenSize().Width) : 0;
}

int UpdateManager::screenHeight() const {
  return env.device ? int(env.device->getVideoDriver()->getScreenSize().Height) : 0;
}

void UpdateManager::loadTickImages() {
  if (!env.device) return;
  video::IVideoDriver* driver = env.device->getVideoDriver();
  gui::IGUIEnvironment* guienv = env.device->getGUIEnvironment();
  gui::IGUISkin* skin = guienv->getSkin();
  if (!skin) return;
  gui::IGUISpriteBank* bank = skin->getSpriteBank();
  if (!bank) {
    bank = guienv->addEmptySpriteBank("updates");
    skin->setSpriteBank(bank);
  }
  // The images follow the button height. At least 2 pixels are asked for, and 32 when no height is
  // known.
  const u32 side = u32(env.buttonHeight ? std::max(2, env.buttonHeight()) : 32);
  for (const bool checked : {true, false}) {
    const std::string path = env.getPath(checked ? "media/lbox_checked.png" : "media/lbox_unchecked.png");
    video::ITexture* texture = loadTextureScaled(driver, path, side, side);
    if (!texture) {
      const core::dimension2d<u32> size(powerOfTwoBelow(side), powerOfTwoBelow(side));
      if (video::IImage* image = makeFallbackTick(driver, size, checked)) {
        // The drawn image gets a name of its own, so it does not stand in the driver under the
        // path of the real file.
        texture = driver->addTexture((path + "#generated").c_str(), image);
        image->drop();
      }
    }
    // -1 marks a sprite that could be neither loaded nor drawn.
    const int sprite = texture && bank ? bank->addTextureAsSprite(texture) : -1;
    (checked ? checkedSprite : uncheckedSprite) = sprite;
  }
}

// The leading "::" picks the free function of the same name; without it the method would not find
// a match for these arguments.
void UpdateManager::renameOnStart() {
  ::renameOnStart(env.getPath("data/datRenames"), env.storage.getAbsolutePath("ChartData/"), env.log);
}

// The caller must hold the downloader lock, because this fills the queue the thread reads. The
// constructor and Update(), through endRun(), both do.
void UpdateManager::readPackageLists() {
  ::readPackageLists(env.getPath("data/Packages"), env.storage, installedPackages, downloader->shared().toUpgrade,
                     env.log);
}

// Reads the file, applies the change and writes it back, so entries the change does not touch are
// kept.
void UpdateManager::writeAccount(const std::function<void(IniFile&)>& change) {
  const std::string path = env.getPath("data/data.ini");
  IniFile account(path);
  change(account);
  // The password never goes to disk; a file from an older version loses it here.
  account.removeValue("", "password");
  // The mode 0600 gives read and write access to the owner alone.
  account.save(path, 0600);
}

void UpdateManager::setPassword(const std::string& newPassword, bool save) {
  password = newPassword;
  // The change is empty on purpose: saving here only makes writeAccount() remove a password left
  // in the file.
  if (save) writeAccount([](IniFile&) {});
}

// The new id is stored and shown, then a catalogue is requested for it. The request is marked as
// the user's, so a failure is reported in a box and not just printed.
void UpdateManager::saveSubId(const std::string& newSubId, const std::string& /*newPassword*/) {
  writeAccount([&newSubId](IniFile& account) { account.set("", "SubId", newSubId); });
  subId = newSubId;
  if (subIdText) subIdText->setText((L"Device Account Id: " + convertUtf8ToWString(subId)).c_str());
  hideAccountWindows();
  requestCatalogue = true;
  catalogueFromWindow = true;
}

// Asks in a modal loop with resizing locked. The lock must be dropped on each way out after it was
// grabbed; the only early return stands before it.
bool UpdateManager::askToDownload(size_t count) {
  if (!env.device) return false;
  if (env.grabResizeLock) env.grabResizeLock();
  const std::wstring text =
      L"There are " + std::to_wstring(count) + L" Updates available for download.\nDo you wish to update now?";
  if (env.log) env.log("Asked: There are " + std::to_string(count) + " Updates available for download.\n");
  // The window closing means No: the program ends without starting a run.
  const bool yes = askYesNoInModalLoop(env.device, text, 0.75f, 0.5f, video::SColor(255, 128, 128, 128),
                                       env.modalFrameUpdate);
  if (env.dropResizeLock) env.dropResizeLock();
  return yes;
}

void UpdateManager::continueUpgrades(bool ask) {
  size_t pending = 0;
  {
    // The lock covers just the count. It is free again before the question below, which may stay
    // open for long while the thread needs it.
    auto lock = downloader->lock();
    pending = downloader->shared().pending();
  }
  // A run starts from idle only, and an empty queue starts none.
  if (runState != 0 || pending == 0) return;
  if (ask && !askToDownload(pending)) return;
  runState = 3;
  {
    auto lock = downloader->lock();
    downloader->shared().upPause = false;
    // Resets an error left by the previous run. Otherwise the next Update() would show that error
    // again and end the new run at once.
    downloader->shared().downloadState = PackageDownloader::kFinished;
  }
  // The thread is woken after the lock is released, so it can take it straight away.
  downloader->wake();
}

// One step per frame: a message from the listener, the retry of the feature query, then either
// idle requests or the progress of a run. During a run the lock is held to the end, including
// endRun().
void UpdateManager::Update() {
  lanCacheSocket->receiveOne();
  if (featuresWanted && getSecs() >= featureDeadline) {
    giveUpOnFeatures();
  } else if (featuresWanted && featureRetryAt >= 0 && getSecs() >= featureRetryAt && env.rpc) {
    // Cleared before asking, so one planned retry sends one request. OnProcedureError() plans the
    // next.
    featureRetryAt = -1;
    getGlobalFeatures(env.rpc, this, AccountCallId::GLOBAL_FEATURES);
  }
  if (runState == 0) updateIdle();
  if (runState != 3) return;
  auto lock = downloader->lock();
  PackageDownloader::Shared& s = downloader->shared();
  int state = s.downloadState;
  if (state == PackageDownloader::kFinished || state == PackageDownloader::kDownloading) {
    // Single files are installed as they arrive and before the packages they belong to, so a
    // package is completed only after its files have been handled.
    installer.installFiles(s.finishedFile, s.isTerrainUpgrading || s.finishedTerrainFiles);
    // The mark is used up by the call above, under the same lock, so the thread can set it again
    // for the next batch.
    s.finishedTerrainFiles = false;
    if (!installer.installPackages(s.finishedPackages)) {
      // Left pending: the next run fetches it again.
      s.downloadState = state = PackageDownloader::kWriteError;
      // Pausing keeps the thread from fetching more after a package could not be installed.
      s.upPause = true;
    }
  }
  if (state == PackageDownloader::kWriteError || state == PackageDownloader::kDownloadError) {
    // One box is enough: the error state can last for several frames while the thread lets go of
    // its package.
    if (!errorBox && env.device)
      errorBox = new CMBox(env.device,
                           state == PackageDownloader::kWriteError ? kWriteErrorText
                           : s.checksumMismatch                    ? kChecksumErrorText
                                                                   : kDownloadErrorText,
                           0.75f, 0.75f, L"OK", nullptr, -1, -1, false);
  }
  // The thread still holds a package: it alone lets it go.
  if (s.inProgress) return;
  // With an empty queue the run goes on only while the thread still downloads. With packages
  // waiting only an error ends it; kFinished then just means that the thread has not begun yet.
  if (s.toUpgrade.empty() ? state == PackageDownloader::kDownloading
                          : state != PackageDownloader::kWriteError && state != PackageDownloader::kDownloadError)
    return;
  endRun(state);
}

// Must be called with the downloader lock held, as Update() does. It rebuilds both package lists,
// resumes terrain if it was paused and has the chart and terrain data looked at again, after a
// failed run too.
void UpdateManager::endRun(int state) {
  PackageDownloader::Shared& s = downloader->shared();
  // The old queue is emptied first, because the lists are read again from the files and would
  // otherwise meet stale entries.
  s.toUpgrade.clear();
  readPackageLists();
  runState = 0;
  s.upPause = true;
  if (env.setMenuVisible) env.setMenuVisible(false);
  // Tile changes are looked at only after a run without errors.
  if (state == PackageDownloader::kFinished) tileUpdateUI->dirtyCheckEtc(false);
  if (installer.isTerrainPaused()) {
    installer.clearTerrainPaused();
    if (env.pauseTerrain) env.pauseTerrain(false);
  }
  if (env.terrainDirtyCheck) env.terrainDirtyCheck();
  if (env.reloadChartData) env.reloadChartData();
  if (state == PackageDownloader::kFinished && env.device) {
    finishedBox = new CMBox(env.device, kFinishedText, 0.75f, 0.5f, L"OK", nullptr, -1, -1, true);
    if (env.log) env.log("Shown: All downloads are finished.\n");
  }
  if (env.setMenuVisible) env.setMenuVisible(true);
}

// Returns true when the event belonged to one of the boxes here and is used up. Each box pointer
// is cleared as its answer arrives, so it is not compared with a later element and a new box can
// open.
bool UpdateManager::processEvent(const SEvent& event) {
  if (event.EventType != EET_GUI_EVENT) return false;
  gui::IGUIElement* caller = event.GUIEvent.Caller;
  // The box pointers are null while no box is open, so a null caller would match one of them.
  if (caller == nullptr) return false;
  if (moveDataWindow && moveDataWindow->processEvent(event)) return true;
  if (caller == errorBox) {
    errorBox = nullptr;
    return true;
  }
  if (caller == downloadPromptBox) {
    downloadPromptBox = nullptr;
    // Only a flag is set; updateIdle() asks for the descriptions once runState is 0.
    if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES) requestInfoFiles = true;
    return true;
  }
  if (caller == tileUpdateUI->getErrorBox()) {
    tileUpdateUI->forgetErrorBox();
    return true;
  }
  if (caller != finishedBox) return false;
  finishedBox = nullptr;
  if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES) {
    if (env.unloadForNewData) env.unloadForNewData();
    // The renames run between unloading and loading, so the files change while the old data is out
    // of use and the new data is read under its final names.
    renameOnStart();
    if (env.loadNewData) env.loadNewData();
    // What is installed has changed, so the catalogue is fetched again to compare with it.
    requestCatalogue = true;
    catalogueFromWindow = true;
  }
  return true;
}

int UpdateManager::getDownloadIndicationY() const {
  // Outside a run no box is drawn: the edge of the last box (or the height of a screen since
  // resized) would keep the banner above a line that is gone.
  return runState == 3 ? downloadIndicationY : screenHeight();
}

// Draws the progress box just above the button row. The figures are copied under the lock and
// drawn after it is released, so drawing does not hold up the thread.
void UpdateManager::Render() {
  if (runState != 3 || !env.device) return;
  double progress = 0;
  double speed = 0;
  size_t pending = 0;
  std::string name;
  {
    auto lock = downloader->lock();
    const PackageDownloader::Shared& s = downloader->shared();
    progress = s.currentPkgProgress;
    speed = s.speedFilter.getValue();
    pending = s.pending();
    // Names the package being loaded or, between two packages, the next one in the queue.
    if (pending > 0) name = packageNameOfPath(s.inProgress ? s.inProgress->path : s.toUpgrade.front().path);
  }
  const int width = screenWidth();
  const int height = screenHeight();
  if (pending == 0) {
    // With nothing pending no box is drawn, so the edge returns to the bottom of the screen.
    downloadIndicationY = height;
    return;
  }
  char percent[32];
  // The progress is a fraction: 0.5 reads as "50.00".
  std::snprintf(percent, sizeof percent, "%.2f", progress * 100.0);
  // The package named in the text is not counted among the remaining ones, hence pending - 1. This
  // cannot wrap, since pending is at least 1 here.
  std::string text = "Downloading package " + name + ": " + percent + "% done (" +
                     getHumanReadableSpace(std::round(speed), 1000) + "/s); " + std::to_string(pending - 1) +
                     " packages remaining...\nFor best speed you should not exit Veltrin or turn off your display "
                     "until all updates are downloaded.";
  if (installer.isTerrainPaused())
    text += "\nYou are currently upgrading terrain data.\nTerrain generation is paused until the terrain upgrade is "
            "complete...";
  gui::IGUIFont* font = env.device->getGUIEnvironment()->getSkin()->getFont();
  if (!font) return;
  const core::stringw wrapped =
      makeWordWrappedText(core::stringw(convertUtf8ToWString(text).c_str()), u32(std::max(width, 1)), font, true);
  const core::dimension2d<u32> size = font->getDimension(wrapped.c_str());
  // A screen 1080 high with buttons of 50 and a text of 60 gives a box from 970 to 1030.
  const int y2 = height - (env.buttonHeight ? env.buttonHeight() : 0);
  const int y1 = y2 - int(size.Height);
  const core::rect<s32> box(width / 2 - int(size.Width) / 2, y1, width / 2 + int(size.Width) / 2, y2);
  video::IVideoDriver* driver = env.device->getVideoDriver();
  driver->draw2DRectangle(video::SColor(0xc47fb5ff), box);
  font->draw(wrapped, box, video::SColor(0xff000000), true, true);
  // Kept for getDownloadIndicationY(), which lets others stay clear of the box.
  downloadIndicationY = y1;
}

// The box is not remembered, so processEvent() does nothing with its answer. Without a device
// there is no message.
void UpdateManager::showMessage(const std::wstring& text, bool modal) {
  if (env.device) new CMBox(env.device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, modal);
}

// Hands its argument back, so a caller can report an unusable answer and leave in one test.
bool UpdateManager::takeProtocolAnswer(bool valid) {
  if (!valid) showMessage(protocolErrorText(env.supportEmail));
  return valid;
}

// Sends at most one request per call, the catalogue before the descriptions. A flag that was
// passed over stays set until runState is 0 again.
void UpdateManager::updateIdle() {
  if (!hasAccountService()) {
    // Without an account service the wishes are dropped, or they would wait for ever.
    requestCatalogue = requestInfoFiles = false;
    return;
  }
  if (requestCatalogue && env.rpc) {
    requestCatalogue = false;
    std::printf("Update...\n");
    callGetSubscriptionData(env.rpc, this, subId);
    runState = 1;
  } else if (requestInfoFiles) {
    requestInfoFiles = false;
    const std::vector<std::string> names = catalogue.tickedNames();
    // Nothing was sent, so runState stays 0 and the user can tick packages and try again.
    if (names.empty()) {
      showMessage(L"No downloadable packages selected.");
    } else if (env.rpc) {
      callGetInfoFiles(env.rpc, this, subId, names);
      runState = 2;
    }
  }
}

// The second flag makes OnProcedureError() show a failure of this request in a box; without it the
// failure is only printed.
void UpdateManager::requestCatalogueFromWindow() {
  requestCatalogue = true;
  catalogueFromWindow = true;
}

// Starts the query with fresh retry values and a deadline. Update() repeats it after errors and
// gives up when the deadline has passed.
void UpdateManager::requestGlobalFeatures() {
  if (!hasAccountService()) return;
  featuresWanted = true;
  featureRetryAt = -1;
  featureRetryDelay = 1;
  featureDeadline = getSecs() + kFeatureAnswerSeconds;
  if (env.rpc) getGlobalFeatures(env.rpc, this, AccountCallId::GLOBAL_FEATURES);
}

void UpdateManager::OnProcedureResult(IRPCValue* result, uint32_t id) {
  // Takes ownership before the branch, so the value is freed whichever handler runs. The handlers
  // only read it and must not keep the pointer.
  std::unique_ptr<IRPCValue> owned(result);
  if (id == AccountCallId::GLOBAL_FEATURES)
    receiveFeatures(result);
  else if (id == AccountCallId::SUBSCRIPTION_DATA)
    receiveCatalogue(result);
  else if (id == AccountCallId::INFO_FILES)
    receiveDescriptions(result);
  else
    takeProtocolAnswer(result && result->getType() != IRPCValue::NIL);
}

void UpdateManager::receiveFeatures(const IRPCValue* result) {
  std::map<std::string, std::string> features;
  // An unreadable list leaves featuresWanted set, so the deadline in Update() still ends the wait.
  if (!takeProtocolAnswer(readFeatureList(result, features))) return;
  featuresWanted = false;
  updateCreateAccountGUI(allowsAccountCreation(features));
}

void UpdateManager::receiveCatalogue(const IRPCValue* result) {
  catalogueFromWindow = false;
  // The state goes back to idle before the answer is examined, so a bad answer cannot block later
  // requests.
  runState = 0;
  std::unique_ptr<std::vector<SubscriptionDataElement>> received;
  // The type is tested before the cast. A null result or another type leaves received empty and is
  // reported as a protocol error.
  if (result && result->getType() == IRPCValue::ARRAY)
    received.reset(static_cast<const ArrayValue*>(result)
                       ->createNative<std::vector<SubscriptionDataElement>>());
  if (!takeProtocolAnswer(received != nullptr)) return;
  catalogue.build(*received, installedPackages, env.underline, env.log);
  showCatalogueInList();
  if (catalogue.updateCount() > 0 && env.device) {
    const int yes = env.buttonStyle ? env.buttonStyle("confirmation") : -1;
    const int no = env.buttonStyle ? env.buttonStyle("cancellation") : -1;
    downloadPromptBox = new CMBox(env.device, catalogue.updatePrompt(), 0.75f, 0.75f, L"Yes",
                                  L"No, perhaps later", yes, no, true);
  }
  // This comes last because it may run a loop of its own and return much later.
  showEasyGUI();
}

// Checks each description, stores it on disk and puts it in the queue, then starts the run. One
// bad entry is skipped and does not stop the others.
void UpdateManager::receiveDescriptions(const IRPCValue* result) {
  runState = 0;
  std::unique_ptr<std::vector<ReceivedFile>> files;
  if (result && result->getType() == IRPCValue::ARRAY)
    files.reset(static_cast<const ArrayValue*>(result)->createNative<std::vector<ReceivedFile>>());
  if (!takeProtocolAnswer(files != nullptr)) return;
  // Lets the window handle its messages before and after the files are worked through.
  if (env.device) env.device->run();
  const std::string folder = env.getPath("data/Packages/");
  std::wstring refused;
  for (const ReceivedFile& file : *files) {
    // The name becomes part of a file path below, so it is tested before any use of it.
    if (!isSafePackageName(file.name)) {
      if (env.log) env.log("A package description with an unusable name was skipped.\n");
      continue;
    }
    auto description = std::make_unique<IniFile>();
    description->setFromString(file.content);
    // A damaged description is refused here, so the packages after it still come in this run.
    const std::string problem =
        checkDownloadableDescription(file.name, *description, env.storage, nullptr);
    if (!problem.empty()) {
      if (env.log) env.log("The description of package " + file.name + " is refused: " + problem + "\n");
      refused += (refused.empty() ? L"" : L", ") + convertUtf8ToWString(file.name);
      continue;
    }
    const std::string path = folder + file.name + ".ini";
    // A failed write is only logged; the package is still queued with the description held in
    // memory.
    if (!saveFileAtomically(path, file.content) && env.log)
      env.log("Could not write " + path + "\n");
    // Taken for each file, after the checks and the disk write, so the thread waits only for the
    // change to the queue.
    auto lock = downloader->lock();
    PackageQueue& queue = downloader->shared().toUpgrade;
    // A package already waiting takes the newer description instead of a second place.
    auto waiting = std::find_if(queue.begin(), queue.end(),
                                [&path](const QueuedPackage& q) { return q.path == path; });
    if (waiting != queue.end())
      waiting->description = std::move(description);
    else
      queue.push_back({path, std::move(description)});
  }
  // The refused names were gathered in the loop, so several of them share one message.
  if (!refused.empty())
    showMessage(L"The description of " + refused + L" arrived damaged: not downloaded.", false);
  if (env.device) env.device->run();
  // The user has already chosen these packages, so no question is asked. This works because
  // runState was set to 0 above.
  continueUpgrades(false);
}

// Frees the error data, tells the user about requests made by hand, plans a new feature query and
// returns to idle, so that Update() can send requests again.
void UpdateManager::OnProcedureError(int32_t code, const std::string& message, IRPCValue* data,
                                     uint32_t id) {
  delete data;
  std::printf("OnProcedureError: errorCode: %d errorMessage: %s id: %u\n", int(code),
              message.c_str(), unsigned(id));
  if (id == AccountCallId::INFO_FILES ||
      (id == AccountCallId::SUBSCRIPTION_DATA && catalogueFromWindow)) {
    catalogueFromWindow = false;
    showMessage(convertUtf8ToWString(message) +
                L"\nPlease check your internet connection and try again later...");
  }
  if (id == AccountCallId::GLOBAL_FEATURES && featuresWanted) {
    // No sleep and no flood: the next frame after the delay asks again, while the pilot still
    // waits for an answer at all.
    featureRetryAt = getSecs() + featureRetryDelay;
    // The waits are 1, 2, 4, 8, 16 and then 30 seconds.
    featureRetryDelay = std::min(featureRetryDelay * 2, 30.0);
    // A retry due after the deadline could not be sent any more, so the wait ends now.
    if (featureRetryAt >= featureDeadline) giveUpOnFeatures();
  }
  if (id == AccountCallId::SUBSCRIPTION_DATA || id == AccountCallId::INFO_FILES) runState = 0;
}

// Lists the package's files for later deletion and takes its entry out of installedPackages at
// once, before the files themselves are gone.
void UpdateManager::markForDelete(const std::string& name) {
  appendPackageRemoval(env.getPath("data/remList.txt"), env.getPath("data/Packages/"), name,
                       env.storage, env.log);
  for (auto it = installedPackages.begin(); it != installedPackages.end(); ++it) {
    if (it->name == name) {
      // Erasing invalidates the iterator, so the loop must stop here.
      installedPackages.erase(it);
      break;
    }
  }
}

// Checks the input, asks the service and waits for the answer. Only after a yes are the password
// and id taken over, so a failed login leaves the current account as it was.
bool UpdateManager::login(const std::string& account, const std::string& newPassword) {
  const std::wstring problem = checkLoginInput(account, newPassword);
  if (!problem.empty()) {
    showMessage(problem, false);
    return false;
  }
  // runState must be 0, so a login does not change the account in the middle of a request or a
  // run.
  if (!hasAccountService() || !env.rpc || !env.blockingCaller || runState != 0) return false;
  callAuthenticate(env.rpc, env.blockingCaller, account, newPassword);
  const bool ok = env.blockingCaller->blockForResult(
      AccountCallId::AUTHENTICATE, [this](IRPCValue* result, uint32_t) {
        std::unique_ptr<IRPCValue> owned(result);
        // Starts as a value that does not count as success; here only 0 does.
        long code = -1;
        if (!takeProtocolAnswer(readIntegerResult(result, code))) return false;
        const std::wstring text = loginResultText(code);
        if (!text.empty()) showMessage(text);
        return code == 0;
      });
  if (!ok) return false;
  // The password is kept for this run only, while saveSubId() writes the id and asks for the new
  // account's catalogue.
  setPassword(newPassword, false);
  saveSubId(account, newPassword);
  return true;
}

// Works in two blocking steps: a nonce is fetched, then the account is requested together with the
// solved challenge. On success the new account is taken over just as after login().
bool UpdateManager::createAccount(const std::string& typedAccount, const std::string& newPassword,
                                  const std::string& repetition) {
  if (env.nonceKey.empty() || !hasAccountService()) {
    showMessage(L"Error: Account service not configured.");
    return false;
  }
  // The trimmed name is used from here on, so the name that is checked, sent and stored is the
  // same.
  const std::string account = trimNewAccountName(typedAccount);
  const std::wstring problem = checkNewAccountInput(account, newPassword, repetition);
  if (!problem.empty()) {
    showMessage(problem);
    return false;
  }
  if (!env.rpc || !env.blockingCaller) return false;
  // The handler below writes to this local by reference, so it must stay alive until the blocking
  // call returns.
  std::string nonce;
  getNonce(env.rpc, env.blockingCaller, AccountCallId::NONCE);
  if (!env.blockingCaller->blockForResult(
          AccountCallId::NONCE, [this, &nonce](IRPCValue* result, uint32_t) {
            std::unique_ptr<IRPCValue> owned(result);
            return takeProtocolAnswer(readStringResult(result, nonce));
          }))
    return false;
  callCreateAccount(env.rpc, env.blockingCaller, account, newPassword, nonce,
                    solveNonceChallenge(nonce, env.nonceKey));
  const bool ok = env.blockingCaller->blockForResult(
      AccountCallId::CREATE_ACCOUNT, [this](IRPCValue* result, uint32_t) {
        std::unique_ptr<IRPCValue> owned(result);
        long code = -1;
        if (!takeProtocolAnswer(readIntegerResult(result, code))) return false;
        const std::wstring text = creationResultText(code, env.accountURL, env.supportEmail);
        if (!text.empty()) showMessage(text);
        // Success is code 2 here, unlike 0 in login().
        return code == 2;
      });
  if (!ok) return false;
  accountJustCreated = true;
  setPassword(newPassword, false);
  saveSubId(account, newPassword);
  return true;
}
