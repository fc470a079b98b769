// The instruments on a real OpenGL window with the program's skin, fed by a scripted sensor
// through the real sensor manager; pixels are checked at a few points of each dial and every
// frame is kept as a PNG beside the tests.
// Libraries: veltrin_test_ui
#include "Altimeter.h"
#include "AttitudeIndicator.h"
#include "records/Acceleration_Data.h"
#include "records/Altitude_Data.h"
#include "records/Attitude_Data.h"
#include "BatteryPanel.h"
#include "Compass.h"
#include "GMeter.h"
#include "records/Heading_Data.h"
#include "IniFile.h"
#include "IrrCompat.h"
#include "TestMenu.h"
#include "PanelServicesTestContext.h"
#include "SkinnedWindowTest.h"
#include "Skin.h"
#include "TempFolder.h"
#include "Timing.h"
#include "UserInput.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using irr::core::recti;
using irr::core::vector2di;
using irr::video::SColor;

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;

// The panel rectangle of the round instruments: 300 x 200, so the dial is the 200 x 200
// square (70, 20, 270, 220) centred at (170, 120), its face 167 pixels wide.
const recti PANEL(20, 20, 320, 220);
const vector2di CENTRE(170, 120);

bool isSky(SColor c) { return colourNear(c, SColor(255, 40, 110, 210), 30); }
bool isGround(SColor c) { return colourNear(c, SColor(255, 130, 80, 30), 30); }
bool isWhite(SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
bool isRed(SColor c) { return c.getRed() > 180 && c.getGreen() < 60 && c.getBlue() < 60; }
bool isGreen(SColor c) { return c.getGreen() > 180 && c.getRed() < 60 && c.getBlue() < 60; }
bool isOrange(SColor c) { return colourNear(c, SColor(255, 255, 134, 0), 40); }
bool isMagenta(SColor c) { return colourNear(c, SColor(255, 255, 80, 255), 40); }


// A point at `radius` from the dial centre, `ccw` degrees counter-clockwise from up.
vector2di onDial(double radius, double ccw) {
  return vector2di(int(std::lround(CENTRE.X - radius * std::sin(ccw * DEG))),
                   int(std::lround(CENTRE.Y - radius * std::cos(ccw * DEG))));
}

class InstrumentsWindowTest : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    context = std::make_unique<PanelServicesTestContext>(
        device, std::vector<ISensorData::Type>{ISensorData::GPS_DATA, ISensorData::ATTITUDE_DATA,
                                               ISensorData::HEADING_DATA,
                                               ISensorData::ACCELERATION_DATA,
                                               ISensorData::ALTITUDE_DATA});
  }
  // The panel manager removes its windows itself, before the GUI is cleared.
  void TearDown() override {
    context.reset();
    SkinnedWindowTest::TearDown();
  }
  void beforeClose() override {
    if (image) image->drop();
  }
  // One frame on the skin's background with what draw draws, kept as png.
  irr::video::IImage* frame(const char* png, const std::function<void()>& draw) {
    if (image) image->drop();
    compat::beginScene(driver, compat::ECBF_COLOR | compat::ECBF_DEPTH, skin->getBackgroundColor(),
                       1.f, 0);
    draw();
    image = captureFrame(driver, png);
    driver->endScene();
    return image;
  }
  SColor at(const vector2di& p) const { return image->getPixel(irr::u32(p.X), irr::u32(p.Y)); }
  // The menu exists once a layout was loaded (here one without panels).
  void loadEmptyLayout() {
    IniFile none;
    context->panels->loadPanelSettingsFromIni(&none, nullptr, false, false);
  }

  std::unique_ptr<PanelServicesTestContext> context;
  irr::video::IImage* image = nullptr;
};

}  // namespace

TEST_F(InstrumentsWindowTest, AttitudeIndicatorShowsPitchAndRoll) {
  AttitudeIndicator attitude(context.get());
  struct Case {
    const char* name;
    bool record;
    double pitch, roll;
    // Two points (from the dial centre) of sky and two of ground.
    vector2di sky[2], ground[2];
  } cases[] = {
      {"level_without_record", false, 0, 0, {{45, -20}, {-45, -20}}, {{45, 20}, {-45, 20}}},
      {"level", true, 0, 0, {{45, -20}, {-45, -20}}, {{45, 20}, {-45, 20}}},
      // 20 degrees nose up move the ladder's horizon 2/9 of its height (28 px) down.
      {"pitch_up_20", true, 20, 0, {{40, 15}, {-40, 15}}, {{40, 36}, {-40, 36}}},
      // A right bank: the horizon rises to the right.
      {"right_bank_30", true, 0, 30, {{-40, 10}, {0, -12}}, {{40, -10}, {0, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.record)
      context->set(attitudeRecord(c.pitch, c.roll));
    else
      context->sensors.sensor->clear(ISensorData::ATTITUDE_DATA);
    const std::string png = std::string("attitude_") + c.name + ".png";
    ASSERT_NE(frame(png.c_str(), [&] { attitude.render(PANEL); }), nullptr);
    for (const vector2di& p : c.sky)
      EXPECT_TRUE(isSky(at(CENTRE + p))) << p.X << ", " << p.Y << ": " << rgbText(at(CENTRE + p));
    for (const vector2di& p : c.ground)
      EXPECT_TRUE(isGround(at(CENTRE + p))) << p.X << ", " << p.Y << ": " << rgbText(at(CENTRE + p));
  }
  // The dial is the centred square; the rest of the panel rectangle stays as it was.
  EXPECT_TRUE(colourNear(at({40, 120}), skin->getBackgroundColor(), 2));
  EXPECT_TRUE(colourNear(at({300, 120}), skin->getBackgroundColor(), 2));
}

// Past the ends of the pitch ladder (about 45 degrees) the window still shows what lies
// ahead of the nose: sky in a climb, ground in a dive, whatever the bank, upright or inverted
// (the nose 60 degrees up with a bank of 120 still points at the sky). A level horizon through
// the middle would tell a pilot in a steep dive that the aircraft flies level.
TEST_F(InstrumentsWindowTest, AttitudeIndicatorPastTheLadderShowsWhatLiesAheadOfTheNose) {
  AttitudeIndicator attitude(context.get());
  // Eight points around the middle of a dial, clear of the aircraft symbol: none shows the far
  // side of the horizon; a ladder mark may cover a few, the others show the near side.
  const auto ahead = [&](const vector2di& centre, double radius, double pitch) {
    const auto near = pitch > 0 ? isSky : isGround, far = pitch > 0 ? isGround : isSky;
    int seen = 0;
    for (int i = 0; i < 8; ++i) {
      const vector2di p(int(std::lround(centre.X + radius * std::sin(i * 45 * DEG))),
                        int(std::lround(centre.Y - radius * std::cos(i * 45 * DEG))));
      const SColor c = at(p);
      EXPECT_FALSE(far(c)) << "point " << i << " " << rgbText(c);
      seen += near(c) ? 1 : 0;
    }
    EXPECT_GE(seen, 4);
  };
  struct Case {
    const char* name;
    double pitch, roll;
  } cases[] = {
      {"climb_60", 60, 0},           {"climb_80", 80, 0},
      {"dive_60", -60, 0},           {"climb_60_bank_120", 60, 120},
      {"dive_60_bank_120", -60, 120}, {"climb_89_8_bank_179_8", 89.8, 179.8},
      {"climb_90", 90, 0},           {"dive_90", -90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->set(attitudeRecord(c.pitch, c.roll));
    const std::string png = std::string("attitude_") + c.name + ".png";
    ASSERT_NE(frame(png.c_str(), [&] { attitude.render(PANEL); }), nullptr);
    ahead(CENTRE, 14, c.pitch);
  }

  // Pitches from 20 to 90 degrees, a column each, at four banks, a row each: climbs in one
  // frame, dives in the other, on dials of 100 pixels.
  const double pitches[] = {20, 45, 50, 60, 75, 89.8};
  const double banks[] = {0, -45, 120, 179.8};
  for (const double sign : {1.0, -1.0}) {
    const auto dial = [](int column, int row) {
      return recti(5 + 105 * column, 100 * row, 105 + 105 * column, 100 + 100 * row);
    };
    const char* png = sign > 0 ? "attitude_steep_climbs.png" : "attitude_steep_dives.png";
    ASSERT_NE(frame(png,
                    [&] {
                      for (int row = 0; row < 4; ++row)
                        for (int column = 0; column < 6; ++column) {
                          context->set(attitudeRecord(sign * pitches[column], banks[row]));
                          attitude.render(dial(column, row));
                        }
                    }),
              nullptr);
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE("pitch " + std::to_string(sign * pitches[column]) + ", bank " +
                     std::to_string(banks[row]));
        ahead(dial(column, row).getCenter(), 6, sign * pitches[column]);
      }
  }
}

// A pitch of exactly 90 degrees up or down, as the simulators and the GDL90 receivers fill the
// attitude (through the rounded PI the nose lies a hair past the vertical), shows the dial as
// at 89.9: upright with the bank sent, not the ring turned over with the ground on top.
TEST_F(InstrumentsWindowTest, AttitudeIndicatorStraightUpOrDownShowsTheBankSent) {
  AttitudeIndicator attitude(context.get());
  const recti dial(70, 20, 270, 220);
  for (const double heading : {0.0, 123.0})
    for (const double sign : {1.0, -1.0}) {
      const auto draw = [&](double pitch) {
        const std::string png = "attitude_vertical_heading_" + std::to_string(int(heading)) +
                                "_pitch_" + (sign > 0 ? "" : "minus_") +
                                (pitch == 90.0 ? "90" : "89_9") + ".png";
        context->set(
            filled(std::make_unique<Attitude_Data>(Attitude_Data::fromAngles(heading, -sign * pitch, 0.0))));
        return frame(png.c_str(), [&] { attitude.render(PANEL); });
      };
      SCOPED_TRACE("heading " + std::to_string(heading) + ", pitch " + std::to_string(sign * 90));
      irr::video::IImage* nearly = draw(89.9);
      ASSERT_NE(nearly, nullptr);
      nearly->grab();  // the next frame drops the fixture's own reference
      irr::video::IImage* vertical = draw(90.0);
      if (!vertical) nearly->drop();
      ASSERT_NE(vertical, nullptr);
      // The ladder moves by less than a pixel; a ring turned over changes a third of the dial.
      EXPECT_LT(changedPixels(nearly, vertical, dial, 40), dial.getArea() / 100);
      nearly->drop();
    }
}

TEST_F(InstrumentsWindowTest, CompassCardBugAndLegPointer) {
  Compass compass(context.get());
  auto red = [&](double ccw) { return isRed(at(onDial(41, ccw))); };
  auto pointer = [&](double ccw, bool (*is)(SColor)) { return is(at(onDial(72, ccw))); };

  context->set(std::make_unique<Heading_Data>(0.0, 1u));
  frame("compass_north.png", [&] { compass.render(PANEL); });
  EXPECT_TRUE(red(0)) << "north up at heading 0";
  EXPECT_TRUE(pointer(0, isOrange)) << "the bug starts on the heading";

  context->set(std::make_unique<Heading_Data>(90.0, 1u));
  frame("compass_east.png", [&] { compass.render(PANEL); });
  EXPECT_TRUE(red(90)) << "heading east: north on the left";
  EXPECT_FALSE(red(0));
  EXPECT_EQ(countPixels(image, PANEL, isMagenta), 0) << "no leg, no magenta pointer";

  // Events that do not set the bug pass on.
  EXPECT_TRUE(compass.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 170, 40, true)));
  EXPECT_TRUE(compass.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 170, 40, false)));
  EXPECT_TRUE(compass.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 170, 10, false)));
  EXPECT_EQ(compass.getBug(), 0.0);
  // A release right above the centre puts the bug at the top of the dial.
  EXPECT_FALSE(compass.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 170, 40, false)));
  EXPECT_DOUBLE_EQ(compass.getBug(), -90.0);
  // A drag beside the square still counts from the rectangle's centre: to the right.
  EXPECT_FALSE(compass.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 310, 120, true)));
  EXPECT_DOUBLE_EQ(compass.getBug(), -180.0);

  ActiveLeg& leg = context->activeLeg.emplace();
  leg.bearing = 270.0;
  frame("compass_bug_and_leg.png", [&] { compass.render(PANEL); });
  EXPECT_TRUE(pointer(-90, isOrange)) << "the bug on the right";
  EXPECT_TRUE(pointer(180, isMagenta)) << "heading east, the leg due west: behind the aircraft";
  context->activeLeg.reset();
}

TEST_F(InstrumentsWindowTest, AltimeterHandsInTheUsersUnitAndItsTap) {
  Altimeter altimeter(context.get());
  // The short hand's middle, a quarter turn clockwise (right of the centre).
  const vector2di quarter = onDial(40, -90);
  context->set(std::make_unique<Altitude_Data>(0.0, 1u));
  frame("altimeter_0.png", [&] { altimeter.render(PANEL); });
  EXPECT_FALSE(isWhite(at(quarter)));
  EXPECT_TRUE(isWhite(at(onDial(40, 0))));

  context->set(std::make_unique<Altitude_Data>(250.0, 1u));
  frame("altimeter_250m.png", [&] { altimeter.render(PANEL); });
  EXPECT_TRUE(isWhite(at(quarter))) << "250 m: a quarter turn";

  context->units = units::UnitConverter(true);  // feet
  context->set(std::make_unique<Altitude_Data>(76.2, 1u));
  frame("altimeter_250ft.png", [&] { altimeter.render(PANEL); });
  EXPECT_TRUE(isWhite(at(quarter))) << "76.2 m are 250 ft: a quarter turn";

  loadEmptyLayout();
  auto* menu = dynamic_cast<TestMenu*>(context->panels->getMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(altimeter.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 40, 120, false)));
  EXPECT_EQ(menu->altimeterSettingsRequests, 0) << "beside the dial";
  EXPECT_TRUE(altimeter.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 170, 120, true)));
  EXPECT_EQ(menu->altimeterSettingsRequests, 0) << "a press is no tap";
  EXPECT_TRUE(altimeter.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 269, 219, false)));
  EXPECT_EQ(menu->altimeterSettingsRequests, 1) << "the dial's corner";
  altimeter.OnPageChange();
  altimeter.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 170, 120, false));
  EXPECT_EQ(menu->altimeterSettingsRequests, 1) << "no dial until the next drawing";
}

TEST_F(InstrumentsWindowTest, GMeterNeedleAndValue) {
  GMeter meter(context.get());
  const recti text(150, 138, 190, 153);
  frame("gmeter_no_record.png", [&] { meter.render(PANEL); });
  EXPECT_TRUE(isWhite(at(onDial(45, 90)))) << "0 g at 9 o'clock";
  EXPECT_EQ(countPixels(image, text, isWhite), 0) << "no number under the n/A flag";

  context->set(filled(std::make_unique<Acceleration_Data>(0.0, -2 * 9.81, 0.0)));
  frame("gmeter_2g.png", [&] { meter.render(PANEL); });
  EXPECT_TRUE(isWhite(at(onDial(45, 36)))) << "2 g: 36 degrees left of up";
  EXPECT_FALSE(isWhite(at(onDial(45, 90))));
  EXPECT_GT(countPixels(image, text, isWhite), 5) << "2.0";
}

TEST_F(InstrumentsWindowTest, BatteryGaugeFillColourAndDetails) {
  TempFolder power;
  const recti rect(20, 250, 320, 350);
  struct Case {
    const char* name;
    const char* capacity;  // null: no battery
    const char* status;
    bool (*bar)(SColor);
    bool charging;
  } cases[] = {
      {"battery_20_discharging", "20", "Discharging", isRed, false},
      {"battery_80_charging", "80", "Charging", isGreen, true},
      {"battery_unknown", nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = power.path() + "/" + c.name + "/";
    if (c.capacity) {
      writeFile(root + "BAT0/capacity", std::string(c.capacity) + "\n");
      writeFile(root + "BAT0/status", std::string(c.status) + "\n");
    }
    SensorManager::Environment env;
    env.powerSupplyRoot = root;
    setTestClock(100.0);
    context->sensors = ScriptedSensors({}, env);
    advanceTestClock(2.0);  // the battery is read once a second after the manager starts
    context->sensors.manager->Update();
    BatteryPanel gauge(context.get());
    frame((std::string(c.name) + ".png").c_str(), [&] { gauge.render(rect); });
    // The gauge: 215 x 100 centred; its bar runs from 10 px in to 10 px before the cap.
    const recti g(62, 250, 277, 350);
    const vector2di start(g.UpperLeftCorner.X + 20, g.UpperLeftCorner.Y + 70);
    if (c.bar) {
      EXPECT_TRUE(c.bar(at(start))) << rgbText(at(start));
    } else {
      EXPECT_EQ(countPixels(image, g, isRed) + countPixels(image, g, isGreen), 0) << "empty";
    }
    auto yellow = [](SColor s) { return colourNear(s, SColor(255, 255, 210, 0), 40); };
    EXPECT_EQ(countPixels(image, g, yellow) > 50, c.charging) << "the bolt while charging";
  }
  // A press on the gauge's edge opens the details box; one pixel beyond, nothing.
  BatteryPanel gauge(context.get());
  frame("battery_press.png", [&] { gauge.render(rect); });
  irr::gui::IGUIElement* root = env->getRootGUIElement();
  const std::size_t before = root->getChildren().size();
  EXPECT_TRUE(gauge.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 278, 300, true)));
  EXPECT_TRUE(gauge.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 200, 300, false)));
  EXPECT_EQ(root->getChildren().size(), before);
  EXPECT_FALSE(gauge.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 277, 349, true)));
  EXPECT_EQ(root->getChildren().size(), before + 1);
}

TEST_F(InstrumentsWindowTest, OverlaysInBothSkinsMoveTogetherOnATap) {
  loadEmptyLayout();
  PanelManager& manager = *context->panels;
  ASSERT_NE(manager.getAttitudeOverlay(), nullptr);
  ASSERT_NE(manager.getCompassOverlay(), nullptr);
  const recti a(20, 20, 140, 140), c(150, 20, 270, 140);
  // Points of each overlay's plate (outside the bezel) and of its outline.
  const vector2di plate(5, 10), outline(0, 60);
  for (Skin::Mode mode : {Skin::DARK, Skin::LIGHT}) {
    SCOPED_TRACE(mode == Skin::DARK ? "dark" : "light");
    skin->setMode(mode);
    manager.setAttitudeIndicatorOverlay(true, &a);
    manager.setCompassOverlay(true, &c);
    const SColor tint = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
    const SColor line = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
    frame(mode == Skin::DARK ? "overlays_dark.png" : "overlays_light.png",
          [&] { manager.RenderAfterGUI(); });
    for (const recti& r : {a, c}) {
      EXPECT_TRUE(colourNear(at(r.UpperLeftCorner + plate), tint, 6)) << rgbText(at(r.UpperLeftCorner + plate));
      EXPECT_TRUE(colourNear(at(r.UpperLeftCorner + outline), line, 6)) << rgbText(at(r.UpperLeftCorner + outline));
    }
  }
  const SColor tint = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
  auto tinted = [&](const recti& r) { return colourNear(at(r.UpperLeftCorner + plate), tint, 6); };

  // A press on an overlay and a release elsewhere toggles nothing.
  EXPECT_TRUE(manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 80, 80, true)));
  manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 400, 200, false));
  EXPECT_FALSE(manager.areOverlaysAlternate());

  // A tap on the compass moves both to the lower right corner.
  manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 200, 80, true));
  EXPECT_FALSE(manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 200, 80, false)));
  EXPECT_TRUE(manager.areOverlaysAlternate());
  const recti attitudeCorner = manager.getAttitudeOverlayRect();
  const recti compassCorner = manager.getCompassOverlayRect();
  EXPECT_EQ(attitudeCorner, recti(570, 330, 640, 400));
  EXPECT_EQ(compassCorner, recti(500, 330, 570, 400));
  frame("overlays_moved.png", [&] { manager.RenderAfterGUI(); });
  EXPECT_FALSE(tinted(a));
  EXPECT_FALSE(tinted(c));
  EXPECT_TRUE(tinted(attitudeCorner));
  EXPECT_TRUE(tinted(compassCorner));

  // A tap on the moved attitude overlay brings both back.
  manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 600, 360, true));
  EXPECT_FALSE(manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 600, 360, false)));
  EXPECT_EQ(manager.getAttitudeOverlayRect(), a);
  EXPECT_EQ(manager.getCompassOverlayRect(), c);

  // Switched off, they are neither drawn nor hit.
  manager.setAttitudeIndicatorOverlay(false, nullptr);
  manager.setCompassOverlay(false, nullptr);
  frame("overlays_off.png", [&] { manager.RenderAfterGUI(); });
  EXPECT_FALSE(tinted(a));
  manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, 80, 80, true));
  manager.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 80, 80, false));
  EXPECT_FALSE(manager.areOverlaysAlternate());

  // The manual window shows both all the same, side by side below its top right corner.
  manager.setManualVisible();
  const recti manualAttitude(519, 55, 625, 161), manualCompass(412, 55, 519, 161);
  EXPECT_EQ(manager.getAttitudeOverlayRect(), manualAttitude);
  EXPECT_EQ(manager.getCompassOverlayRect(), manualCompass);
  frame("overlays_manual.png", [&] { manager.RenderAfterGUI(); });
  EXPECT_TRUE(tinted(manualAttitude));
  EXPECT_TRUE(tinted(manualCompass));
}
