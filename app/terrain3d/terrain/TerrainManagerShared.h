#ifndef TERRAINMANAGERSHARED_H_INCLUDED
#define TERRAINMANAGERSHARED_H_INCLUDED

// What the main thread and the terrain thread share, and what the thread keeps from cycle to
// cycle; private to the terrain manager's sources.
#include "TerrainManager.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

struct TerrainManager::Shared {
  std::mutex mutex;
  // Signalled when the thread hands back a batch of image requests, and when it acknowledges
  // a pause.
  std::condition_variable batchReturned;
  std::condition_variable pauseChanged;

  ChartPosition pos;
  double alt = 0.0;
  bool posAltSensorAvail = false;
  std::list<ImageCall> calls;
  std::list<ImageCall> finishedCalls;
  // The thread holds a batch of image requests.
  bool batchHeld = false;
  std::list<std::unique_ptr<PointCall>> pCalls;
  std::list<std::unique_ptr<PointCall>> finishedpCalls;
  // Positions whose terrain height the main thread asks for, and the thread's answers
  // (+infinity where no data covers the position).
  std::vector<ChartPosition> heightQueries;
  std::vector<std::pair<ChartPosition, float>> heightAnswers;
  bool pauseRequest = false;
  bool isPaused = false;
  bool exitRequest = false;
  float currentElevation = 0.0f;
  bool terrContinue = true;
  bool terrWideContinue = true;
  bool newMeshAvailable = false;
  bool newWideMeshAvailable = false;
  terrainmesh::FillResult near;
  terrainmesh::FillResult wide;
  bool meshUndefined = true;
  bool wideMeshUndefined = true;
  ChartPosition usedPos;
  ChartPosition usedWidePos;
  double meshRadius = 10000.0;
  double gridSize = 1000.0;
  // The meshes the thread fills; exchanged by Update under the mutex only.
  irr::scene::SMesh* loading = nullptr;
  irr::scene::SMesh* loadingWide = nullptr;
};

struct TerrainManager::ThreadState {
  ChartPosition lastNearPosition{-7.0, -6.0};
  double lastNearAltitude = -20000.0;
  bool nearBuilt = false;
  ChartPosition lastWidePosition{-7.0, -6.0};
  bool wideBuilt = false;
  ChartPosition gridOrigin;
};

#endif
