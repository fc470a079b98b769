// The terrain thread of TerrainManager: one cycle every 10 ms takes the requests the main thread
// handed over, answers them from the tile tree and publishes the results under the mutex. It
// writes only pixel and vertex memory and the counters of what it was handed; engine objects
// are never created, grabbed or dropped here.
#include "Geodesy.h"
#include "MMTerrainNode.h"
#include "TerrainGrid.h"
#include "TerrainImageFill.h"
#include "TerrainManagerShared.h"
#include "Timing.h"

#include <irrlicht.h>

#include <cmath>
#include <iostream>
#include <limits>

using namespace irr;

namespace {

// The density is on the scale that serveProfiles fills with 1 / area per sample, so 200 stands for
// an area of 0.005 per sample. The elevation below the aircraft and the point queries both use it.
constexpr double kElevationDensity = 200.0;

bool isFinite(const ChartPosition& p) {
  return std::isfinite(p.longitude) && std::isfinite(p.latitude);
}

// `position` moved `metres` further along the way from `last`; unmoved when both are the same
// point (a rebuild after a climb).
ChartPosition aheadOf(const ChartPosition& position, const ChartPosition& last, double metres) {
  // The vector leads from `position` back to `last`, which is why the distance at the end is
  // negated.
  core::vector3d<double> v = ChartPosition2Vector3df64(position, last, 0.0, 10000.0);
  const double length = v.getLength();
  // Written as a negated comparison so that a NaN length also returns here, before the division.
  if (!(length > 0.001)) return position;
  v /= length;
  return Vector3df642ChartPosition(position, v * -metres);
}

}  // namespace

void TerrainManager::threadMain() {
  for (;;) {
    delay(10);
    const Cycle cycle = runThreadCycle();
    if (cycle == Cycle::Exit) return;
    if (cycle == Cycle::Paused) delay(100);
  }
}

// Requests and the fix are copied out under the mutex, the tree is read without it, and results go
// back in short locked blocks, so the main thread waits for a copy and not for a tile load.
TerrainManager::Cycle TerrainManager::runThreadCycle() {
  std::list<ImageCall> images;
  std::list<std::unique_ptr<PointCall>> profiles;
  std::vector<ChartPosition> heightQueries;
  bool nearDue, wideDue, sensorAvailable;
  double gridSize;
  AircraftFix fix;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->exitRequest) return Cycle::Exit;
    if (shared->pauseRequest) {
      // The pause is confirmed only at the start of a cycle, when no batch is held and no mesh is
      // being filled. Whoever waits on pauseChanged is woken once, on the change, and not again in
      // later paused cycles.
      if (!shared->isPaused) {
        shared->isPaused = true;
        shared->pauseChanged.notify_all();
      }
      return Cycle::Paused;
    }
    shared->isPaused = false;
    nearDue = shared->terrContinue;
    wideDue = shared->terrWideContinue;
    gridSize = shared->gridSize;
    sensorAvailable = shared->posAltSensorAvail;
    fix.position = shared->pos;
    fix.altitude = shared->alt;
    // A swap takes the whole list in constant time and leaves the shared one empty for new
    // requests.
    images.swap(shared->calls);
    profiles.swap(shared->pCalls);
    heightQueries.swap(shared->heightQueries);
    // Stays true until the image calls are back in finishedCalls, since until then the requests
    // are in neither shared list.
    shared->batchHeld = true;
  }

  servePointHeights(heightQueries);
  serveProfiles(profiles);
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Profiles are handed back before the images are filled, so they need not wait for them. The
    // splice moves the list nodes without copying a request.
    shared->finishedpCalls.splice(shared->finishedpCalls.end(), profiles);
  }
  for (ImageCall& call : images) fillTerrainImage(tree.get(), call);
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finishedCalls.splice(shared->finishedCalls.end(), images);
    shared->batchHeld = false;
  }
  shared->batchReturned.notify_all();

  // The requests above are answered even without a position. Clearing the built flags makes the
  // first cycle with a position build meshes around it, however short the distance to the last
  // one.
  if (!sensorAvailable) {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->meshUndefined = true;
    shared->near.maximum = -32768.0;
    shared->wideMeshUndefined = true;
    threadState->nearBuilt = false;
    threadState->wideBuilt = false;
    return Cycle::Ran;
  }
  const float elevation = tree->getHeight(fix.position, kElevationDensity, true, true);
  if (nearDue) buildNearMesh(fix, elevation, gridSize);
  if (wideDue) buildWideMesh(fix, elevation, gridSize);
  return Cycle::Ran;
}

void TerrainManager::servePointHeights(const std::vector<ChartPosition>& queries) {
  if (queries.empty()) return;
  std::vector<std::pair<ChartPosition, float>> answers;
  answers.reserve(queries.size());
  // Missing data and void samples stay +infinity: unknown, never a height of 0. Sea that the
  // tree knows without a file is 0.
  for (const ChartPosition& p : queries) {
    const int16_t raw = tree->getRawHeight(p, kElevationDensity, true);
    answers.emplace_back(p, raw == terrain::kVoid || raw == terrain::kNoGrid
                                ? std::numeric_limits<float>::infinity()
                                : float(raw));
  }
  // The answers are collected first and appended in one step, so the mutex is not held during the
  // tree queries.
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->heightAnswers.insert(shared->heightAnswers.end(), answers.begin(), answers.end());
}

// The limits start inverted, so the first sample replaces both; a request without samples keeps
// -10000 and 10000. A position that is not finite counts as height 0 and enters the limits as
// well.
void TerrainManager::serveProfiles(std::list<std::unique_ptr<PointCall>>& batch) {
  for (auto& request : batch) {
    PointCall& p = *request;
    p.maximumHeight = -10000.0f;
    p.minimumHeight = 10000.0f;
    // No area per sample: the finest data there is.
    const double density = p.getAreaPerSample() > 0.0 ? 1.0 / p.getAreaPerSample()
                                                      : std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < p.terrainHeights.size() && i < p.positions.size(); ++i) {
      const float h =
          isFinite(p.positions[i]) ? tree->getHeight(p.positions[i], density, true, true) : 0.0f;
      p.maximumHeight = std::max(p.maximumHeight, h);
      p.minimumHeight = std::min(p.minimumHeight, h);
      p.terrainHeights[i] = h;
    }
  }
}

// The mesh is centred ahead of the aircraft: after a move of 320 it is built 150 beyond the
// present position, in the direction flown since the last build. The first build has no such
// direction and uses the position itself.
void TerrainManager::buildNearMesh(const AircraftFix& fix, float elevation, double gridSize) {
  ThreadState& t = *threadState;
  const double moved = calcDistance2(fix.position, t.lastNearPosition);
  const bool due =
      moved > 300.0 || std::fabs(fix.altitude - t.lastNearAltitude) > 100.0 || !t.nearBuilt;
  // terrContinue stays set here, so the next cycle tests the distance again; only the elevation is
  // published.
  if (!due) {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->currentElevation = elevation;
    return;
  }
  std::cout << "Calculate Terrain Mesh..." << std::endl;
  const ChartPosition centre =
      t.nearBuilt ? aheadOf(fix.position, t.lastNearPosition, 150.0) : fix.position;
  t.gridOrigin = terrainmesh::relocateGridOriginIfRequired(t.gridOrigin, centre, gridSize);
  t.lastNearPosition = fix.position;
  scene::SMesh* mesh;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    mesh = shared->loading;
  }
  const terrainmesh::FillResult r =
      terrainmesh::fillNearMesh(mesh, tree.get(), centre, t.gridOrigin, gridSize);
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->near = r;
    shared->meshUndefined = r.allMissing;
    shared->meshRadius = terrainmesh::kNearHalfWidth;
    shared->usedPos = centre;
    shared->currentElevation = elevation;
    // With the flag cleared no further near mesh is filled until it is raised again, which leaves
    // the published one untouched.
    shared->terrContinue = false;
    shared->newMeshAvailable = true;
  }
  t.nearBuilt = true;
  t.lastNearAltitude = fix.altitude;
}

// Same scheme as the near mesh with a limit of 5000 and a lead of 2500. Altitude plays no part,
// and nothing is published when no build is due.
void TerrainManager::buildWideMesh(const AircraftFix& fix, float elevation, double gridSize) {
  ThreadState& t = *threadState;
  ChartPosition centre = fix.position;
  if (calcDistance2(fix.position, t.lastWidePosition) > 5000.0) {
    if (t.wideBuilt) centre = aheadOf(fix.position, t.lastWidePosition, 2500.0);
  } else if (t.wideBuilt) {
    return;
  }
  // Both meshes share this one origin, so a relocation made for one is the starting point for the
  // other.
  t.gridOrigin = terrainmesh::relocateGridOriginIfRequired(t.gridOrigin, centre, gridSize);
  t.lastWidePosition = fix.position;
  scene::SMesh* mesh;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    mesh = shared->loadingWide;
  }
  const terrainmesh::FillResult r =
      terrainmesh::fillWideMesh(mesh, tree.get(), centre, t.gridOrigin, gridSize, manipulator);
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->wide = r;
    shared->wideMeshUndefined = r.allMissing;
    shared->usedWidePos = centre;
    shared->currentElevation = elevation;
    shared->terrWideContinue = false;
    shared->newWideMeshAvailable = true;
  }
  t.wideBuilt = true;
}
