#ifndef TERRAINREBUILD_H_INCLUDED
#define TERRAINREBUILD_H_INCLUDED

#include "ArrayAllocationCollector.h"
#include "MMData.h"
#include "ObjectAllocationCollector.h"
#include "TerrainGrid.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ITerrainRebuildProgress;
class MMTerrainNode;
class ThreadPool;

// Recomputes the overview levels of the terrain tree after leaf files were added or removed
// (MMTerrainNode::OnUpdate): every inner node's grid from its children's, then the edge samples
// that neighbouring inner nodes share, then the seam at 360° longitude. Runs on the calling
// thread, which draws the progress and sees Cancel, and on a thread pool of its own whose size
// follows from the memory and the processor cores. Leaf files are only read.
class TerrainRebuild {
 public:
  TerrainRebuild(MMTerrainNode* root, std::string path, ITerrainRebuildProgress* progress);
  ~TerrainRebuild();

  // The whole rebuild; false when it was cancelled. "common.ti" in the folder lists the nodes
  // whose overview grids were recomputed, also after a cancel.
  bool run(uint64_t systemMemory, unsigned cpuCoreCount);

  struct ThreadBudget {
    int cpuMaxThreads;
    uint64_t memoryBudget;    // bytes; 0 when the memory is too small for any grid
    int maxSyncThreadCount;   // edge tasks on threads of their own
    int maxThreadCount;       // overview tasks on threads of their own
  };
  // chain: the grids an overview thread holds at once, less one.
  static ThreadBudget threadBudget(uint64_t systemMemory, unsigned cpuCoreCount, int chain);
  // Over the path of first children down to a leaf, the sum of (children - 1).
  static int chainOf(const MMTerrainNode* node);

  TerrainRebuild(const TerrainRebuild&) = delete;
  TerrainRebuild& operator=(const TerrainRebuild&) = delete;

  struct MipMapTask;
  struct SyncNodeParams;

 private:
  using Holder = std::unique_ptr<MMData>;

  // Overview levels.
  void recalculateMipMapLevels(std::vector<int>* ids);
  Holder hlp_recalculateMipMapLevels(MMTerrainNode* node);
  static void* MipMapMain(void* task);
  void averageChildren(const MMTerrainNode* node, const std::vector<Holder>& results,
                       int16_t* grid) const;

  // Shared edges.
  void synchronizeWithNeighborsAndSave(bool onlyInner);
  void hlp_synchronizeWithNeighborsAndSave(SyncNodeParams* params);
  static void* SyncMain(void* params);
  void copyEdgesFromNeighbours(const SyncNodeParams& params, int16_t* grid);
  void lockNode(MMTerrainNode* node);
  void unlockNode(MMTerrainNode* node);

  // 360° seam.
  void synchronize0Longitude(MMTerrainNode* node, bool onlyInner, double progressStart,
                             double progressRange);

  Holder loadMMDataWithCollector(MMTerrainNode* node);
  void returnMMGarbage(Holder data);
  bool startOnPool(void* (*routine)(void*), void* data);
  // Draws the progress; true once Cancel was pressed.
  bool render(const std::wstring& text, double fraction);
  void log(const std::string& line) const;

  MMTerrainNode* const root;
  const std::string path;
  ITerrainRebuildProgress* const progress;
  std::unique_ptr<ThreadPool> pool;
  bool updateCancelled = false;  // main thread only
  int maxThreadCount = 0;
  int maxSyncThreadCount = 0;

  ArrayAllocationCollector<int16_t, terrain::kGridSamples> mmDataCollector;
  ObjectAllocationCollector<MMData> mmObjCollector;
  std::unique_ptr<ObjectAllocationCollector<SyncNodeParams>> syncNodeParamsCollector;

  // Overview pass.
  std::mutex mutexAllTasks;
  std::condition_variable allTasksChanged;
  int threadCounter = 0;
  int nodeCounter = 0;
  bool cancelCalculation = false;
  std::vector<int>* commonIds = nullptr;

  // Edge pass.
  std::mutex mutexSync;
  std::condition_variable syncChanged;
  int syncNodesProcessed = 0;
  int syncThreadCount = 0;
  bool mustCancel = false;
  std::mutex mutexNodeLock;
  std::condition_variable nodeUnlocked;
  std::set<MMTerrainNode*> nodeLocks;
};

#endif
