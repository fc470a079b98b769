/*
 * Rebuilds the overview grids of the terrain tree from its leaf grids, then makes neighbouring
 * grids agree along shared edges. run drives three passes in a fixed order: averaging children
 * into parents from the leaves up, copying edges from east and south neighbours, and closing the
 * seam at 360° longitude. The first two spread subtrees over a thread pool and fall back to the
 * current thread when no slot is free, while the calling thread shows progress and polls for a
 * cancel. It passes that cancel on through flags the tasks read under a mutex. Grids and task
 * records are recycled through collectors.
 */
#include "TerrainRebuild.h"

#include "ITerrainHost.h"
#include "ITerrainRebuildProgress.h"
#include "MMTerrainNode.h"
#include "TerrainIndexFile.h"
#include "ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <unistd.h>

using namespace terrain;

namespace {

// Nodes of the complete tree, the denominator of the progress fraction: 1 + 25 + 625 + 2500 +
// 10000 + 40000 + 80000.
constexpr int kTreeNodes = 133151;
// Longest wait between two progress frames; with every tenth refreshing the text, that is about
// every half second.
constexpr auto kFrame = std::chrono::milliseconds(50);
// Counters and texts are refreshed every tenth frame.
constexpr int kRefreshEvery = 10;

std::wstring threadsText(const wchar_t* head, int threads, const wchar_t* tail) {
  return std::wstring(head) + std::to_wstring(threads) + tail;
}

}  // namespace

// One subtree handed to a pool thread. The creator owns the task and must keep it alive until it
// has seen done; index is the child's slot in the creator's results.
struct TerrainRebuild::MipMapTask {
  TerrainRebuild* owner;
  int index;
  MMTerrainNode* node;
  std::mutex mutex;
  std::condition_variable doneChanged;
  Holder result;  // under mutex
  bool done = false;  // under mutex

  MipMapTask(TerrainRebuild* owner, int index, MMTerrainNode* node)
      : owner(owner), index(index), node(node) {}

  // The predicate also covers a task that finished before the wait began.
  void waitDone() {
    std::unique_lock<std::mutex> lock(mutex);
    doneChanged.wait(lock, [this] { return done; });
  }
};

// One node of the edge pass with its neighbours on the same level, null where the tree ends or has
// no such node. ownThread tells whether this run holds a slot in syncThreadCount and must give it
// back.
struct TerrainRebuild::SyncNodeParams {
  TerrainRebuild* owner = nullptr;
  MMTerrainNode* node = nullptr;
  MMTerrainNode* east = nullptr;
  MMTerrainNode* south = nullptr;
  MMTerrainNode* southEast = nullptr;
  bool onlyInner = false;
  bool ownThread = false;
};

TerrainRebuild::TerrainRebuild(MMTerrainNode* root, std::string path,
                               ITerrainRebuildProgress* progress)
    : root(root),
      path(std::move(path)),
      progress(progress),
      mmDataCollector("mmDataCollector", [this](const std::string& line) { log(line); }),
      mmObjCollector("mmObjCollector", [this](const std::string& line) { log(line); }),
      syncNodeParamsCollector(std::make_unique<ObjectAllocationCollector<SyncNodeParams>>(
          "syncNodeParamsCollector", [this](const std::string& line) { log(line); })) {}

// Defined here because destroying the record collector needs the complete SyncNodeParams.
TerrainRebuild::~TerrainRebuild() = default;

void TerrainRebuild::log(const std::string& line) const {
  if (root->getHost()) root->getHost()->writeLog(line);
}

// True means the display asks for a cancel; without a progress object the rebuild cannot be
// cancelled this way.
bool TerrainRebuild::render(const std::wstring& text, double fraction) {
  // Shares of the seam pass add up to 1 only within rounding.
  return progress && progress->renderAll(text.c_str(), std::min(std::max(fraction, 0.0), 1.0));
}

// Counts the finished sibling grids one thread can hold while it descends: children - 1 on each
// level. Splits of 25, 25, 4, 4, 4 and 2 give 24 + 24 + 3 + 3 + 3 + 1 = 58. Only first children
// are followed, so it presumes the same split across a level.
int TerrainRebuild::chainOf(const MMTerrainNode* node) {
  int chain = 0;
  for (; node && node->getChildrenCount() > 0; node = node->getChildNode(0)) {
    chain += node->getChildrenCount() - 1;
  }
  return chain;
}

// Thread limits for the two pooled passes, each the smaller of what the processor and the memory
// allow. Below 8 cores the processor limit is twice the core count but at most 8: 2 cores give 4,
// 6 give 8, 16 give 16.
TerrainRebuild::ThreadBudget TerrainRebuild::threadBudget(uint64_t systemMemory,
                                                          unsigned cpuCoreCount, int chain) {
  ThreadBudget b;
  b.cpuMaxThreads = cpuCoreCount >= 8 ? int(std::min(cpuCoreCount, 4096u))
                                      : int(std::min(2u * cpuCoreCount, 8u));
  // 70 % of the memory less what the rest of the program keeps; too little memory gives no
  // budget (tasks then run on the thread that meets them), never a wrapped huge one.
  const uint64_t usable = systemMemory / 10 * 7;
  constexpr uint64_t kReserved = 325000000;
  b.memoryBudget = usable > kReserved ? usable - kReserved : 0;
  // Four bytes per sample: an edge task holds its own 16-bit grid and one neighbour's at a time.
  const uint64_t syncThreads = b.memoryBudget / 4 / uint64_t(kGridSamples);
  // A thread of the overview pass may hold the whole chain of sibling grids plus the one being
  // worked on.
  const uint64_t overviewThreads = b.memoryBudget / (uint64_t(chain + 1) * uint64_t(kGridBytes));
  b.maxSyncThreadCount = int(std::min<uint64_t>(uint64_t(b.cpuMaxThreads), syncThreads));
  b.maxThreadCount = int(std::min<uint64_t>(uint64_t(b.cpuMaxThreads), overviewThreads));
  return b;
}

// False when there is no pool or it refuses the job. The caller must then undo its slot count and
// do the work itself.
bool TerrainRebuild::startOnPool(void* (*routine)(void*), void* data) {
  return pool && pool->startThreadedFunction(routine, data) != nullptr;
}

// Returns a holder whether or not the node has data; hasGrid tells which. On a failed load the
// unused buffer goes straight back to its collector.
TerrainRebuild::Holder TerrainRebuild::loadMMDataWithCollector(MMTerrainNode* node) {
  Holder holder = mmObjCollector.take();
  holder->setGrid(nullptr);
  MMData::Grid grid = mmDataCollector.take();
  if (node->loadCorrespondingData(path, grid)) {
    holder->setGrid(std::move(grid));
  } else {
    mmDataCollector.giveBack(std::move(grid));
  }
  return holder;
}

// Recycles grid and holder separately. Null is accepted because a cancelled pass leaves empty
// slots among its results.
void TerrainRebuild::returnMMGarbage(Holder data) {
  if (!data) return;
  mmDataCollector.giveBack(data->takeGrid());
  mmObjCollector.giveBack(std::move(data));
}

bool TerrainRebuild::run(uint64_t systemMemory, unsigned cpuCoreCount) {
  const ThreadBudget budget = threadBudget(systemMemory, cpuCoreCount, chainOf(root));
  maxSyncThreadCount = budget.maxSyncThreadCount;
  maxThreadCount = budget.maxThreadCount;
  // One pool serves both passes, which run one after the other, so the larger limit is enough.
  pool = std::make_unique<ThreadPool>(unsigned(std::max(maxSyncThreadCount, maxThreadCount)));
  log("cpuMaxThreads: " + std::to_string(budget.cpuMaxThreads) +
      " maxSyncThreadCount: " + std::to_string(maxSyncThreadCount) +
      " maxThreadCount: " + std::to_string(maxThreadCount) + "\n");
  log("systemMemory: " + std::to_string(systemMemory) +
      " cpuCoreCount: " + std::to_string(cpuCoreCount) + "\n");

  if (progress) progress->showState(L"Calculating terrain levels...");
  updateCancelled = false;
  root->resetLoadable();

  // Tasks append the id of each overview they save, so the order is that of completion, not of the
  // tree.
  std::vector<int> ids;
  recalculateMipMapLevels(&ids);
  writeTIFile(path + "common.ti", "N/A", ids, "N/A");

  // A cancel leaves every grid as the overview pass wrote it: the rebuild runs again.
  if (!updateCancelled) synchronizeWithNeighborsAndSave(true);
  if (progress) progress->showState(L"Finalizing terrain data...");
  // Must follow the edge pass: a node ending at 360° may have had its last column filled from an
  // eastern neighbour, and this pass replaces it with the heights at 0°.
  if (!updateCancelled && root->getChildrenCount() > 0) synchronize0Longitude(root, true, 0.0, 1.0);

  // Both pooled passes waited for their thread count to reach zero, so no task uses the collectors
  // any more.
  mmDataCollector.clear();
  mmObjCollector.clear();
  pool.reset();
  return !updateCancelled;
}

// ---- Overview levels ----

void TerrainRebuild::recalculateMipMapLevels(std::vector<int>* ids) {
  {
    std::lock_guard<std::mutex> lock(mutexAllTasks);
    commonIds = ids;
    cancelCalculation = false;
    nodeCounter = 0;
    // The root task takes the first slot; it is counted before it starts because MipMapMain lowers
    // the count when it ends.
    threadCounter = 1;
  }
  // Lives on this stack frame, so the function must not return before the task is done.
  MipMapTask rootTask(this, 0, root);
  if (!startOnPool(&TerrainRebuild::MipMapMain, &rootTask)) {
    // No thread could take it: the work is done here, without progress until it ends.
    MipMapMain(&rootTask);
  }

  std::wstring text;
  double fraction = 0.0;
  bool cancelLogged = false;
  for (int iteration = 0;; ++iteration) {
    if (iteration % kRefreshEvery == 0) {
      int threads, nodes;
      {
        std::lock_guard<std::mutex> lock(mutexAllTasks);
        threads = threadCounter;
        nodes = nodeCounter;
        // Tasks read this copy under the mutex; updateCancelled itself is set by the calling
        // thread.
        cancelCalculation = updateCancelled;
      }
      log("nodeCounter: " + std::to_string(nodes) + ", threadCounter: " + std::to_string(threads) + "\n");
      fraction = double(nodes) / kTreeNodes;
      text = threadsText(
          L"Calculating terrain levels. This will take some time.\nYour CPU is occupied by the "
          L"calculation (Threads: ",
          threads,
          L") and may become hot.\nThis is normal and modern CPUs also have the ability to "
          L"regulate their frequency depending on the temperature.");
    }
    // After a cancel the display is no longer asked, but the loop runs on until the tasks have
    // wound down.
    if (!updateCancelled && render(text, fraction)) {
      updateCancelled = true;
      std::lock_guard<std::mutex> lock(mutexAllTasks);
      cancelCalculation = true;
    }
    if (updateCancelled && !cancelLogged) {
      log("Cancelled\n");
      cancelLogged = true;
    }
    std::unique_lock<std::mutex> lock(rootTask.mutex);
    // Serves as frame timer and end signal in one, so the loop ends without waiting out the frame.
    if (rootTask.doneChanged.wait_for(lock, kFrame, [&] { return rootTask.done; })) break;
  }
  Holder result;
  {
    std::lock_guard<std::mutex> lock(rootTask.mutex);
    result = std::move(rootTask.result);
  }
  // Nobody needs the root's grid in memory; its overview has been saved if there was data.
  returnMMGarbage(std::move(result));
  // The root task's thread may still be leaving MipMapMain; it touches only the counters.
  std::unique_lock<std::mutex> lock(mutexAllTasks);
  allTasksChanged.wait(lock, [this] { return threadCounter == 0; });
  // The list belongs to the caller, so the pointer is dropped once no task can append.
  commonIds = nullptr;
}

// Runs one subtree and publishes its result. The result is stored before done is set, both under
// the task's mutex, so whoever sees done finds the result.
void* TerrainRebuild::MipMapMain(void* data) {
  auto* task = static_cast<MipMapTask*>(data);
  // Copied first, because the task may be destroyed once done is published and the counter still
  // has to be lowered.
  TerrainRebuild* owner = task->owner;
  Holder result = owner->hlp_recalculateMipMapLevels(task->node);
  {
    std::lock_guard<std::mutex> lock(task->mutex);
    task->result = std::move(result);
    task->done = true;
    // Notified under the lock: the waiter may destroy the task as soon as it sees it done.
    task->doneChanged.notify_all();
  }
  std::lock_guard<std::mutex> lock(owner->mutexAllTasks);
  --owner->threadCounter;
  owner->allTasksChanged.notify_all();
  return nullptr;
}

// Works from the leaves up: a leaf returns its stored grid, an inner node gathers its children,
// averages them and saves. The returned holder belongs to the caller, who must pass it to
// returnMMGarbage.
TerrainRebuild::Holder TerrainRebuild::hlp_recalculateMipMapLevels(MMTerrainNode* node) {
  const int n = node->getChildrenCount();
  if (n == 0) {
    Holder leaf = loadMMDataWithCollector(node);
    std::lock_guard<std::mutex> lock(mutexAllTasks);
    ++nodeCounter;
    return leaf;
  }

  Holder holder = mmObjCollector.take();
  holder->setGrid(nullptr);
  // Indexed by child, since tasks finish in any order and averageChildren derives a child's place
  // from its index.
  std::vector<Holder> results(static_cast<size_t>(n));
  std::vector<std::unique_ptr<MipMapTask>> tasks;
  bool cancelled = false;
  for (int i = 0; i < n; ++i) {
    bool ownThread;
    {
      std::lock_guard<std::mutex> lock(mutexAllTasks);
      cancelled = cancelCalculation;
      // The last child is always computed here: this thread would only wait otherwise.
      ownThread = threadCounter < maxThreadCount && i < n - 1;
      // Reserved under the same lock as the test, so two threads cannot both take the last slot.
      if (ownThread) ++threadCounter;
    }
    if (ownThread) {
      auto task = std::make_unique<MipMapTask>(this, i, node->getChildNode(i));
      if (startOnPool(&TerrainRebuild::MipMapMain, task.get())) {
        tasks.push_back(std::move(task));
      } else {
        {
          std::lock_guard<std::mutex> lock(mutexAllTasks);
          // Without this the wait for zero in recalculateMipMapLevels would not end.
          --threadCounter;
        }
        results[size_t(i)] = hlp_recalculateMipMapLevels(node->getChildNode(i));
      }
    } else {
      results[size_t(i)] = hlp_recalculateMipMapLevels(node->getChildNode(i));
    }
    // Checked after the child is dealt with; the remaining slots stay null.
    if (cancelled) break;
  }
  // Tasks are waited for even after a cancel, because pool threads still hold pointers to them.
  for (auto& task : tasks) {
    task->waitDone();
    std::lock_guard<std::mutex> lock(task->mutex);
    results[size_t(task->index)] = std::move(task->result);
  }
  tasks.clear();

  bool hasData = std::any_of(results.begin(), results.end(),
                             [](const Holder& r) { return r && r->hasGrid(); });
  // With a cancel some children may be missing, so the stored overview is neither replaced nor
  // removed.
  if (!cancelled) {
    if (hasData) {
      MMData::Grid grid = mmDataCollector.take();
      averageChildren(node, results, grid.get());
      holder->setGrid(std::move(grid));
      node->saveCorrespondingData(path.c_str(), holder.get());
      std::lock_guard<std::mutex> lock(mutexAllTasks);
      if (commonIds) commonIds->push_back(int(node->getId()));
    } else {
      // Its leaves are gone: an old overview must not outlive them.
      ::unlink(node->fileName(path).c_str());
    }
  }
  // Children's grids are released as soon as the parent exists, leaving one grid per finished
  // subtree. The estimate in chainOf counts on this.
  for (auto& result : results) returnMMGarbage(std::move(result));
  node->setLoadable(hasData);
  std::lock_guard<std::mutex> lock(mutexAllTasks);
  ++nodeCounter;
  return holder;
}

void TerrainRebuild::averageChildren(const MMTerrainNode* node, const std::vector<Holder>& results,
                                     int16_t* grid) const {
  // Parts whose child has no data stay at 0. The last row and column are not averaged either; the
  // later passes fill them from neighbours where there are any.
  std::memset(grid, 0, size_t(kGridBytes));
  const int t = node->getColumnCount(), o = node->getRowCount();
  // Samples each child contributes to the parent. kGridLast must be divisible by both splits, or a
  // strip of the parent would stay empty.
  const int blockRows = kGridLast / o, blockColumns = kGridLast / t;
  for (int a = 0; a < o; ++a) {
    for (int b = 0; b < t; ++b) {
      // Children lie row by row. In a 5 × 5 split, results[7] is row 1, column 2, and starts at
      // sample row kGridLast / 5, column 2 · kGridLast / 5.
      const Holder& child = results[size_t(a * t + b)];
      if (!child || !child->hasGrid()) continue;
      const int16_t* source = child->getGrid();
      for (int rr = 0; rr < blockRows; ++rr) {
        int16_t* out = grid + sampleIndex(a * blockRows + rr, b * blockColumns);
        for (int cc = 0; cc < blockColumns; ++cc) {
          // Voids are left out of the mean, so heights beside a data gap are not pulled down.
          int sum = 0, count = 0;
          for (int y = rr * o; y < rr * o + o; ++y) {
            const int16_t* row = source + sampleIndex(y, cc * t);
            for (int x = 0; x < t; ++x) {
              if (row[x] != kVoid) {
                sum += row[x];
                ++count;
              }
            }
          }
          // Samples of 10, 20, void and 30 give 20; a block of voids stays void. Halves round away
          // from zero.
          out[cc] = count == 0 ? kVoid : int16_t(std::lround(float(sum) / float(count)));
        }
      }
    }
  }
}

// ---- Shared edges ----

void TerrainRebuild::lockNode(MMTerrainNode* node) {
  // A per-node lock built from a set of busy nodes. It is not recursive: a thread locking a node
  // it already holds would wait forever.
  std::unique_lock<std::mutex> lock(mutexNodeLock);
  nodeUnlocked.wait(lock, [&] { return nodeLocks.count(node) == 0; });
  nodeLocks.insert(node);
}

void TerrainRebuild::unlockNode(MMTerrainNode* node) {
  std::lock_guard<std::mutex> lock(mutexNodeLock);
  nodeLocks.erase(node);
  // Everyone is woken because waiters for different nodes share this one condition.
  nodeUnlocked.notify_all();
}

// Starts the edge pass at the root, which has no neighbours, and then shows progress until no task
// is left. Tasks do not wait for each other, so the thread count is the only sign of the end.
void TerrainRebuild::synchronizeWithNeighborsAndSave(bool onlyInner) {
  {
    std::lock_guard<std::mutex> lock(mutexSync);
    syncNodesProcessed = 0;
    mustCancel = updateCancelled;
    syncThreadCount = 1;
  }
  std::unique_ptr<SyncNodeParams> first = syncNodeParamsCollector->take();
  *first = SyncNodeParams{this, root, nullptr, nullptr, nullptr, onlyInner, true};
  // From here the record belongs to the routine that receives it, which gives it back to the
  // collector.
  SyncNodeParams* params = first.release();
  if (!startOnPool(&TerrainRebuild::SyncMain, params)) {
    {
      std::lock_guard<std::mutex> lock(mutexSync);
      syncThreadCount = 0;
    }
    // The count was already set to 0, so the root's run must not lower it again.
    params->ownThread = false;
    hlp_synchronizeWithNeighborsAndSave(params);
  }

  std::wstring text;
  double fraction = 0.0;
  for (int iteration = 0;; ++iteration) {
    if (iteration % kRefreshEvery == 0) {
      int processed, threads;
      {
        std::lock_guard<std::mutex> lock(mutexSync);
        processed = syncNodesProcessed;
        threads = syncThreadCount;
        mustCancel = updateCancelled;
      }
      log("syncNodesProcessed: " + std::to_string(processed) +
          " syncThreadCount: " + std::to_string(threads) + "\n");
      fraction = double(processed) / kTreeNodes;
      text = threadsText(
          L"Synchronizing terrain data. This will take some time.\nYour CPU is occupied by the "
          L"calculation (Threads: ",
          threads,
          L") and may become hot.\nThis is normal and modern CPUs can regulate their frequency "
          L"depending on the temperature.");
    }
    if (!updateCancelled && render(text, fraction)) {
      updateCancelled = true;
      std::lock_guard<std::mutex> lock(mutexSync);
      mustCancel = true;
    }
    // Finished when no task runs any more, whether the pass ended or was cancelled.
    std::unique_lock<std::mutex> lock(mutexSync);
    if (syncChanged.wait_for(lock, kFrame, [this] { return syncThreadCount == 0; })) break;
  }
  syncNodeParamsCollector->clear();
}

void* TerrainRebuild::SyncMain(void* data) {
  auto* params = static_cast<SyncNodeParams*>(data);
  params->owner->hlp_synchronizeWithNeighborsAndSave(params);
  return nullptr;
}

// Hands out the children first, each to a pool thread or by recursion, then copies this node's own
// edges. It does not wait for children on other threads, as a node's edges depend only on nodes of
// its own level.
void TerrainRebuild::hlp_synchronizeWithNeighborsAndSave(SyncNodeParams* params) {
  MMTerrainNode* node = params->node;
  // Read now because the record goes back to the collector before the final count.
  const bool ownThread = params->ownThread;
  const int columns = node->getColumnCount(), rows = node->getRowCount();
  const int children = node->getChildrenCount();
  if (!(params->onlyInner && children == 0)) {
    // Null where the parent is absent or a leaf, so missing neighbours carry down the tree.
    auto childOf = [](MMTerrainNode* parent, int row, int column) -> MMTerrainNode* {
      if (!parent || parent->getChildrenCount() == 0) return nullptr;
      return parent->getChildNode(row * parent->getColumnCount() + column);
    };
    bool cancelled = false;
    for (int i = 0; i < rows && !cancelled; ++i) {
      for (int k = 0; k < columns && !cancelled; ++k) {
        const bool lastColumn = k == columns - 1, lastRow = i == rows - 1;
        // Beyond the last column the neighbour is the first column of the eastern parent, in the
        // same row. In a 5 × 5 split, the child at row 4, column 2 has its south neighbour at row
        // 0, column 2 of the southern parent and its south-east one at column 3 there.
        MMTerrainNode* east = !lastColumn ? childOf(node, i, k + 1) : childOf(params->east, i, 0);
        MMTerrainNode* south = !lastRow ? childOf(node, i + 1, k) : childOf(params->south, 0, k);
        MMTerrainNode* southEast;
        if (!lastRow) {
          southEast = !lastColumn ? childOf(node, i + 1, k + 1) : childOf(params->east, i + 1, 0);
        } else {
          southEast = !lastColumn ? childOf(params->south, 0, k + 1) : childOf(params->southEast, 0, 0);
        }
        MMTerrainNode* childNode = childOf(node, i, k);
        if (params->onlyInner && childNode->getChildrenCount() == 0) {
          // A leaf has nothing to do here: counted without a task of its own.
          std::lock_guard<std::mutex> lock(mutexSync);
          ++syncNodesProcessed;
          cancelled = mustCancel;
          continue;
        }
        bool own;
        {
          std::lock_guard<std::mutex> lock(mutexSync);
          own = syncThreadCount < maxSyncThreadCount;
          if (own) ++syncThreadCount;
          cancelled = mustCancel;
        }
        std::unique_ptr<SyncNodeParams> record = syncNodeParamsCollector->take();
        *record = SyncNodeParams{this, childNode, east, south, southEast, params->onlyInner, own};
        SyncNodeParams* child = record.release();
        if (own && !startOnPool(&TerrainRebuild::SyncMain, child)) {
          {
            std::lock_guard<std::mutex> lock(mutexSync);
            --syncThreadCount;
          }
          // Cleared before the inline run, since the slot was just given back and would otherwise
          // be subtracted twice.
          child->ownThread = false;
          own = false;
        }
        if (!own) hlp_synchronizeWithNeighborsAndSave(child);
      }
    }

    // Neighbouring tasks read this node's file too, so loading and saving are done under its lock
    // to keep them from meeting a half-written grid.
    lockNode(node);
    Holder data = loadMMDataWithCollector(node);
    unlockNode(node);
    if (data->hasGrid() && !cancelled) {
      copyEdgesFromNeighbours(*params, data->getGrid());
      lockNode(node);
      node->saveCorrespondingData(path.c_str(), data.get());
      unlockNode(node);
    }
    returnMMGarbage(std::move(data));
  }

  // Happens before the count drops: once it reaches zero, the waiting thread clears the collector.
  // params must not be used after this.
  syncNodeParamsCollector->giveBack(std::unique_ptr<SyncNodeParams>(params));
  std::lock_guard<std::mutex> lock(mutexSync);
  ++syncNodesProcessed;
  if (ownThread) {
    --syncThreadCount;
    syncChanged.notify_all();
  }
}

// Copies the neighbours' first column, first row and corner into this grid's last ones. Tasks
// write only last rows and columns and read only samples outside them, so the result does not
// depend on which node is processed first.
void TerrainRebuild::copyEdgesFromNeighbours(const SyncNodeParams& params, int16_t* grid) {
  // Locks one node at a time and holds no other meanwhile, so two neighbours cannot block each
  // other. A neighbour without data leaves the edge as it was.
  auto withGrid = [this](MMTerrainNode* neighbour, auto&& use) {
    if (!neighbour) return;
    lockNode(neighbour);
    Holder data = loadMMDataWithCollector(neighbour);
    unlockNode(neighbour);
    if (data->hasGrid()) use(data->getGrid());
    returnMMGarbage(std::move(data));
  };
  withGrid(params.east, [grid](const int16_t* east) {
    // Stops short of the last row; that corner comes from the south-east neighbour.
    for (int r = 0; r < kGridLast; ++r) grid[sampleIndex(r, kGridLast)] = east[sampleIndex(r, 0)];
  });
  withGrid(params.south, [grid](const int16_t* south) {
    std::memcpy(grid + sampleIndex(kGridLast, 0), south, size_t(kGridLast) * sizeof(int16_t));
  });
  withGrid(params.southEast, [grid](const int16_t* southEast) {
    grid[sampleIndex(kGridLast, kGridLast)] = southEast[0];
  });
}

// ---- 360° seam ----

void TerrainRebuild::synchronize0Longitude(MMTerrainNode* node, bool onlyInner,
                                           double progressStart, double progressRange) {
  // Descends only through nodes that contain longitude 360 and gives them the heights their
  // partner has at 0°. It runs on the calling thread after the edge pass, so no node locks are
  // needed.
  if (updateCancelled || (onlyInner && node->getChildrenCount() == 0)) return;
  const double W = node->getNWEdge().longitude, N = node->getNWEdge().latitude;
  const double S = node->getSEEdge().latitude;
  double E = node->getSEEdge().longitude;
  // Lifts an east edge that wrapped around by whole turns: W = 350 and E = 10 become 350 and 370.
  if (E < W) E += 360.0 * std::ceil((W - E) / 360.0);
  // The tolerance absorbs rounding in edges worked out by repeated splitting.
  if (!(W <= 360.0001 && E >= 359.9999)) return;

  std::unique_ptr<MMData> data = node->loadCorrespondingData(path.c_str());
  if (data->hasGrid()) {
    int16_t* grid = data->getGrid();
    // Fractional column of the 360° meridian: a node from 320 to 400 has it at half of kGridLast.
    const double f = (360.0 - W) / (E - W) * kGridLast;
    const int g = int(std::min(std::max(std::floor(f), 0.0), double(kGridLast)));
    // The partner has the same size and latitudes but starts at 0°, here 0 to 80. The root starts
    // at 0° itself and so supplies its own first column.
    MMTerrainNode* partner = node->getId() == 0
                                 ? node
                                 : findFittingNode(root, ChartPosition(0.0, N), ChartPosition(E - W, S));
    if (!partner) {
      log("No corresponding node for node " + std::to_string(node->getId()) +
          " for 0-Synchronization found.\n");
    } else {
      std::unique_ptr<MMData> own;
      const int16_t* source = grid;  // the root is its own partner
      if (partner != node) {
        own = partner->loadCorrespondingData(path.c_str());
        source = own->getGrid();
      }
      if (source) {
        for (int r = 0; r <= kGridLast; ++r) {
          const int16_t west = source[sampleIndex(r, 0)];
          // With the meridian on the east edge one column is enough. Otherwise it lies at or
          // between columns g and g + 1, and setting both makes interpolation at 360° yield the
          // height at 0°.
          if (g == kGridLast) {
            grid[sampleIndex(r, kGridLast)] = west;
          } else {
            grid[sampleIndex(r, g)] = west;
            grid[sampleIndex(r, g + 1)] = west;
          }
        }
      }
      node->saveCorrespondingData(path.c_str(), data.get());
    }
  }

  const int n = node->getChildrenCount();
  // Each child gets an equal part of this node's range, and skipped children use theirs up too, so
  // the bar still reaches the end.
  const double share = n > 0 ? progressRange / n : 0.0;
  for (int i = 0; i < n; ++i) {
    MMTerrainNode* child = node->getChildNode(i);
    if (!updateCancelled && (!onlyInner || child->getChildrenCount() > 0)) {
      synchronize0Longitude(child, onlyInner, progressStart, share);
    }
    progressStart += share;
  }
  // A cancel takes effect between nodes: the flag stops further descent while the recursion
  // unwinds.
  if (!updateCancelled && render(L"Finalizing terrain data...", progressStart)) updateCancelled = true;
}
