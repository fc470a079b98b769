// The instruments over the program's own flight plan, in a real OpenGL window: a started
// program's Context with a scripted sensor in its sensor manager and a direct leg in its real
// procedure manager, guided by the manager's per-frame update. The compass points at the leg's
// bearing, the data fields show bearing, distance and time to go, and the course lamp tells the
// line from 500 m abeam. Frames are kept as FlightPlan_*.png beside the tests.
#include "Compass.h"
#include "Context.h"
#include "DirectProcedure.h"
#include "NoStartDialogs.h"
#include "OneSegmentPanel.h"
#include "ProcedureManager.h"
#include "ProgramFolder.h"
#include "ScriptedSensor.h"
#include "SensorManager.h"
#include "StringUtils.h"
#include "Timing.h"
#include "WarningLamp.h"
#include "WindowTestSupport.h"
#include "records/Heading_Data.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using irr::core::recti;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;
// The compass's rectangle: its dial is the 200 x 200 square centred at (170, 120).
const recti COMPASS(20, 20, 320, 220);
const vector2di CENTRE(170, 120);
const recti LAMP(400, 20, 480, 100);
// Beside the stem of the lamp's arrow, inside its disc.
const vector2di LAMP_DISC(422, 72);
const recti FIELD(500, 20, 700, 80);

bool isMagenta(SColor c) { return colourNear(c, SColor(255, 255, 80, 255), 40); }

// A point at `radius` from the dial centre, `ccw` degrees counter-clockwise from up.
vector2di onDial(double radius, double ccw) {
  return vector2di(int(std::lround(CENTRE.X - radius * std::sin(ccw * DEG))),
                   int(std::lround(CENTRE.Y - radius * std::cos(ccw * DEG))));
}

// The aircraft flies east at 1000 m and 100 kt from 49.7 N 8.6 E; the leg goes to a free
// position 10 NM east of there.
const ChartPosition START(8.6, 49.7);
const ChartPosition TARGET(8.6 + 10.0 / 60.0 / std::cos(49.7 * DEG), 49.7);
// 500 m of latitude, in degrees.
constexpr double ABEAM = 500.0 / 1852.0 / 60.0;

class FlightPlanInstruments : public testing::Test {
 protected:
  void SetUp() override {
    device = openTestWindow(1280, 800);
    if (!device) GTEST_SKIP() << "no X display with OpenGL";
    driver = device->getVideoDriver();
    context = std::make_unique<Context>(device, program.program().c_str(), true);
    useScriptedSensor();
    plan = context->procedureManager;
  }
  void TearDown() override {
    if (image) image->drop();
    context.reset();
    if (device) {
      device->closeDevice();
      device->run();
      device->drop();
    }
  }

  // Sensor 1 of the program becomes a scripted sensor serving position, altitude, ground speed
  // and heading.
  void useScriptedSensor() {
    sensor = installScriptedSensor(*context->sensorManager,
                                   {ISensorData::POSITION_DATA, ISensorData::ALTITUDE_DATA,
                                    ISensorData::GROUNDSPEED_DATA, ISensorData::HEADING_DATA});
    ASSERT_NE(sensor, nullptr);
  }
  // The aircraft's state; a frame of the main loop then reads it and guides along the leg.
  void fly(const ChartPosition* at, double heading) {
    setFlightState(*sensor, at ? at->longitude : 0.0, at ? at->latitude : 0.0, 1000.0, 100.0);
    if (!at) sensor->clear(ISensorData::POSITION_DATA);
    sensor->set(std::make_unique<Heading_Data>(heading, 1u));
    context->sensorManager->Update();
    plan->Update(false);
  }
  ActiveLeg leg() {
    ActiveLeg now;
    EXPECT_TRUE(context->getActiveLeg(now));
    return now;
  }
  void frame(const char* png, const std::function<void()>& draw) {
    if (image) image->drop();
    driver->beginScene(true, true, SColor(255, 0, 0, 0));
    draw();
    image = captureFrame(driver, png);
    driver->endScene();
    ASSERT_NE(image, nullptr);
  }
  SColor at(const vector2di& p) const { return image->getPixel(irr::u32(p.X), irr::u32(p.Y)); }
  std::wstring shown(OneSegmentPanel::SegmentType kind) {
    return oneSegmentValue(kind, readOneSegmentInputs(kind, context.get()),
                           *context->getUnitConverter());
  }

  ProgramFolder program{ProgramFolder::Media::Linked, "Vendor = Veltrin\n"};
  NoStartDialogs noStartDialogs;
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  std::unique_ptr<Context> context;
  ScriptedSensor* sensor = nullptr;
  ProcedureManager* plan = nullptr;
  irr::video::IImage* image = nullptr;
};

}  // namespace

TEST_F(FlightPlanInstruments, CompassFieldsAndCourseLampFollowTheDirectLeg) {
  fly(&START, 90.0);
  plan->addProcedure(new DirectProcedure(TARGET, plan->getProcedureFactory(IProcedure::Direct)));
  plan->calculateCourseList(true, false);
  Compass compass(context.get());
  WarningLamp lamp(context.get(), WarningLamp::COURSE);
  const OneSegmentPanel::SegmentType kinds[] = {OneSegmentPanel::BEARING,
                                                OneSegmentPanel::DISTANCE, OneSegmentPanel::ETE};

  // 2 NM along the line, heading north: the leg lies to the right.
  const ChartPosition onLine(START.longitude + 2.0 / 60.0 / std::cos(49.7 * DEG), 49.7);
  fly(&onLine, 0.0);
  ActiveLeg now = leg();
  EXPECT_NEAR(now.bearing, 90.0, 1.0);
  EXPECT_NEAR(now.length, 8.0, 0.1);
  EXPECT_GT(now.ete, 0);
  EXPECT_FALSE(now.getCourseWarning());
  for (OneSegmentPanel::SegmentType kind : kinds)
    EXPECT_NE(shown(kind), L"n/A") << OneSegmentPanel::typeName(kind);
  frame("FlightPlan_on_line.png", [&] {
    compass.render(COMPASS);
    lamp.render(LAMP);
  });
  EXPECT_TRUE(isMagenta(at(onDial(72, -now.bearing)))) << rgbText(at(onDial(72, -now.bearing)));
  EXPECT_EQ(countPixels(image, recti(20, 20, 170, 220), isMagenta), 0) << "nothing on the left";
  EXPECT_EQ(lamp.currentColour(), WarningLamp::checkColour(true, true, false));
  EXPECT_TRUE(colourNear(at(LAMP_DISC), SColor(255, 0, 255, 0), 40)) << rgbText(at(LAMP_DISC));

  // 500 m north of the line: the course check warns.
  const ChartPosition abeam(onLine.longitude, onLine.latitude + ABEAM);
  fly(&abeam, 90.0);
  EXPECT_TRUE(leg().getCourseWarning());
  frame("FlightPlan_abeam.png", [&] { lamp.render(LAMP); });
  // The lamp's colour of a deviation, yellow.
  EXPECT_EQ(lamp.currentColour(), WarningLamp::checkColour(true, true, true));
  EXPECT_TRUE(colourNear(at(LAMP_DISC), SColor(255, 255, 255, 0), 40)) << rgbText(at(LAMP_DISC));

  // The fields, each in its own frame.
  for (OneSegmentPanel::SegmentType kind : kinds) {
    OneSegmentPanel field(context.get(), SColor(255, 0, 0, 0), kind);
    const std::string png = "FlightPlan_field_" + OneSegmentPanel::typeName(kind) + ".png";
    frame(png.c_str(), [&] { field.render(FIELD); });
  }

  // Without a position the leg is not guided: no bearing, no pointer, the fields "n/A".
  fly(nullptr, 0.0);
  EXPECT_EQ(leg().bearing, -1.0);
  for (OneSegmentPanel::SegmentType kind : kinds)
    EXPECT_EQ(shown(kind), L"n/A") << OneSegmentPanel::typeName(kind);
  frame("FlightPlan_no_position.png", [&] { compass.render(COMPASS); });
  EXPECT_EQ(countPixels(image, COMPASS, isMagenta), 0);
}
