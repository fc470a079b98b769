/*
 * Runs the main thread's side of the terrain service: it collects what panels ask for, trades it
 * with the terrain thread and hands the results back. Requests wait in the manager's own lists
 * until Update moves them into the shared state under the mutex, takes finished work out in the
 * same locked step, and calls the panels after unlocking. Meshes travel by pointer swaps from
 * loading through buffer to active, so no vertex is copied. A rebuild pauses the thread first,
 * because it changes the tree the thread reads.
 */
#include "TerrainManager.h"

#include "DialogRebuildProgress.h"
#include "GUIUtils.h"
#include "Geodesy.h"
#include "IPanel.h"
#include "ITerrainPointCallback.h"
#include "IniFile.h"
#include "IniNumbers.h"
#include "IrrCompat.h"
#include "MMTerrainNode.h"
#include "ProcessEnd.h"
#include "ProgressDialog.h"
#include "RunForAllFiles.h"
#include "TerrainManagerShared.h"
#include "Timing.h"
#include "UnitConverter.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace irr;

// Builds the cache, the tree and six meshes, and only then starts the thread. The member order in
// the class matters here: env, logMutex and terrainPath come before tiles, whose log callback and
// path depend on them. A capacity of 200 gives a minimum of 90.
TerrainManager::TerrainManager(Environment environment, const std::string& path,
                               bool checkDataAtStart, TerrainTreeType type, int capacity)
    : env(std::move(environment)),
      dirtyCheckDone(!checkDataAtStart),
      treeType(type),
      minimumCacheCapacity(int(capacity * 0.45)),
      terrainPath(path.empty() || path.back() != '/' ? path + "/" : path),
      tiles(terrainPath, capacity, [this](const std::string& line) { writeLog(line); }),
      sampleAmount(env.detailLevel == 1 || env.detailLevel == 2 ? 181 : 128),
      shared(std::make_unique<Shared>()),
      threadState(std::make_unique<ThreadState>()) {
  if (env.device) manipulator = env.device->getSceneManager()->getMeshManipulator();
  if (env.context) progressDialog = std::make_unique<ProgressDialog>(env.context);
  const bool shaders =
      env.device && (env.device->getVideoDriver()->getDriverType() == video::EDT_OPENGL);
  writeLog(std::string("shaderSupported: ") + (shaders ? "1" : "0") + "\n");
  tree = MMTerrainNode::createTree(&tiles);
  runDevice();

  // Meshes are made here, on the main thread, before the thread starts.
  active = terrainmesh::createNearTerrainMesh(sampleAmount);
  // Window events are handled between the long steps, so that the window does not seem frozen
  // during the start.
  runDevice();
  buffer = terrainmesh::createNearTerrainMesh(sampleAmount);
  runDevice();
  shared->loading = terrainmesh::createNearTerrainMesh(sampleAmount);
  runDevice();
  activeWide = terrainmesh::createWideTerrainMesh();
  bufferWide = terrainmesh::createWideTerrainMesh();
  shared->loadingWide = terrainmesh::createWideTerrainMesh();
  runDevice();
  shared->gridSize = env.gridSize;

  // Started last, when the tree, the loading meshes and the grid size exist. The check after it
  // runs in either case, as it also finds out whether there is any data.
  if (env.startThread) thread = std::thread([this] { threadMain(); });
  dirtyCheck(false);
}

// Takes things down in the reverse order of use: the thread is told to exit and joined before the
// cache, tree and meshes it works on go, and the views give up their scene nodes before the meshes
// are dropped. The lock ends before the join, since the thread needs the same mutex to see the
// request.
TerrainManager::~TerrainManager() {
  progressDialog.reset();
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->exitRequest = true;
  }
  if (thread.joinable()) thread.join();
  tiles.clear();
  if (env.onTerrainNodesDelete) env.onTerrainNodesDelete();
  // A 3D view keeps scene nodes on the wide mesh as well.
  if (env.onWideTerrainNodesDelete) env.onWideTerrainNodesDelete();
  // The tile tree over the globe is plain memory.
  ProcessEnd::dispose(tree);
  video::IVideoDriver* driver = env.device ? env.device->getVideoDriver() : nullptr;
  // Swaps only exchange pointers, so these six slots still hold the six meshes, each once,
  // whatever was exchanged before.
  for (scene::SMesh* mesh :
       {active, buffer, shared->loading, activeWide, bufferWide, shared->loadingWide}) {
    if (!mesh) continue;
    if (driver) removeMeshHardwareBuffers(driver, mesh);
    mesh->drop();
  }
}

// --- Service

void TerrainManager::exchangeImages(bool onlyAtOnce, std::list<ImageCall>& delivered) {
  // A panel has at most one image with the thread. While one is in flight its newer request stays
  // in pendingImages, where a still newer one can replace it, and moves on after the delivery.
  for (auto it = pendingImages.begin(); it != pendingImages.end();) {
    IPanel* panel = it->panel;
    if (inFlight[panel] || (onlyAtOnce && !it->atOnce)) {
      ++it;
      continue;
    }
    shared->calls.remove_if([panel](const ImageCall& c) { return c.panel == panel; });
    inFlight[panel] = true;
    shared->calls.push_back(*it);
    it = pendingImages.erase(it);
  }
  // Finished images are all taken, also when only requests at once are handed over.
  delivered.splice(delivered.end(), shared->finishedCalls);
}

// Delivered outside the lock, so that a panel may call back into the manager.
void TerrainManager::deliverImages(const std::list<ImageCall>& delivered) {
  for (const ImageCall& call : delivered) {
    // Both marks are cleared before the callback, so that a request the panel makes from inside it
    // is registered afresh and not wiped out afterwards.
    inFlight[call.panel] = false;
    if (call.atOnce) atOnce.erase(call.panel);
    // With no data at all, the sea the tree knows without files is no reason for a relief.
    const bool allVoid = call.allVoid || !anyData;
    call.panel->OnTerrainImageResult(call.northWest, call.southEast, call.image, allVoid,
                                     call.minimum, call.average, call.maximum);
    // Told once per image (a map asks again only when its view moved past the last one), so
    // that a test knows what a map draws has arrived.
    std::cout << "terrain image delivered: " << (allVoid ? "void" : "data") << std::endl;
  }
}

// Does a full service when more than 499 ms have passed since the last one, and otherwise only
// moves images wanted at once. All data crosses between the threads in one locked block; callbacks
// follow after it, so they neither hold up the thread nor lock the mutex twice.
void TerrainManager::Update() {
  const uint32_t now = uint32_t(getMilliSecs());
  if (TimeDiff(now, lastServiceTime) <= 499) {
    // Between services only the images asked for at once move, and only while there are any.
    if (atOnce.empty()) return;
    std::list<ImageCall> delivered;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      exchangeImages(true, delivered);
    }
    deliverImages(delivered);
    return;
  }
  lastServiceTime = now;

  AircraftFix fix = env.readFix ? env.readFix() : AircraftFix();
  // A position or altitude that is not a number is no record.
  if (!std::isfinite(fix.position.longitude) || !std::isfinite(fix.position.latitude))
    fix.hasPosition = false;
  if (!std::isfinite(fix.altitude)) fix.hasAltitude = false;

  std::list<ImageCall> delivered;
  std::list<std::unique_ptr<PointCall>> profiles;
  bool newMesh = false, newWideMesh = false;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->pCalls.splice(shared->pCalls.end(), pendingProfiles);
    exchangeImages(false, delivered);
    profiles.swap(shared->finishedpCalls);

    // Without a position the thread gets (0, 0), which is also a real place; posAltSensorAvail
    // tells the two apart and needs both readings.
    shared->pos = fix.hasPosition ? fix.position : ChartPosition(0.0, 0.0);
    shared->alt = fix.hasAltitude ? fix.altitude : 0.0;
    shared->posAltSensorAvail = fix.hasPosition && fix.hasAltitude;

    // The statistics and the mesh are taken under the same lock, so they belong together. The old
    // buffer goes back to the thread as its next loading mesh, while the active mesh, which views
    // may still be drawing, is left alone until the lock is released.
    if (shared->newMeshAvailable) {
      maxElevation = shared->near.maximum;
      minElevation = shared->near.minimum;
      averageElevation = shared->near.average;
      wholeMeshUndefined = shared->meshUndefined;
      activeMeshPosition = shared->usedPos;
      activeMeshRadius = shared->meshRadius;
      shared->newMeshAvailable = false;
      shared->terrContinue = true;
      std::swap(shared->loading, buffer);
      newMesh = true;
    }
    if (shared->newWideMeshAvailable) {
      maxWideElevation = shared->wide.maximum;
      minWideElevation = shared->wide.minimum;
      wholeWideMeshUndefined = shared->wideMeshUndefined;
      activeWideMeshPosition = shared->usedWidePos;
      shared->newWideMeshAvailable = false;
      shared->terrWideContinue = true;
      std::swap(shared->loadingWide, bufferWide);
      newWideMesh = true;
    }
    currentElevation = shared->currentElevation;
    exchangePointHeights(now);
  }

  deliverImages(delivered);
  if (newMesh) {
    // Nodes on the old mesh must go before the swap, as the old active mesh becomes the buffer and
    // is handed to the thread for refilling at the next exchange. New nodes are announced only
    // once active points to the new mesh.
    if (env.onTerrainNodesDelete) env.onTerrainNodesDelete();
    std::swap(buffer, active);
    if (env.onTerrainMeshExchanged) env.onTerrainMeshExchanged();
  }
  if (newWideMesh) {
    std::cout << "new wide terrain mesh" << std::endl;
    if (env.onWideTerrainNodesDelete) env.onWideTerrainNodesDelete();
    std::swap(bufferWide, activeWide);
    if (env.onWideTerrainMeshExchanged) env.onWideTerrainMeshExchanged();
  }
  for (auto& profile : profiles) {
    // The callback becomes the owner of the filled request; without a callback it is deleted when
    // this function returns.
    ITerrainPointCallback* callback = profile->getCallback();
    if (callback) callback->OnPointCallResult(std::move(profile));
  }
}

// --- Requests

void TerrainManager::requestTerrainImage(IPanel* panel, const ChartPosition& northWest,
                                         const ChartPosition& southEast, video::IImage* image,
                                         bool atOnce) {
  if (!panel) return;
  ImageCall call;
  call.atOnce = atOnce;
  // The replaced request passes on its urgency: if it was at once, the new one is too, even when
  // asked for without it.
  pendingImages.remove_if([panel, &call](const ImageCall& c) {
    if (c.panel != panel) return false;
    call.atOnce = call.atOnce || c.atOnce;
    return true;
  });
  call.panel = panel;
  call.northWest = northWest;
  call.southEast = southEast;
  call.image = image;
  if (call.atOnce) this->atOnce.insert(panel);
  pendingImages.push_back(call);
}

// Removes the panel from each stage a request can be in: waiting, queued, being served and
// finished. After it returns, the manager holds no request with the panel's image, until the panel
// asks again.
void TerrainManager::deleteTerrainImageRequestsFromCaller(IPanel* panel) {
  const auto ofPanel = [panel](const ImageCall& c) { return c.panel == panel; };
  pendingImages.remove_if(ofPanel);
  atOnce.erase(panel);
  {
    std::unique_lock<std::mutex> lock(shared->mutex);
    // The thread may be writing into the image while it holds a batch. Waiting first also means
    // that a result it has just returned is caught by the removal below.
    shared->batchReturned.wait(lock, [this] { return !shared->batchHeld; });
    shared->calls.remove_if(ofPanel);
    shared->finishedCalls.remove_if(ofPanel);
  }
  inFlight.erase(panel);
}

// Only a request still waiting here is replaced; one already handed to the thread is answered as
// well. A null request is ignored.
void TerrainManager::requestHeightPoints(std::unique_ptr<PointCall> request) {
  if (!request) return;
  hlp_deletePRequestByCaller(request->getCallback(), pendingProfiles);
  pendingProfiles.push_back(std::move(request));
}

namespace {

// Compares exactly, without a tolerance: a caller has to repeat the very same numbers to find its
// earlier question.
bool samePosition(const ChartPosition& a, const ChartPosition& b) {
  return a.longitude == b.longitude && a.latitude == b.latitude;
}

}  // namespace

// Never waits for the thread. The first call for a position only notes it and returns false; one
// service hands it over and a later one brings the answer, so a height can be had after two
// services at the earliest. metres is written only when true is returned.
bool TerrainManager::getElevationAt(const ChartPosition& position, double& metres) {
  // NaN is not equal to itself, so such a position would never be found again and would add a new
  // entry at each call.
  if (!std::isfinite(position.longitude) || !std::isfinite(position.latitude)) return false;
  const uint32_t now = uint32_t(getMilliSecs());
  auto it = std::find_if(pointHeights.begin(), pointHeights.end(),
                         [&](const PointHeight& p) { return samePosition(p.position, position); });
  if (it == pointHeights.end()) {
    if (pointHeights.size() >= kPointHeightCount) {
      // The comparison puts the longest unasked entry first, so the minimum is the one that gives
      // way to the new position.
      pointHeights.erase(std::min_element(pointHeights.begin(), pointHeights.end(),
                                          [now](const PointHeight& a, const PointHeight& b) {
                                            return TimeDiff(now, a.askedMs) >
                                                   TimeDiff(now, b.askedMs);
                                          }));
    }
    pointHeights.push_back({position, now, false, 0.0f});
    return false;
  }
  it->askedMs = now;
  // Without any data the tree still knows sea: no height is known then (as for the meshes).
  if (!it->answered || !anyData || !std::isfinite(it->height)) return false;
  metres = double(it->height);
  return true;
}

// Takes the answers first, then forgets old positions, and last writes the new queries, so that a
// forgotten position is not looked up again. Answers are matched by position and not by index,
// because entries may have been dropped or added since the question was handed over; an answer
// nobody waits for is discarded.
void TerrainManager::exchangePointHeights(uint32_t now) {
  for (const auto& answer : shared->heightAnswers) {
    for (PointHeight& p : pointHeights) {
      if (!samePosition(p.position, answer.first)) continue;
      p.answered = true;
      p.height = answer.second;
    }
  }
  shared->heightAnswers.clear();
  pointHeights.erase(std::remove_if(pointHeights.begin(), pointHeights.end(),
                                    [now](const PointHeight& p) {
                                      return TimeDiff(now, p.askedMs) > kPointHeightMemoryMs;
                                    }),
                     pointHeights.end());
  // Asked again at every service: terrain installed meanwhile answers too.
  shared->heightQueries.clear();
  for (const PointHeight& p : pointHeights) shared->heightQueries.push_back(p.position);
}

void TerrainManager::hlp_deletePRequestByCaller(ITerrainPointCallback* callback,
                                                std::list<std::unique_ptr<PointCall>>& list) {
  list.remove_if(
      [callback](const std::unique_ptr<PointCall>& p) { return p->getCallback() == callback; });
}

// --- Thread control

void TerrainManager::setPauseThreadRequest(bool pause) {
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->pauseRequest = pause;
}

bool TerrainManager::isThreadPaused() const {
  std::lock_guard<std::mutex> lock(shared->mutex);
  // Without a thread nothing runs that could touch the cache.
  return shared->isPaused || !thread.joinable();
}

void TerrainManager::pauseThread(bool pause) {
  setPauseThreadRequest(pause);
  if (pause) waitForPause();
}

// Expects the pause request to be set already. The wait gives up the mutex, so the thread can take
// it to acknowledge; without a thread nobody would, hence the early return.
void TerrainManager::waitForPause() {
  if (!thread.joinable()) return;
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->pauseChanged.wait(lock, [this] { return shared->isPaused; });
}

// --- Settings and data

double TerrainManager::gridSizeForUnit(uint32_t unit) {
  // Half a nautical mile (1852 m / 2) and half a statute mile (1609.344 m / 2).
  if (unit == units::FEET || unit == units::NAUTICAL_MILE) return 926.0;
  if (unit == units::STATUE_MILE) return 804.672;
  return 1000.0;
}

void TerrainManager::setTerrain3DGridSize(double metres) {
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->gridSize = metres;
}

double TerrainManager::getTerrain3DGridSize() const {
  std::lock_guard<std::mutex> lock(shared->mutex);
  return shared->gridSize;
}

// Empties the cache and lowers its limit by a tenth with each call, but not below 45 percent of
// the starting capacity: from 100 it asks for 90, from 90 for 81, and in the end for 45.
void TerrainManager::OnMustFreeMemory() {
  tiles.clear();
  tiles.setCapacity(std::max(int(tiles.getCapacity() * 0.9), minimumCacheCapacity));
}

void TerrainManager::writeLog(const std::string& line) {
  // Called from the terrain thread and the rebuild's threads as well: one line at a time.
  std::lock_guard<std::mutex> lock(logMutex);
  if (env.log) {
    env.log(line);
  } else {
    std::cerr << line;
  }
}

ITerrainNode* TerrainManager::getTerrainTree() const {
  return tree.get();
}

scene::IMesh* TerrainManager::getActiveMesh() const {
  return active;
}

// Looks for data each time, but rebuilds only when the flag in the file is set and this is the
// first check or a forced one. It blocks the main thread until the rebuild ends.
void TerrainManager::dirtyCheck(bool force) {
  // Data installed since the last look (a package, the terrain tool) counts from now on.
  anyData = holdsFileEndingWith(terrainPath, ".terr");
  if (dirtyCheckDone && !force) return;
  // Set before the outcome is known, so a failed rebuild is not repeated in this run unless
  // forced.
  dirtyCheckDone = true;
  const std::string iniPath = terrainPath + "dirty.ini";
  IniFile ini(iniPath);
  if (getIniLong(ini, "", "dirty") == 0) return;
  std::cout << "Terrain dirty flag found..." << std::endl;

  // The thread must have stopped before the cache is emptied and the tree rebuilt, since it uses
  // both.
  pauseThread(true);
  tiles.clear();
  if (progressDialog) progressDialog->setGUIVisible(true);
  if (env.hideAllPanelGUI) env.hideAllPanelGUI();
  if (env.hideMenuWindows) env.hideMenuWindows();
  if (env.setMenuVisible) env.setMenuVisible(false);
  DialogRebuildProgress dialog(progressDialog.get(), [this](const wchar_t* t) { showState(t); });
  // A progress object from the environment wins over the dialog.
  ITerrainRebuildProgress* progress = env.rebuildProgress ? env.rebuildProgress : &dialog;
  // Without the functions for them, memory is passed as 0 and the core count as 1.
  const bool ok = tree->OnUpdate(terrainPath.c_str(), progress,
                                 env.systemMemory ? (unsigned long)env.systemMemory() : 0ul,
                                 env.cpuCoreCount ? env.cpuCoreCount() : 1u);
  if (env.setMenuVisible) env.setMenuVisible(true);
  if (progressDialog) progressDialog->setGUIVisible(false);
  setPauseThreadRequest(false);
  // A cancelled or failed rebuild leaves the flag: the next start tries again.
  if (ok) {
    // Only the flag is changed and saved; if saving fails, the file still asks for a rebuild at
    // the next start.
    ini.set("", "dirty", "0");
    if (!ini.save(iniPath)) writeLog("Error writing file: " + iniPath + "\n");
  }
}

// Draws one frame outside the normal loop, which does not run during a rebuild. With a null text
// or font the screen is just cleared to black; without a device nothing happens.
void TerrainManager::showState(const wchar_t* text) {
  if (!env.device) return;
  env.device->run();
  video::IVideoDriver* driver = env.device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, video::SColor(255, 0, 0, 0));
  gui::IGUIFont* font = env.device->getGUIEnvironment()->getSkin()->getFont();
  const core::dimension2du screen = driver->getScreenSize();
  if (font && text)
    font->draw(text, core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)),
               video::SColor(255, 255, 255, 255), true, true);
  driver->endScene();
}

void TerrainManager::runDevice() {
  if (env.device) env.device->run();
}
