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

}  // namespace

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
