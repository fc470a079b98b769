// What the update manager needs of the application: paths and storage locations, the modal
// frame service, the terrain and chart reloads after an installation, and the panel reload
// that puts the new data to use.
#include "Context.h"
#include "FileCopier.h"
#include "GUIUtils.h"
#include "Skin.h"
#include "IChart.h"
#include "IMenu.h"
#include "ITerrainManager.h"
#include "IniFile.h"
#include "Logger.h"
#include "PanelManager.h"
#include "ProcedureManager.h"
#include "SensorManager.h"
#include "input/EventReceiver.h"
#include "Timing.h"
#include "UpdateManager.h"
#include "startup/MissingFileScreen.h"
#include "startup/SystemManager.h"

#include <chrono>
#include <cstdio>
#include <thread>

// One value for the whole process, handed out by reference so that a caller can assign it. It must
// be set before createUpdateManager runs, which copies it into the environment; 0 stands for no
// override.
int& Context::lanCachePortOverride() {
  static int port = 0;
  return port;
}

namespace {

// What the data-package window and the region screen need of the instrument screen.
void addUpdatesWindowServices(Context* c, UpdateManager::Environment& env) {
  // The callbacks keep the plain Context pointer, so the context must outlive every use of them.
  // Those that need a manager look it up when they are called, not when the environment is filled:
  // a manager created later is picked up, and a missing one turns the call into nothing or into a
  // default answer.
  env.isPortrait = [c] { return c->portrait; };
  env.updateSensorsAndGuidance = [c] { c->updateSensorsAndGuidance(); };
  env.yieldAndUpdate = [c] { return c->yieldAndUpdate(); };
  env.renderAfterGUI = [c] {
    if (c->panelManager) c->panelManager->RenderAfterGUI();
  };
  env.renderInput = [c] { c->renderInputSystem(); };
  env.panelEvent = [c](const irr::SEvent& event) {
    if (c->panelManager) c->panelManager->processEvent(event);
  };
  env.batteryState = [c] { return c->sensorManager ? c->sensorManager->getBatteryState() : 0; };
  // Without a panel manager messages count as accepted. A value given to setAcceptMessages at that
  // time is dropped, not kept for later.
  env.acceptsMessages = [c] { return c->panelManager ? c->panelManager->isAcceptMessagesEnabled() : true; };
  env.setAcceptMessages = [c](bool accept) {
    if (c->panelManager) c->panelManager->setAcceptMessagesEnabled(accept);
  };
  env.reserveBand = [c](int top, int bottom) {
    if (c->panelManager) c->panelManager->updateNonMessageYArea(top, bottom);
  };
  env.clearBand = [c] {
    if (c->panelManager) c->panelManager->clearNonMessageYArea();
  };
  // The owner is only passed on; the cast is needed because removeMessage takes a non-const
  // pointer.
  env.removeMessage = [c](const void* owner) {
    if (c->panelManager) c->panelManager->removeMessage(const_cast<void*>(owner));
  };
  env.showAMLPage = [c](const std::string& page) {
    if (c->panelManager) c->panelManager->gotoAMLManualPage(page);
  };
}

}  // namespace

// Fills one environment with callbacks into this context and with values from desktopConfig.ini,
// then builds the manager from it. Callbacks use systemManager and device without a null test, so
// both must exist before those are called. The lifecycle observer is told last, when updateManager
// already points to the new object.
void Context::createUpdateManager() {
  UpdateManager::Environment env;
  // Without an override the environment keeps its own default port.
  if (lanCachePortOverride() != 0) env.lanCachePort = lanCachePortOverride();
  env.device = device;
  env.getPath = [this](const std::string& relPath) { return getPath(relPath); };
  env.storage.getAbsolutePath = [this](const std::string& path) { return systemManager->getAbsolutePath(path); };
  env.storage.mkdir = [](const std::string& path) { return SystemManager::mkdir(path); };
  env.log = [](const std::string& line) { logLine(line, 3); };
  env.buttonHeight = [this] { return int(recommendedButtonHeight); };
  env.modalFrameUpdate = [this] { modalFrameUpdate(); };
  env.grabResizeLock = [this] { grabResizeLock(); };
  env.dropResizeLock = [this] { dropResizeLock(); };
  env.setMenuVisible = [this](bool visible) {
    if (IMenu* menu = panelManager ? panelManager->getMenu() : nullptr) menu->setVisible(visible);
  };
  env.pauseTerrain = [this](bool pause) {
    ITerrainManager* terrain = panelManager ? panelManager->getTerrainManager() : nullptr;
    if (!terrain) return;
    // The request is passed on for both values, but only a pause is waited for. The wait is
    // bounded: after 5000 sleeps of at least 1 ms each, about five seconds or more, the callback
    // returns even if the thread has not reported itself paused.
    terrain->setPauseThreadRequest(pause);
    // The terrain thread reads the files being replaced; it answers within one of its cycles.
    for (int waited = 0; pause && !terrain->isThreadPaused() && waited < 5000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  env.terrainDirtyCheck = [this] {
    if (ITerrainManager* terrain = panelManager ? panelManager->getTerrainManager() : nullptr)
      terrain->dirtyCheck(true);
  };
  env.reloadChartData = [this] {
    IChart* chart = panelManager ? panelManager->getChart() : nullptr;
    if (!chart) return;
    // The old backgrounds are dropped before the load, which names the vendor already selected, so
    // the choice of chart stays the same across the reload.
    chart->deleteBackgrounds();
    chart->loadBackgrounds(chart->getCurrentVendorName());
    chart->dirtyCheckAndSync(true);
  };
  env.unloadForNewData = [this] {
    // First half of the panel reload, with loadNewData as the second. The procedures are deleted
    // while the panels are still loaded.
    if (procedureManager) procedureManager->deleteAllProcedures();
    // The chart database reopens its files in the next load.
    if (panelManager) panelManager->unload(true);
  };
  env.loadNewData = [this] {
    if (!panelManager) return;
    // The settings are read from the file anew at each call, and this object lives only until the
    // callback returns, after OnChartChanged.
    IniFile settings(getPath("data/config.ini"));
    panelManager->loadPanelSettingsFromIni(&settings, nullptr, false, true);
    panelManager->OnChartChanged();
  };
  env.showMessage = [this](const void* owner, const std::wstring& text, int level, int durationMs) {
    // The level is cast to the colour enum unchecked, so callers must pass a number that
    // MESSAGECOLOR has.
    if (panelManager)
      panelManager->setMessage(const_cast<void*>(owner), text, PanelManager::MESSAGECOLOR(level), durationMs);
  };
  // Without a named service the windows say so and nothing is asked.
  env.rpc = hasAccountService() ? rpcClient : nullptr;
  env.blockingCaller = blockingCaller;
  env.accountServiceSet = hasAccountService();
  // The account service's settings beside "rpcEndpoint": the nonce key is never logged.
  const IniFile desktop(getPath("desktopConfig.ini"));
  env.nonceKey = desktop.get("", "nonceKey");
  // An empty key passes silently as "not set". One of any other length, such as 19 or 21
  // characters, is reported without its text and cleared, so that the manager sees either 20
  // characters or none.
  if (!env.nonceKey.empty() && env.nonceKey.size() != 20) {
    logLine("desktopConfig.ini: nonceKey is not 20 characters; accounts cannot be created.\n");
    env.nonceKey.clear();
  }
  env.supportEmail = desktop.get("", "supportEmail");
  // Without an account page the messages leave that part out, which needs no log line.
  if (!desktop.get("", "accountURL").empty()) env.accountURL = webAddressSetting(desktop, "accountURL");
  // The skin is looked up at each call; -1 tells the caller that there is none to ask.
  env.buttonStyle = [this](const std::string& style) { return skin ? int(skin->getButtonStyle(style)) : -1; };
  env.underline = [this](const std::wstring& heading) {
    irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    // Without a font no width can be measured, so the line gets one dash for each character: a
    // heading of 7 characters gives 7 dashes.
    if (!font) return std::wstring(heading.size(), L'-');
    return std::wstring(calculateUnderlineDashes(font, heading.c_str()).c_str());
  };
  env.appContext = this;
  env.tileBaseUrl = tileBaseURL;
  env.storageLocations = [this] {
    std::vector<StorageLocation> locations;
    // The list is built anew at each call, so the free space is what getUsableDirs reports at that
    // time. The braces fill StorageLocation by position: label, path, free, total.
    for (const MountPoint& m : systemManager->getUsableDirs()) locations.push_back({m.label, m.path, m.free, m.total});
    return locations;
  };
  env.dataMove.getBasePath = [this](DataKind kind) {
    // This switch and the one in setBasePath must pair the kinds with the same paths, or a move
    // would read one base path and change another. A kind without its own case falls to the data
    // path in both.
    switch (kind) {
      case DataKind::Terrain: return systemManager->getTerrainPath();
      case DataKind::Images: return systemManager->getImagePath();
      default: return systemManager->getDataPath();
    }
  };
  env.dataMove.setBasePath = [this](DataKind kind, const std::string& path) {
    switch (kind) {
      case DataKind::Terrain: return systemManager->setTerrainPath(path);
      case DataKind::Images: return systemManager->setImagePath(path);
      default: return systemManager->setDataPath(path);
    }
  };
  env.dataMove.savePaths = [this] { return systemManager->savePaths(); };
  // The copy blocks the loop: its per cent is the frame the pilot sees meanwhile.
  env.dataMove.copyFiles = [this](const std::string& source, const std::string& target) {
    // An empty result means that nothing was copied, so the caller must not take the move as done.
    return copyFiles(source, target, [this](const std::wstring& status) { drawFatalFrame(device, status); });
  };
  addUpdatesWindowServices(this, env);
  updateManager = new UpdateManager(env);
  if (lifecycleObserver) lifecycleObserver("updateManager", true);
}
