// The tunnel thread's protocol: when it rebuilds, that it never writes a mesh the main thread
// may still take (the reasons for a build wait instead), how finished meshes reach the shown
// slot, and that its pause ends at once when it is destroyed. Cycles are run by the test or,
// with the thread, woken through its hook: no test waits for the pause to pass.
#include "Geodesy.h"
#include "ProcedureTunnel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

using namespace std::chrono_literals;
using irr::core::vector3d;
using Cycle = ProcedureTunnel::Cycle;

namespace {

const ChartPosition HOME(9.0, 49.0);
constexpr auto HANG_GUARD = 60s;

ChartPosition north(double metres) {
  return Vector3df642ChartPosition(HOME, vector3d<double>(0.0, 0.0, metres));
}

// A gate of three vertices: 96 would be the program's; three keep the limit at 500 gates.
TunnelMeshBuilder::Gate triangleGate() {
  TunnelMeshBuilder::Gate gate;
  gate.vertices.emplace_back(-0.5f, 0.f, 0.f, 0.f, 0.f, 1.f, irr::video::SColor(0xFFFFFFFF), 0.f, 0.f);
  gate.vertices.emplace_back(0.5f, 0.f, 0.f, 0.f, 0.f, 1.f, irr::video::SColor(0xFFFFFFFF), 0.f, 0.f);
  gate.vertices.emplace_back(0.f, 1.f, 0.f, 0.f, 0.f, 1.f, irr::video::SColor(0xFFFFFFFF), 0.f, 0.f);
  gate.indices = {0, 1, 2};
  return gate;
}

// A course list north from HOME over that many metres.
CourseList northwards(double metres) {
  CourseElement a, b;
  a.position = HOME;
  b.position = north(metres);
  a.altitude = b.altitude = 1000.0;
  return {a, b};
}

ProcedureTunnel::HandOver at(double metresNorth, const CourseList* courses = nullptr,
                             bool available = true) {
  ProcedureTunnel::HandOver h;
  h.available = available;
  h.position = north(metresNorth);
  h.altitude = 1000.0;
  h.courses = courses;
  return h;
}

// The gates ahead in the shown mesh (three vertices each).
irr::u32 gatesAhead(const ProcedureTunnel& tunnel) {
  return tunnel.getActiveMesh()->getMeshBuffer(0)->getVertexCount() / 3;
}

// Takes a finished mesh as Update does; false when there was none.
bool collect(ProcedureTunnel& tunnel) {
  if (!tunnel.collect()) return false;
  tunnel.showCollected();
  return true;
}

}  // namespace

TEST(ProcedureTunnel, RebuildsForANewListOrAfterHalfItsReachNeverOverAMeshNotYetTaken) {
  ProcedureTunnel tunnel(triangleGate(), {1000ms, false});
  EXPECT_EQ(gatesAhead(tunnel), 0u) << "nothing shown before the first build";
  const CourseList list = northwards(100000.0), shorter = northwards(4000.0);

  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle) << "nothing handed over yet";
  tunnel.handOver(at(0.0, &list));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Built);
  // Not taken yet: a new list waits, and the mesh built stays as it is.
  tunnel.handOver(at(0.0, &shorter));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle);
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle);
  ASSERT_TRUE(collect(tunnel));
  EXPECT_EQ(gatesAhead(tunnel), 126u) << "0 to 100 km every 800 m, and the end";
  EXPECT_EQ(tunnel.getActiveMeshAltitude(), 1000.0f);
  EXPECT_FALSE(collect(tunnel));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Built) << "the list that waited";
  ASSERT_TRUE(collect(tunnel));
  EXPECT_EQ(gatesAhead(tunnel), 6u);

  // The reach is 40 km: flying on rebuilds after more than 20 km, not before.
  tunnel.handOver(at(0.0, &list));
  ASSERT_EQ(tunnel.runCycle(), Cycle::Built);
  ASSERT_TRUE(collect(tunnel));
  const struct {
    double north;
    Cycle expected;
  } flight[] = {{19000.0, Cycle::Idle}, {21000.0, Cycle::Built}, {40000.0, Cycle::Idle},
                {41500.0, Cycle::Built}};
  for (const auto& step : flight) {
    SCOPED_TRACE(step.north);
    tunnel.handOver(at(step.north));
    EXPECT_EQ(tunnel.runCycle(), step.expected);
    if (step.expected == Cycle::Built) {
      ASSERT_TRUE(collect(tunnel));
      EXPECT_LT(calcDistance2(tunnel.getActiveMeshPosition(), north(step.north)), 0.01);
    }
  }
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle) << "no hand-over since";
}

TEST(ProcedureTunnel, WithoutTheAircraftsStateTheReasonsForABuildWait) {
  ProcedureTunnel tunnel(triangleGate(), {1000ms, false});
  const CourseList first = northwards(10000.0), second = northwards(2000.0), point = {first.front()};
  tunnel.handOver(at(0.0, &first));
  ASSERT_EQ(tunnel.runCycle(), Cycle::Built);
  ASSERT_TRUE(collect(tunnel));
  tunnel.handOver(at(0.0, &second, false));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle);
  // Available again on the spot: only the list that came meanwhile makes it build.
  tunnel.handOver(at(0.0));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Built);
  ASSERT_TRUE(collect(tunnel));
  EXPECT_EQ(gatesAhead(tunnel), 4u);
  // A list of one point builds nothing; the last tunnel stays shown.
  tunnel.handOver(at(0.0, &point));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle);
  EXPECT_FALSE(collect(tunnel));
  EXPECT_EQ(gatesAhead(tunnel), 4u);
  // A position that is no number is no state.
  ProcedureTunnel::HandOver nan = at(0.0, &first);
  nan.altitude = std::nan("");
  tunnel.handOver(nan);
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle);
}

TEST(ProcedureTunnel, WithoutAGateItHasEmptyMeshesAndNoThread) {
  ProcedureTunnel tunnel(TunnelMeshBuilder::Gate(), {1000ms, true});
  EXPECT_FALSE(tunnel.hasGate());
  EXPECT_FALSE(tunnel.wakeAndWait(1ms)) << "no thread to wake";
  const CourseList list = northwards(5000.0);
  tunnel.handOver(at(0.0, &list));
  EXPECT_EQ(tunnel.runCycle(), Cycle::Idle);
  ASSERT_NE(tunnel.getActiveMesh(), nullptr);
  EXPECT_EQ(tunnel.getActiveMesh()->getMeshBufferCount(), 2u);
  EXPECT_EQ(gatesAhead(tunnel), 0u);
}

TEST(ProcedureTunnelThread, DestroyedInTheMiddleOfItsPauseItEndsAtOnce) {
  // A pause of a minute: an end that waited for it would miss the guard by far.
  auto tunnel = std::make_unique<ProcedureTunnel>(triangleGate(),
                                                  ProcedureTunnel::Options{60000ms, true});
  ASSERT_TRUE(tunnel->wakeAndWait(HANG_GUARD)) << "the thread runs cycles";
  // It is back in its pause now (or about to be).
  auto destroyed = std::async(std::launch::async, [&tunnel] { tunnel.reset(); });
  EXPECT_EQ(destroyed.wait_for(20s), std::future_status::ready);
}

// Run under ThreadSanitizer as well (a build folder configured with -DVELTRIN_SANITIZE=thread).
TEST(ProcedureTunnelThread, MainThreadThatStopsCollectingWhileCourseListsKeepComing) {
  ProcedureTunnel tunnel(triangleGate(), {3600000ms, true});
  std::vector<CourseList> lists;
  for (int i = 0; i < 51; ++i) lists.push_back(northwards(1000.0 + 100.0 * i));
  tunnel.handOver(at(0.0, &lists[0]));
  ASSERT_TRUE(tunnel.wakeAndWait(HANG_GUARD));
  // Five seconds of the worker's pauses without a collection: the worker woken once a second
  // (on a thread of its own, as its pause would end) while a new list comes every 100 ms.
  for (int second = 0; second < 5; ++second) {
    auto woken = std::async(std::launch::async, [&tunnel] { return tunnel.wakeAndWait(HANG_GUARD); });
    for (int tick = 1; tick <= 10; ++tick)
      tunnel.handOver(at(0.0, &lists[size_t(second * 10 + tick)]));
    ASSERT_TRUE(woken.get());
  }
  // The mesh finished before the pause is the one taken: none was written over it.
  ASSERT_TRUE(collect(tunnel));
  EXPECT_EQ(gatesAhead(tunnel), 3u) << "1000 m: 0, 800 and the end";
  // The newest list is built next, while the main thread looks for it.
  auto built = std::async(std::launch::async, [&tunnel] { return tunnel.wakeAndWait(HANG_GUARD); });
  const bool early = collect(tunnel);
  ASSERT_TRUE(built.get());
  if (!early) {
    ASSERT_TRUE(collect(tunnel));
  }
  EXPECT_EQ(gatesAhead(tunnel), 9u) << "6000 m: 0 to 5600 and the end";
}
