#ifndef TERRAINMANAGER_H_INCLUDED
#define TERRAINMANAGER_H_INCLUDED

#include "ChartPosition.h"
#include "ITerrainManager.h"
#include "ImageCall.h"
#include "MMData.h"
#include "PointCall.h"
#include "TerrainMeshes.h"
#include "TerrainTileCache.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ICommonAppContext;
class IPanel;
class ITerrainNode;
class ITerrainPointCallback;
class ITerrainRebuildProgress;
class MMTerrainNode;
class ProgressDialog;
namespace irr {
class IrrlichtDevice;
namespace scene {
class SMesh;
class IMesh;
class IMeshManipulator;
}  // namespace scene
}  // namespace irr

// The terrain elevation service: the tile tree over the terrain folder with its tile cache, the
// terrain thread that answers image and height-profile requests, builds the near and wide 3D
// meshes and samples the elevation under the aircraft, and the rebuild of new terrain data.
// Main thread for every public operation; the thread reaches only the tree, the tile cache and
// the shared state below, always under one mutex.
class TerrainManager : public ITerrainManager {
 public:
  enum TerrainTreeType { TREE_MM = 0 };

  // The aircraft as the default position and altitude sensors give it.
  struct AircraftFix {
    bool hasPosition = false;
    bool hasAltitude = false;
    ChartPosition position;
    double altitude = 0.0;  // metres above sea level
  };

  // What the service needs of the program; every member may be empty.
  struct Environment {
    // Window events between long steps, the status frame, the mesh manipulator and the driver's
    // hardware buffers; null: none of them.
    irr::IrrlichtDevice* device = nullptr;
    // The progress dialog of the rebuild is made for it; null: no dialog.
    ICommonAppContext* context = nullptr;
    std::function<AircraftFix()> readFix;
    // The panel manager's fan-outs around a mesh exchange.
    std::function<void()> onTerrainNodesDelete;
    std::function<void()> onTerrainMeshExchanged;
    std::function<void()> onWideTerrainNodesDelete;
    std::function<void()> onWideTerrainMeshExchanged;
    // Around a rebuild: the panels' and the menu's windows go, the menu comes back afterwards.
    std::function<void()> hideAllPanelGUI;
    std::function<void()> hideMenuWindows;
    std::function<void(bool visible)> setMenuVisible;
    std::function<void(const std::string& line)> log;
    std::function<uint64_t()> systemMemory;
    std::function<unsigned()> cpuCoreCount;
    // 0 low, 1 medium, 2 high: the near mesh has 181 x 181 vertices from medium on, else 128.
    int detailLevel = 0;
    // Grid spacing of the 3D terrain texture in metres (gridSizeForUnit).
    double gridSize = 1000.0;
    // The rebuild's progress in place of the dialog (the tool and the tests).
    ITerrainRebuildProgress* rebuildProgress = nullptr;
    // False: no thread is started; the owner runs runThreadCycle itself (the tests).
    bool startThread = true;
  };

  // What one cycle of the thread ended with.
  enum class Cycle { Ran, Paused, Exit };

  TerrainManager(Environment environment, const std::string& terrainPath, bool checkDataAtStart,
                 TerrainTreeType treeType, int capacity);
  ~TerrainManager() override;
  TerrainManager(const TerrainManager&) = delete;
  TerrainManager& operator=(const TerrainManager&) = delete;

  // --- ITerrainManager
  void Update() override;
  float getCurrentElevation() const override { return currentElevation; }
  void setPauseThreadRequest(bool pause) override;
  bool isThreadPaused() const override;
  void OnMustFreeMemory() override;

  // --- Requests (main thread)
  // The result comes through the panel's OnTerrainImageResult in a later Update; a newer
  // request of the panel replaces one that has not reached the thread. The image stays the
  // panel's and must live until the result or deleteTerrainImageRequestsFromCaller.
  // A request `atOnce` (a page just shown, a pan just ended) is not held for the service's
  // interval: the next Update hands it to the thread and each Update after it looks for its
  // result, until the panel has it. A newer request replacing it stays at once.
  void requestTerrainImage(IPanel* panel, const ChartPosition& northWest,
                           const ChartPosition& southEast, irr::video::IImage* image,
                           bool atOnce = false);
  // Forgets every image request of the panel; waits while the thread holds a batch.
  void deleteTerrainImageRequestsFromCaller(IPanel* panel);
  // A waiting request of the same callback is replaced; the callback gets the filled request.
  void requestHeightPoints(std::unique_ptr<PointCall> request) override;
  // Answers from the thread's last look-up at the position, which each service repeats while
  // the position is asked for (new data counts); a position not asked for during
  // kPointHeightMemoryMs is forgotten, and at most kPointHeightCount are kept.
  bool getElevationAt(const ChartPosition& position, double& metres) override;
  static constexpr size_t kPointHeightCount = 8;
  static constexpr int32_t kPointHeightMemoryMs = 10000;
  // Deletes the requests of the callback from the list.
  static void hlp_deletePRequestByCaller(ITerrainPointCallback* callback,
                                         std::list<std::unique_ptr<PointCall>>& list);

  // --- Thread control
  // Sets the pause request and waits until the thread has acknowledged it; resuming does not
  // wait.
  void pauseThread(bool pause);
  // One cycle of the terrain thread: takes the requests, serves them, samples the elevation
  // under the aircraft and builds the meshes that are due. The thread runs it every 10 ms.
  Cycle runThreadCycle();

  // --- Settings and data
  // Of a units::LengthUnit: 926 m for ft and NM, 804.672 m for SM, 1000 m otherwise.
  static double gridSizeForUnit(uint32_t distanceUnit);
  void setTerrain3DGridSize(double metres);
  double getTerrain3DGridSize() const;
  // Runs the rebuild when "dirty.ini" says so; at most once per run unless forced.
  void dirtyCheck(bool force) override;
  // One full-screen frame with the text in its middle.
  void showState(const wchar_t* text);

  // --- Meshes and statistics (main thread, between the mesh notifications)
  irr::scene::IMesh* getActiveMesh() const;
  irr::scene::SMesh* getActiveWideMesh() const { return activeWide; }
  ChartPosition getActiveMeshPosition() const { return activeMeshPosition; }
  ChartPosition getActiveWideMeshPosition() const { return activeWideMeshPosition; }
  double getActiveMeshRadius() const { return activeMeshRadius; }
  double getActiveWideMeshRadius() const { return kWideTerrainRange; }
  double getMaxTerrainElevationInVicinity() const { return maxElevation; }
  double getMinTerrainElevationInVicinity() const { return minElevation; }
  double getAverageTerrainElevationInVicinity() const { return averageElevation; }
  double getMaxWideTerrainElevation() const { return maxWideElevation; }
  double getMinWideTerrainElevation() const { return minWideElevation; }
  // Without any terrain data installed both meshes are undefined, even where the tree knows sea
  // without a file: missing data is never drawn as water.
  bool isWholeMeshUndefined() const { return wholeMeshUndefined || !anyData; }
  bool isWholeWideMeshUndefined() const { return wholeWideMeshUndefined || !anyData; }
  // Whether the terrain folder holds any node file (looked at start and at each dirty check).
  bool hasAnyData() const { return anyData; }
  int getSampleAmount() const { return sampleAmount; }

  const std::string& getTerrainPath() const { return terrainPath; }
  ITerrainNode* getTerrainTree() const;
  TerrainTreeType getTerrainTreeType() const { return treeType; }
  int getTileCacheCapacity() const { return tiles.getCapacity(); }
  int getTileCacheCount() const { return tiles.size(); }

  // The node's grid through the tile cache (the thread, or the main thread while the thread
  // is paused); null when it has none.
  MMData* requestCachedTerrainData(MMTerrainNode* node) {
    return tiles.requestCachedTerrainData(node);
  }
  void writeLog(const std::string& line);

  static constexpr double kWideTerrainRange = 10258245.76766247;

 private:
  struct Shared;
  struct ThreadState;

  void threadMain();
  void waitForPause();
  void serveProfiles(std::list<std::unique_ptr<PointCall>>& batch);
  void buildNearMesh(const AircraftFix& fix, float elevation, double gridSize);
  void buildWideMesh(const AircraftFix& fix, float elevation, double gridSize);
  void runDevice();
  // Under the shared mutex: hands the waiting image requests to the thread (only those at once
  // when `onlyAtOnce`), one per panel, and takes the finished ones out.
  void exchangeImages(bool onlyAtOnce, std::list<ImageCall>& delivered);
  // Under the shared mutex: takes the thread's answers and hands it the positions asked for.
  void exchangePointHeights(uint32_t now);
  // The terrain thread's side: the heights at the positions asked for.
  void servePointHeights(const std::vector<ChartPosition>& queries);
  void deliverImages(const std::list<ImageCall>& delivered);

  irr::scene::IMeshManipulator* manipulator = nullptr;

  Environment env;
  // Lines come from the main thread, the terrain thread and the rebuild's pool at once.
  std::mutex logMutex;
  std::map<IPanel*, bool> inFlight;
  // Panels with a request at once not yet delivered: while any is, every Update serves images.
  std::set<IPanel*> atOnce;
  std::unique_ptr<ProgressDialog> progressDialog;
  bool dirtyCheckDone;
  TerrainTreeType treeType;
  std::unique_ptr<MMTerrainNode> tree;
  int minimumCacheCapacity;
  std::string terrainPath;
  TerrainTileCache tiles;
  uint32_t lastServiceTime = 0;
  int sampleAmount;

  double maxElevation = 0.0, minElevation = 0.0, averageElevation = 0.0;
  double maxWideElevation = 0.0, minWideElevation = 0.0;
  bool wholeMeshUndefined = true, wholeWideMeshUndefined = true;
  bool anyData = false;
  ChartPosition activeMeshPosition, activeWideMeshPosition;
  double activeMeshRadius = 10000.0;
  std::list<ImageCall> pendingImages;
  std::list<std::unique_ptr<PointCall>> pendingProfiles;
  float currentElevation = 0.0f;
  // The positions the panels ask the height of, with the thread's last answer.
  struct PointHeight {
    ChartPosition position;
    uint32_t askedMs = 0;
    bool answered = false;
    float height = 0.0f;  // +infinity: no data covers the position
  };
  std::vector<PointHeight> pointHeights;

  // The meshes, each three times: the thread fills `loading`, Update moves it to `buffer`
  // (under the mutex) and on to `active` (outside it). Held with one reference each.
  irr::scene::SMesh* active = nullptr;
  irr::scene::SMesh* buffer = nullptr;
  irr::scene::SMesh* activeWide = nullptr;
  irr::scene::SMesh* bufferWide = nullptr;

  std::unique_ptr<Shared> shared;
  std::unique_ptr<ThreadState> threadState;
  std::thread thread;
};

class SensorManager;
// The aircraft's position and altitude from the default sensors, each only when it is a reading.
TerrainManager::AircraftFix aircraftFixOf(SensorManager* sensors);

// The service for the program: the context's device, panel manager, sensors and units, its log.
// `base` may carry what the context knows beyond those (memory, core count).
ITerrainManager* makeTerrainManager(ICommonAppContext* context, const std::string& terrainPath,
                                    bool checkAtStart, int treeType, int capacity,
                                    TerrainManager::Environment base = {});

#endif
