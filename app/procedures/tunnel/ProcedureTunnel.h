#ifndef PROCEDURETUNNEL_H_INCLUDED
#define PROCEDURETUNNEL_H_INCLUDED

#include "ChartPosition.h"
#include "CourseElement.h"
#include "TunnelMeshBuilder.h"

#include <irrlicht.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The tunnel thread of the flight plan: it rebuilds the 3D view's tunnel along the active leg
// in the background, at most once per pause and only when a new course list arrived or the
// aircraft has flown half the tunnel's reach since the last build, and hands finished meshes
// to the main thread through three meshes: the worker fills `loading`, the main thread takes
// it into `buffer` and then shows it as `active`.
//
// The worker starts a build only while no finished mesh waits to be collected, so it never
// writes into a mesh the main thread may exchange; the reasons for a build (a new course
// list, a hand-over) wait for a later cycle meanwhile. Its pause is a timed wait that the
// destructor ends at once. It touches no engine object but the mesh it fills: drawing and
// uploading stay on the main thread.
class ProcedureTunnel {
 public:
  struct Options {
    std::chrono::milliseconds pause{1000};
    // False: no thread; the owner runs runCycle itself (tests).
    bool startThread = true;
  };

  // What the main thread hands over.
  struct HandOver {
    // An active leg and the aircraft's position and altitude.
    bool available = false;
    ChartPosition position;
    double altitude = 0.0;  // metres above mean sea level
    // The gates' width and height in metres.
    float positionTolerance = 33.0f;
    float altitudeTolerance = 33.0f;
    // Non-null: the active leg's course list, which replaces the one the tunnel follows.
    const CourseList* courses = nullptr;
  };

  enum class Cycle { Built, Idle, Exit };

  // An unusable gate (TunnelMeshBuilder::usable) gives empty meshes and no thread.
  ProcedureTunnel(TunnelMeshBuilder::Gate gate, Options options);
  // Ends the worker at once (also in the middle of its pause) and joins it.
  ~ProcedureTunnel();
  ProcedureTunnel(const ProcedureTunnel&) = delete;
  ProcedureTunnel& operator=(const ProcedureTunnel&) = delete;

  bool hasGate() const { return builder.usable(); }
  const TunnelMeshBuilder& getBuilder() const { return builder; }

  // --- Main thread.
  void handOver(const HandOver& values);
  // When the worker has finished a mesh: takes it from the worker and returns true. The
  // caller then has the panels drop their nodes on the shown mesh and calls showCollected.
  bool collect();
  // The collected mesh becomes the shown one.
  void showCollected();
  // The shown mesh (empty until the first one has been collected), the position its frame is
  // centred on and the aircraft's altitude when it was built.
  irr::scene::IMesh* getActiveMesh() const { return active; }
  const ChartPosition& getActiveMeshPosition() const { return activePosition; }
  float getActiveMeshAltitude() const { return activeAltitude; }
  // Ends the worker and waits for it; the destructor does the same.
  void stop();
  // Frees the GPU copies of the three meshes (main thread, before the meshes go).
  void removeHardwareBuffers(irr::video::IVideoDriver* driver);

  // --- The worker's cycle (run by the thread after each pause, or by a test).
  Cycle runCycle();
  // Ends the worker's current pause (or its next one) at once and waits until a cycle that
  // began after the call has ended; false when none did within `guard` or without a thread.
  bool wakeAndWait(std::chrono::milliseconds guard);

 private:
  void threadMain();

  TunnelMeshBuilder builder;
  Options options;

  // Guarded by `mutex`.
  std::mutex mutex;
  std::condition_variable wakeUp;
  std::condition_variable cycleEnded;
  bool exitRequest = false;
  bool wakeRequest = false;
  unsigned cyclesBegun = 0;
  unsigned cyclesEnded = 0;
  bool posAltProcAvail = false;
  ChartPosition pos;
  double alt = 0.0;
  float positionTolerance = 33.0f;
  float altitudeTolerance = 33.0f;
  std::vector<CourseElement> courseList;
  bool newCourseListAvailable = false;
  bool updateExecuted = false;
  bool newMeshAvailable = false;
  ChartPosition usedPos;
  float usedHeight = 0.0f;
  irr::scene::SMesh* loading = nullptr;

  // Main thread only.
  irr::scene::SMesh* buffer = nullptr;
  irr::scene::SMesh* active = nullptr;
  ChartPosition collectedPosition;
  float collectedAltitude = 0.0f;
  ChartPosition activePosition;
  float activeAltitude = 0.0f;

  // The worker's own: its copy of the course list, the reasons for a build it has not acted
  // on yet, and where and how far the last build reached (a negative range: none yet).
  std::vector<CourseElement> courses;
  bool coursesChanged = false;
  bool handedOver = false;
  double range = -1.0;
  ChartPosition lastBuildPosition;

  std::thread thread;
};

#endif
