#ifndef ITERRAINMANAGER_H_INCLUDED
#define ITERRAINMANAGER_H_INCLUDED

#include <memory>

struct ChartPosition;
class PointCall;

// What the chart database and the panels ask of the terrain service. The chart library cannot
// name the terrain library (it stands above), so the service is reached through this interface
// and made by a maker the program hands to the database.
class ITerrainManager {
 public:
  virtual ~ITerrainManager() = default;

  // Once per frame on the main thread: services requests and delivers results.
  virtual void Update() = 0;
  // Terrain elevation under the aircraft in metres; exactly 0 means unknown.
  virtual float getCurrentElevation() const = 0;
  virtual void setPauseThreadRequest(bool pause) = 0;
  virtual bool isThreadPaused() const = 0;
  // Rebuilds the terrain when an installed package marked it dirty; at most once per run
  // unless forced. Services without data files have nothing to rebuild.
  virtual void dirtyCheck(bool force) { (void)force; }
  // Low memory: gives up part of the tile cache. Called while the thread is paused.
  virtual void OnMustFreeMemory() = 0;
  // Queues a height profile; a request of the same callback that has not yet reached the
  // terrain thread is deleted and replaced. The callback receives the filled request in a
  // later Update.
  virtual void requestHeightPoints(std::unique_ptr<PointCall> request) = 0;
  // The terrain height in metres at a position (the target of a glide) without waiting: the
  // terrain thread looks it up, so a position not asked for before answers false for a while,
  // and so does one that no terrain data covers. Services without data know no height.
  virtual bool getElevationAt(const ChartPosition& position, double& metres) {
    (void)position;
    (void)metres;
    return false;
  }
};

#endif
