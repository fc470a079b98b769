// Libraries: veltrin_test_panels
// The procedure manager's tunnel on the engine's null device: the gate model "media/rect.b3d"
// through the panel manager (a missing, empty, hollow or oversized one gives no tunnel and one
// log line), and Update's hand-over every 500 ms of the test clock, which shows the tunnel the
// thread built.
#include "Geodesy.h"
#include "PanelServicesTestContext.h"
#include "ProcedureManager.h"
#include "ProcedureTunnel.h"
#include "ScriptedLeg.h"
#include "Timing.h"
#include "engine/NullDevice.h"
#include "records/Altitude_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

const ChartPosition HOME(9.0, 49.0);

// The gate model read from `gatePath` when one is set.
struct GateContext : PanelServicesTestContext {
  explicit GateContext(irr::IrrlichtDevice* device)
      : PanelServicesTestContext(device, {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA}) {}
  std::string getPath(const std::string& relPath) override {
    if (relPath == "media/rect.b3d" && !gatePath.empty()) return gatePath;
    return PanelServicesTestContext::getPath(relPath);
  }
  int logLines(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(part) != std::string::npos;
    return n;
  }
  std::string gatePath;
};

// A mesh the engine finds under that name as if it had loaded it.
void cacheMesh(irr::IrrlichtDevice* device, const std::string& name, int vertices) {
  auto* mesh = new irr::scene::SMesh();
  if (vertices > 0) {
    auto* buffer = new irr::scene::SMeshBuffer();
    buffer->Vertices.set_used(irr::u32(vertices));
    for (irr::u16 i : {0, 1, 2}) buffer->Indices.push_back(i);
    mesh->addMeshBuffer(buffer);
    buffer->drop();
  }
  auto* animated = new irr::scene::SAnimatedMesh(mesh);
  mesh->drop();
  device->getSceneManager()->getMeshCache()->addMesh(name.c_str(), animated);
  animated->drop();
}

CourseList northwards(double metres) {
  CourseElement a, b;
  a.position = HOME;
  b.position = Vector3df642ChartPosition(HOME, irr::core::vector3d<double>(0, 0, metres));
  a.altitude = b.altitude = 1000.0;
  return {a, b};
}

}  // namespace

TEST(ProcedureTunnelGui, AGateModelMissingEmptyHollowOrTooLargeGivesNoTunnelAndOneLogLine) {
  const struct {
    const char* what;
    const char* file;
    int cachedVertices;  // -1: a file of no bytes, 0: a model without buffers
  } cases[] = {{"missing", "none.b3d", -2},
               {"empty file", "empty.b3d", -1},
               {"hollow", "hollow.b3d", 0},
               {"40,000 vertices", "big.b3d", 40000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NullScreen screen;
    GateContext ctx(screen.device);
    ctx.gatePath = ctx.storage / c.file;
    if (c.cachedVertices == -1) std::ofstream(ctx.gatePath).close();
    if (c.cachedVertices >= 0) cacheMesh(screen.device, ctx.gatePath, c.cachedVertices);
    ctx.set(std::make_unique<Position_Data>(HOME.longitude, HOME.latitude, 1));
    ctx.set(std::make_unique<Altitude_Data>(1000.0, 1));
    {
      ProcedureManager manager(&ctx);
      ctx.procedureManager = &manager;
      EXPECT_FALSE(manager.getTunnel()->hasGate());
      EXPECT_EQ(ctx.logLines("no tunnel"), 1);
      auto* leg = new ScriptedLeg();
      leg->setCourseList(northwards(5000.0));
      manager.addProcedure(leg);
      manager.calculateCourseList(true, false);
      manager.Update(true);
      ASSERT_NE(manager.getActiveMesh(), nullptr);
      EXPECT_EQ(manager.getActiveMesh()->getMeshBuffer(0)->getVertexCount(), 0u);
      ctx.procedureManager = nullptr;
    }
    EXPECT_EQ(ctx.logLines("no tunnel"), 1);
  }
}

TEST(ProcedureTunnelGui, UpdateHandsOverEvery500MillisecondsAndShowsTheBuiltTunnel) {
  NullScreen screen;
  GateContext ctx(screen.device);
  setTestClock(100.0);
  ctx.set(std::make_unique<Position_Data>(HOME.longitude, HOME.latitude, 1));
  ctx.set(std::make_unique<Altitude_Data>(1000.0, 1));
  {
    ProcedureManager manager(&ctx);
    ctx.procedureManager = &manager;
    ProcedureTunnel* tunnel = manager.getTunnel();
    if (!tunnel->hasGate()) {
      clearTestClock();
      GTEST_SKIP() << "no media/rect.b3d in the program directory";
    }
    EXPECT_EQ(ctx.logLines("no tunnel"), 0);
    EXPECT_EQ(tunnel->getBuilder().getGateLimit(), 500) << "32 vertices a gate: room for 1000";
    auto* leg = new ScriptedLeg();
    leg->setCourseList(northwards(5000.0));
    manager.addProcedure(leg);
    // The recomputation hands the list over at once.
    manager.calculateCourseList(true, false);
    ASSERT_TRUE(tunnel->wakeAndWait(60s));
    irr::scene::IMesh* shown = manager.getActiveMesh();
    EXPECT_EQ(shown->getMeshBuffer(0)->getVertexCount(), 0u);
    // 400 ms later no hand-over is due, so nothing is collected; at 500 ms it is.
    advanceTestClock(0.4);
    manager.Update(false);
    EXPECT_EQ(manager.getActiveMesh()->getMeshBuffer(0)->getVertexCount(), 0u);
    advanceTestClock(0.1);
    manager.Update(false);
    EXPECT_NE(manager.getActiveMesh(), shown);
    EXPECT_EQ(manager.getActiveMesh()->getMeshBuffer(0)->getVertexCount(), 8u * 32u)
        << "0 to 4800 m and the end";
    EXPECT_LT(calcDistance2(manager.getActiveMeshPosition(), HOME), 0.01);
    EXPECT_EQ(manager.getActiveMeshAltitude(), 1000.0f);
    // The panel manager goes first, as the context has it: the manager's end tells nobody.
    ctx.panels.reset();
    ctx.procedureManager = nullptr;
  }
  clearTestClock();
}
