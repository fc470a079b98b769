// Libraries: veltrin_test_panels
// The 3D view's tunnel on a real OpenGL window: the procedure manager's thread builds it from
// the program's gate model along a leg whose first segment belongs to an entry (light blue)
// and whose rest is the leg's own course (magenta), and the view shows the mesh it collected.
#include "IrrCompat.h"
#include "Geodesy.h"
#include "Map3D.h"
#include "Map3DSettings.h"
#include "Map3DTestContext.h"
#include "ProcedureManager.h"
#include "ProcedureTunnel.h"
#include "ScriptedLeg.h"
#include "TunnelMeshBuilder.h"
#include "engine/WindowTestSupport.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "records/Heading_Data.h"
#include "records/Position_Data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

using irr::core::recti;
using irr::video::SColor;
using namespace std::chrono_literals;

namespace {

const ChartPosition AIRCRAFT(11.5, 47.5);

// A point that many metres north of the aircraft, 1000 m high.
CourseElement north(double metres, bool entry) {
  CourseElement e;
  e.position = Vector3df642ChartPosition(AIRCRAFT, irr::core::vector3d<double>(0.0, 0.0, metres));
  e.altitude = 1000.0;
  e.course = 0.0;
  e.entry = entry;
  return e;
}

// A point that many metres from the aircraft on the given course, 1000 m high.
CourseElement along(double course, double metres) {
  CourseElement e;
  const double rad = course * irr::core::DEGTORAD64;
  e.position = Vector3df642ChartPosition(
      AIRCRAFT, irr::core::vector3d<double>(metres * std::sin(rad), 0.0, metres * std::cos(rad)));
  e.altitude = 1000.0;
  e.course = course;
  return e;
}

// The aircraft over its position at 1000 m, heading north, level.
void placeAircraft(Map3DTestContext& ctx) {
  ctx.set(std::make_unique<Position_Data>(AIRCRAFT.longitude, AIRCRAFT.latitude, 1));
  ctx.set(std::make_unique<Altitude_Data>(1000.0, 1));
  ctx.set(std::make_unique<Heading_Data>(0.0, 1));
  auto attitude = std::make_unique<Attitude_Data>(Matrix3x3());
  attitude->timeStamp = 1;
  ctx.set(std::move(attitude));
  ctx.sensors.manager->Update();
}

// One frame of a fresh view (it takes the shown tunnel when it is made), captured.
irr::video::IImage* renderView(Map3DTestContext& ctx, irr::IrrlichtDevice* device,
                               const irr::core::recti& rect, const char* png) {
  Map3DSettings settings;
  settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
  settings.renderTrackBar = settings.renderBank = false;
  Map3D map(&ctx, settings);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 40, 40, 40),
                     1.f, 0);
  map.render(rect);
  irr::video::IImage* img = captureFrame(driver, png);
  driver->endScene();
  return img;
}

}  // namespace

// A new leg begins at the aircraft, so its first gate stands where the camera is; in Flight
// Planning Mode the aircraft stays there. The gate must not stand round the camera: sky and
// ground fill the view as they do without a plan, apart from the gates ahead.
TEST(Map3DTunnelWindow, AGateAtTheAircraftLeavesSkyAndGroundInView) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    placeAircraft(ctx);
    ProcedureManager manager(&ctx);
    ctx.procedureManager = &manager;
    if (!manager.getTunnel()->hasGate()) GTEST_SKIP() << "no media/rect.b3d in the program directory";
    const recti rect(0, 0, 640, 400);
    irr::video::IImage* plain = renderView(ctx, device, rect, "map3d_no_plan.png");
    ASSERT_NE(plain, nullptr);

    // A direct leg 56 degrees off the heading, from the aircraft on.
    auto* leg = new ScriptedLeg();
    leg->setCourseList({along(56.0, 0.0), along(56.0, 6000.0)});
    manager.addProcedure(leg);
    manager.calculateCourseList(true, false);
    const int all = rect.getArea();
    auto expectSkyAndGround = [&](irr::video::IImage* img, const char* what) {
      ASSERT_NE(img, nullptr);
      int changed = 0;
      for (int y = 0; y < rect.getHeight(); ++y) {
        for (int x = 0; x < rect.getWidth(); ++x) {
          if (!colourNear(img->getPixel(x, y), plain->getPixel(x, y), 24)) ++changed;
        }
      }
      // Flooded, nearly every pixel would differ; the gates ahead take a small part.
      EXPECT_LT(changed, all / 4) << what << ": " << changed << " of " << all
                                  << " pixels differ from the view without a plan";
      img->drop();
    };
    // Right after the plan change the view draws the leg's gates itself ...
    expectSkyAndGround(renderView(ctx, device, rect, "map3d_gates_at_aircraft.png"),
                       "the gates the view draws");
    // ... then the tunnel the thread built round the aircraft.
    ASSERT_TRUE(manager.getTunnel()->wakeAndWait(60s));
    manager.Update(true);
    ASSERT_GT(manager.getActiveMesh()->getMeshBuffer(1)->getVertexCount(), 0u)
        << "a gate behind, at the aircraft";
    expectSkyAndGround(renderView(ctx, device, rect, "map3d_tunnel_at_aircraft.png"),
                       "the tunnel mesh");
    plain->drop();
    ctx.procedureManager = nullptr;
  }
  device->drop();
}

TEST(Map3DTunnelWindow, ShowsTheTunnelInLightBlueAndMagenta) {
  irr::IrrlichtDevice* device = openTestWindow(640, 400);
  if (!device) GTEST_SKIP() << "no X display with OpenGL";
  {
    Map3DTestContext ctx(device);
    ctx.set(std::make_unique<Position_Data>(AIRCRAFT.longitude, AIRCRAFT.latitude, 1));
    ctx.set(std::make_unique<Altitude_Data>(1000.0, 1));
    ctx.set(std::make_unique<Heading_Data>(0.0, 1));
    auto attitude = std::make_unique<Attitude_Data>(Matrix3x3());
    attitude->timeStamp = 1;
    ctx.set(std::move(attitude));
    ctx.sensors.manager->Update();
    ProcedureManager manager(&ctx);
    ctx.procedureManager = &manager;
    if (!manager.getTunnel()->hasGate()) GTEST_SKIP() << "no media/rect.b3d in the program directory";
    // Ahead of the aircraft an entry from 100 m to 300 m, then the leg's own course: the
    // gates at 100 m (light blue), at 300 m (magenta, seen through the first), 1100 m ...
    auto* leg = new ScriptedLeg();
    leg->setCourseList({north(100.0, true), north(300.0, false), north(6000.0, false)});
    manager.addProcedure(leg);
    manager.calculateCourseList(true, false);
    ASSERT_TRUE(manager.getTunnel()->wakeAndWait(60s));
    manager.Update(true);
    ASSERT_GT(manager.getActiveMesh()->getMeshBuffer(0)->getVertexCount(), 0u);

    // The view takes the shown tunnel when it is made; the scene alone, looking north.
    Map3DSettings settings;
    settings.renderSpeedBar = settings.renderAltBar = settings.renderVSpeedBar = false;
    settings.renderTrackBar = settings.renderBank = false;
    Map3D map(&ctx, settings);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const recti rect(0, 0, 640, 400);
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, SColor(255, 40, 40, 40),
                       1.f, 0);
    map.render(rect);
    irr::video::IImage* img = captureFrame(driver, "map3d_tunnel.png");
    driver->endScene();
    ASSERT_NE(img, nullptr);
    const SColor blue(TunnelMeshBuilder::kFlaggedColour), magenta(TunnelMeshBuilder::kCourseColour);
    const int blues = countPixels(img, rect, [&](SColor c) { return colourNear(c, blue, 24); });
    const int magentas =
        countPixels(img, rect, [&](SColor c) { return colourNear(c, magenta, 24); });
    EXPECT_GT(blues, 200) << "the gate at 100 m";
    EXPECT_GT(magentas, 200) << "the gates from 300 m on";
    // Down the middle of the view, inside the first gate.
    EXPECT_EQ(countPixels(img, recti(220, 100, 420, 300),
                          [&](SColor c) { return colourNear(c, magenta, 24); }),
              magentas);
    img->drop();
    ctx.procedureManager = nullptr;
  }
  device->drop();
}
