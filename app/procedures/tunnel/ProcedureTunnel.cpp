/*
 * Builds tunnel meshes on a worker thread and passes them to the main thread by exchanging
 * pointers. handOver stores the newest inputs under the mutex; runCycle copies them, decides
 * whether a build is due, builds without holding the lock and then raises newMeshAvailable. The
 * main thread polls collect and, once it returns true, calls showCollected. collect exchanges
 * `loading` only while that flag is up, and no build runs then.
 */
#include "ProcedureTunnel.h"

#include "GUIUtils.h"
#include "Geodesy.h"

#include <cmath>
#include <utility>

using namespace irr;

namespace {

constexpr float DEFAULT_TOLERANCE = 33.0f;  // metres

// A gate size that is no positive number would draw nothing or garbage.
float gateSize(float metres) {
  // NaN already fails the comparison with zero; infinity is what needs the isfinite test.
  return std::isfinite(metres) && metres > 0.0f ? metres : DEFAULT_TOLERANCE;
}

}  // namespace

ProcedureTunnel::ProcedureTunnel(TunnelMeshBuilder::Gate gate, Options opts)
    : builder(std::move(gate)), options(opts) {
  loading = builder.createMesh();
  buffer = builder.createMesh();
  active = builder.createMesh();
  // Started last, because the worker fills the mesh in `loading`.
  if (builder.usable() && options.startThread) thread = std::thread([this] { threadMain(); });
}

ProcedureTunnel::~ProcedureTunnel() {
  // The worker may be filling a mesh, so it has to end before the meshes are dropped.
  stop();
  for (scene::SMesh* mesh : {loading, buffer, active}) mesh->drop();
}

void ProcedureTunnel::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    exitRequest = true;
  }
  wakeUp.notify_all();
  if (thread.joinable()) thread.join();
}

void ProcedureTunnel::removeHardwareBuffers(video::IVideoDriver* driver) {
  if (!driver) return;
  std::lock_guard<std::mutex> lock(mutex);
  for (scene::SMesh* mesh : {loading, buffer, active}) removeMeshHardwareBuffers(driver, mesh);
}

// --- Main thread

void ProcedureTunnel::handOver(const HandOver& values) {
  const bool finite = std::isfinite(values.position.longitude) &&
                      std::isfinite(values.position.latitude) && std::isfinite(values.altitude);
  std::lock_guard<std::mutex> lock(mutex);
  if (values.courses) {
    courseList.assign(values.courses->begin(), values.courses->end());
    newCourseListAvailable = true;
  }
  posAltProcAvail = values.available && finite;
  pos = values.position;
  alt = values.altitude;
  positionTolerance = gateSize(values.positionTolerance);
  altitudeTolerance = gateSize(values.altitudeTolerance);
  updateExecuted = true;
}

bool ProcedureTunnel::collect() {
  std::lock_guard<std::mutex> lock(mutex);
  if (!newMeshAvailable) return false;
  newMeshAvailable = false;
  collectedPosition = usedPos;
  collectedAltitude = usedHeight;
  // Exchanges pointers only: the worker's next target is the mesh that was in `buffer`.
  std::swap(loading, buffer);
  return true;
}

void ProcedureTunnel::showCollected() {
  std::swap(buffer, active);
  activePosition = collectedPosition;
  activeAltitude = collectedAltitude;
}

// --- The worker

void ProcedureTunnel::threadMain() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      wakeUp.wait_for(lock, options.pause, [this] { return exitRequest || wakeRequest; });
      wakeRequest = false;
      if (exitRequest) return;
    }
    if (runCycle() == Cycle::Exit) return;
  }
}

ProcedureTunnel::Cycle ProcedureTunnel::runCycle() {
  bool available = false;
  ChartPosition position;
  double altitude = 0.0;
  float width = DEFAULT_TOLERANCE, height = DEFAULT_TOLERANCE;
  scene::SMesh* target = nullptr;
  // Locks the mutex, which is not recursive; the exits inside the locked block below therefore
  // count their cycle by hand.
  auto endCycle = [this](Cycle cycle) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++cyclesEnded;
    }
    cycleEnded.notify_all();
    return cycle;
  };
  {
    std::lock_guard<std::mutex> lock(mutex);
    ++cyclesBegun;
    if (exitRequest) {
      ++cyclesEnded;
      cycleEnded.notify_all();
      return Cycle::Exit;
    }
    // The finished mesh has not been collected: `loading` may be exchanged any moment, and
    // what has come in since waits.
    if (newMeshAvailable) {
      ++cyclesEnded;
      cycleEnded.notify_all();
      return Cycle::Idle;
    }
    available = posAltProcAvail;
    position = pos;
    altitude = alt;
    width = positionTolerance;
    height = altitudeTolerance;
    // Kept across cycles that end for lack of a leg, so an earlier hand-over is still a reason
    // later.
    handedOver = handedOver || updateExecuted;
    updateExecuted = false;
    if (newCourseListAvailable) {
      courses = courseList;
      coursesChanged = true;
      newCourseListAvailable = false;
    }
    target = loading;
  }
  // Without a leg or the aircraft's state the reasons wait.
  if (!available) return endCycle(Cycle::Idle);
  // Before the first build the range is negative and any hand-over counts; afterwards a range of
  // 2000 asks for more than 1000 flown.
  const bool moved =
      handedOver && (range < 0.0 || calcDistance2(lastBuildPosition, position) > range / 2.0);
  const bool due = coursesChanged || moved;
  // From here the reasons are used up, even if the build returns false.
  coursesChanged = handedOver = false;
  if (!due || !builder.build(courses, position, altitude, width, height, *target))
    return endCycle(Cycle::Idle);
  range = builder.getRange();
  lastBuildPosition = position;
  {
    std::lock_guard<std::mutex> lock(mutex);
    newMeshAvailable = true;
    usedPos = position;
    usedHeight = float(altitude);
  }
  return endCycle(Cycle::Built);
}

bool ProcedureTunnel::wakeAndWait(std::chrono::milliseconds guard) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!thread.joinable() || exitRequest) return false;
  // A cycle already running is counted in cyclesBegun but cannot reach the target: with 5 begun
  // and 4 ended the target is 6, and its end gives 5.
  const unsigned target = cyclesBegun + 1;
  wakeRequest = true;
  wakeUp.notify_all();
  return cycleEnded.wait_for(lock, guard, [&] { return cyclesEnded >= target; });
}
